// Output names made valid and unique for each writer's rules.
#include <gtest/gtest.h>

#include "jovstatexport/ExportStata.h"
#include "jovstatexport/SasCommandFile.h"
#include "jovstatexport/SpssReservedWords.h"
#include "jovstatexport/VarDesc.h"
#include "tests/jovstatexport/ExportTesting.h"
#include "tests/platform/DesktopLocale.h"

namespace {

using TRules = JovstatExport::TNameRule;

// With no reserved-word test in the first place, "by" stays "by" here, while the Sav rule turns it
// into "@by". The second value is the longest name: ten characters.
const TRules DBase = {nullptr, 10, "_", "_", '_', '_'};
const TRules Fixed = {nullptr, 31, "_", "_", '_', '_'};
// Sav and Portable come from the same function and differ in length alone, so a reserved word gets
// the same treatment under both.
const TRules Sav = JovstatExport::SpssNameRule(JovstatExport::SpssNameLength);
const TRules Portable = JovstatExport::SpssNameRule(8);

// A writer whose collection holds exactly the given names.
class TNamesWriter : public Testing::TRecordingWriter {
public:
    // The names go straight into MVariables, so they need not exist in the dataset and may be
    // empty, overlong or equal but for letter case.
    TNamesWriter(Jovstat::TDataset* Dataset, const std::vector<std::string>& Names)
        : TRecordingWriter("out", Dataset, 0, "", "")
    {
        for (const std::string& name : Names) {
            MVariables.emplace_back(name, "");
        }
    }
    // MakeValidVariableNames works on the whole collection at once, since uniqueness depends on
    // all the names. The results are then looked up by original name and returned in collection
    // order.
    std::vector<std::string> Adjust(const TRules& Rules)
    {
        MakeValidVariableNames(Rules);
        std::vector<std::string> names;
        for (const VarDesc& desc : MVariables)
            names.push_back(GetAdjustedName(desc.MName));
        return names;
    }
};

} // namespace

TEST(NameAdjustment, EachWritersRules)
{
    struct TCase {
        const char* Writer;
        TRules Rules;
        std::vector<std::string> Names;
        std::vector<std::string> Adjusted;
    };
    // A clash is settled by a number that replaces the end of the name, so the length limit holds:
    // "householdtype" is cut to "househol", which is taken, and becomes "househo1". Clashes ignore
    // letter case: "INCOME.NET" turns into "INCOME_NET", meets "income_net" and ends as
    // "INCOME_NE1". A bad first character is replaced, not kept behind a prefix: "2nd_wave" gives
    // "@nd_wave".
    const TCase cases[] = {
        {"sav", Sav, {"by", "2nd_wave", "income.net", "age", "WITH"}, {"@by", "@nd_wave", "income_net", "age", "@WITH"}},
        {"sav", Sav, {"a$b#c", "x@y"}, {"a$b#c", "x@y"}},
        // A full stop would end the command that names the variable.
        {"sav", Sav, {"end.", "n.", "bl\xe5", "_x"}, {"end_", "n_", "bl_", "@x"}},
        {"dbase", DBase, {"respondent_weight", "respondent_type"}, {"respondent", "responden1"}},
        {"dbase", DBase, {"by", "a.b"}, {"by", "a_b"}},
        {"portable", Portable, {"householdsize", "householdtype"}, {"househol", "househo1"}},
        {"portable", Portable, {"ABCDEFGHI", "ABCDEFGHJ", "ABCDEFGHK"}, {"ABCDEFGH", "ABCDEFG1", "ABCDEFG2"}},
        {"portable", Portable, {"", "a"}, {"v1", "a"}},
        {"fixed", Fixed, {std::string(40, 'q'), std::string(35, 'q')}, {std::string(31, 'q'), std::string(30, 'q') + "1"}},
        // An unchanged name is reserved first: the earlier changed name moves out of its way.
        {"sav", Sav, {"a.b", "a_b"}, {"a_b1", "a_b"}},
        {"dbase", DBase, {"income_net", "INCOME.NET", "Income_Net"}, {"income_net", "INCOME_NE1", "Income_Ne2"}},
    };
    for (const TCase& c : cases) {
        // A new writer for each row keeps names taken in one row from counting as clashes in the
        // next.
        Testing::TExportFixture data;
        TNamesWriter writer(&data.Dataset, c.Names);
        EXPECT_EQ(c.Adjusted, writer.Adjust(c.Rules)) << c.Writer << " " << c.Names[0];
    }
}

// All twelve names are cut to "ABCDEFGH". The first keeps it, the next nine end in 1 to 9, and
// from 10 on the number needs two places, so one more letter gives way and the name stays at eight
// characters.
TEST(NameAdjustment, TheTenthChangedNameLosesACharacter)
{
    Testing::TExportFixture data;
    std::vector<std::string> names(12, "");
    for (int i = 0; i < 12; ++i)
        names[i] = "ABCDEFGH" + std::string(1, static_cast<char>('A' + i));
    TNamesWriter writer(&data.Dataset, names);
    const std::vector<std::string> adjusted = writer.Adjust(Portable);
    EXPECT_EQ("ABCDEFG9", adjusted[9]);
    EXPECT_EQ("ABCDEF10", adjusted[10]);
    EXPECT_EQ("ABCDEF11", adjusted[11]);
}

TEST(NameAdjustment, NamesWithoutAdjustmentStayAsTheyAre)
{
    Testing::TExportFixture data;
    TNamesWriter writer(&data.Dataset, {"x"});
    // MakeValidVariableNames has not run and the name is not in the collection; the lookup then
    // returns its argument.
    EXPECT_EQ("not.in.data", writer.GetAdjustedName("not.in.data"));
}

TEST(IsSpssReservedWord, IgnoresLetterCase)
{
    for (const char* word : {"ALL", "and", "By", "EQ", "ge", "GT", "le", "LT", "ne", "NOT", "or", "TO", "with"})
        EXPECT_TRUE(IsSpssReservedWord(word)) << word;
    // The whole word must match: "ANDY" and "BYE" merely begin with reserved words, and the empty
    // name is not reserved.
    for (const char* word : {"", "ANDY", "BYE", "T"})
        EXPECT_FALSE(IsSpssReservedWord(word)) << word;
}

// The browser keeps the desktop's LC_CTYPE, under which the C library on a Turkish desktop pairs
// neither "I" with "i" nor "i" with "I"; every rule that ignores letter case still holds there.
class NameRulesOnATurkishDesktop : public Testing::TurkishDesktopTest {};

TEST_F(NameRulesOnATurkishDesktop, IgnoreAsciiLetterCaseOnly)
{
    for (const char* word : {"WITH", "With", "with", "wITH", "NOT", "not", "ALL", "all"})
        EXPECT_TRUE(IsSpssReservedWord(word)) << word;
    for (const char* word : {"W\xC4\xB0TH", "w\xC4\xB1th", "WITHIN"})
        EXPECT_FALSE(IsSpssReservedWord(word)) << word;
    for (const char* word : {"if", "IF", "If", "in", "IN", "int", "INT", "with", "WITH", "using", "USING", "_pi", "_PI"})
        EXPECT_TRUE(JovstatExport::IsStataReservedName(word)) << word;
    // Here the beginning of the name decides: "FILLER" without a number and "FILLER7x" with a
    // letter after it both count.
    for (const char* name : {"FILLER", "filler", "Filler3", "fIlLeR12", "FILLER7x"})
        EXPECT_TRUE(JovstatExport::IsSasFillerName(name)) << name;
    EXPECT_FALSE(JovstatExport::IsSasFillerName("F\xC4\xB0LLER1"));

    VarCollection collection;
    collection.AddVariable("INCOME", "");
    collection.AddVariable("with", "");
    // Zero means found, and the search then leaves the current position, counted from 1, on the
    // match. An absent name gives 104, as in the last search.
    EXPECT_EQ(collection.FindVariable("income"), 0);
    EXPECT_EQ(collection.GetCurrent(), 1);
    EXPECT_EQ(collection.FindVariable("WITH"), 0);
    EXPECT_EQ(collection.GetCurrent(), 2);
    EXPECT_EQ(collection.FindVariable("\xC4\xB0NCOME"), 104);

    Testing::TExportFixture data;
    TNamesWriter writer(&data.Dataset, {"With", "wIth1", "Index"});
    // "wIth1" is not a reserved word because of its digit, so "With" alone changes.
    EXPECT_EQ(writer.Adjust(Sav), (std::vector<std::string>{"@With", "wIth1", "Index"}));
}
