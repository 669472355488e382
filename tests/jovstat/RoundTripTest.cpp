// A dataset made the way the export path makes one (cases first, then every kind of variable,
// values, labels and metadata), saved, destroyed and reopened read-only, must read back exactly.
#include <gtest/gtest.h>

#include <cfloat>

#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/Exceptions.h"
#include "jovstat/Descriptions.h"
#include "jovstat/KeptPart.h"
#include "tests/jovstat/DatasetTesting.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

using namespace Jovstat;
using Testing::Name;

namespace {

// The largest finite double equals itself, unlike a NaN, so whole vectors holding it can be
// compared with EXPECT_EQ.
const double SYSMISS = DBL_MAX;

// A part that is zero or negative is left unset, so Date(2000, -1, -1) is a date with a year only.
Utils::TDate Date(int Y, int M, int D)
{
    Utils::TDate date;
    if (Y > 0)
        date.SetYear(Y);
    if (M > 0)
        date.SetMonth(M);
    if (D > 0)
        date.SetDay(D);
    return date;
}

TNewVarInfo Integer(const std::string& Name, int Min, int Max)
{
    TNewVarInfo info(Name, TNewVarInfo::INTEGER);
    info.MinValue = Min;
    info.MaxValue = Max;
    return info;
}

TNewVarInfo Fixed(const std::string& Name, int Length)
{
    TNewVarInfo info(Name, TNewVarInfo::FIXEDSTRING);
    info.FixedStringLength = Length;
    return info;
}

// Per storage class: the values written, case by case, which must read back unchanged.
struct TNumericCase {
    TNewVarInfo Info;
    // The storage class GetDataType must report for Info; it is checked before the values are
    // written.
    std::int32_t Class;
    std::vector<double> Values;
};

std::vector<TNumericCase> NumericCases()
{
    // The declared range decides the class, with one code kept for system-missing: 10 to 24 is 15
    // values and fits a half byte, -5 to 249 is 255 and fits a byte, 0 to 65534 is 65535 and fits
    // a word. Starting at -1 makes 65536 values, one too many for a word, so class 4 follows. Its
    // values go far beyond the declared range and must still be held.
    return {
        {Integer("Half", 10, 24), 1, {10, 24, SYSMISS, 17, 11}},
        {Integer("Byte", -5, 249), 2, {-5, 249, SYSMISS, 0, 100}},
        {Integer("Word", 0, 65534), 3, {0, 65534, SYSMISS, 1, 40000}},
        {Integer("Int", -1, 65534), 4, {-2147483648.0, 2147483646.0, SYSMISS, -1, 0}},
        {TNewVarInfo("Real", TNewVarInfo::REAL), 5, {0.1, -1e300, SYSMISS, DBL_MIN, 2.5}},
    };
}

} // namespace

TEST(JovstatRoundTrip, EveryKindReadsBackAfterSaveAndReopen)
{
    Testing::TScratchFolder folder;
    const FileUtils::TFileName file = Name(folder, "all.jovs");
    const std::vector<TNumericCase> numeric = NumericCases();
    {
        TDataset dataset(file, 1);
        // The cases exist before there is a variable, so the columns added below must come out
        // five cases long.
        ASSERT_TRUE(dataset.AddCases(5, false));
        // The numeric variables go in first, so index k in NumericCases is also the variable's
        // index, both here and after the reopen.
        std::vector<TNewVarInfo> list;
        for (const TNumericCase& c : numeric)
            list.push_back(c.Info);
        list.push_back(Fixed("Code", 6));
        list.push_back(TNewVarInfo("Text", TNewVarInfo::DYNAMICSTRING));
        list.push_back(TNewVarInfo("When", TNewVarInfo::DATE));
        // The empty name asks for a generated one; as the ninth variable it must be called V9.
        list.push_back(TNewVarInfo("", TNewVarInfo::REAL));
        ASSERT_TRUE(dataset.AddVariables(list, true));
        ASSERT_EQ(dataset.GetVariableCount(), 9);
        for (std::size_t k = 0; k < numeric.size(); ++k) {
            TNumericVariable& variable = dataset.GetNumericVariable(static_cast<int>(k));
            EXPECT_EQ(variable.GetDataType(), numeric[k].Class) << numeric[k].Info.Name;
            for (std::size_t i = 0; i < numeric[k].Values.size(); ++i)
                variable.SetValue(static_cast<int>(i), numeric[k].Values[i]);
            variable.SetLabel("Label of " + numeric[k].Info.Name);
        }
        TFixedStringVariable& code = dataset.GetFixedStringVariable("code");
        // The width of 6 counts bytes: the last text is cut to "toolon". The fourth is one
        // character of two UTF-8 bytes, and is what makes IsPlainText false after the reopen.
        const std::vector<std::string> codes = {"abcdef", "", "x", "\xC3\xA4", "toolongtext"};
        for (int i = 0; i < 5; ++i)
            code.SetValue(i, codes[static_cast<std::size_t>(i)]);
        TDynamicStringVariable& text = dataset.GetDynamicStringVariable("TEXT");
        // Cases 1, 3 and 4 are not written; case 1 must read back as an empty string.
        text.SetValue(0, "a longer text of many words");
        text.SetValue(2, "\xE2\x82\xAC");
        TDateVariable& when = dataset.GetDateVariable("When");
        // A leap day, the first and last dates tried, and a year alone; case 4 stays unset and
        // must read back as empty text.
        when.SetValue(0, Date(2004, 2, 29));
        when.SetValue(1, Date(1601, 1, 1));
        when.SetValue(2, Date(9999, 12, 31));
        when.SetValue(3, Date(2000, -1, -1));
        when.SetMin(Date(1601, 1, 1));
        TNumericVariable& half = dataset.GetNumericVariable("Half");
        half.SetDecimals(2);
        half.SetMeasureLevel(3);
        half.SetMin(10);
        half.SetMax(24);
        TMissing missing;
        missing.Type = TMissing::VALUE;
        // 11 is also the last value stored in Half and gets a category below, so one value is
        // stored, missing and labelled at once.
        missing.Value = 11;
        half.SetMissing(0, missing);
        code.GetDocumentation().SetText("documented");
        TCategories categories;
        categories.Add(TCategory(11, "Eleven"));
        half.SetCategories(categories);
        EXPECT_TRUE(dataset.Save());
    }
    TDataset dataset(file, true);
    ASSERT_EQ(dataset.GetVariableCount(), 9);
    EXPECT_EQ(dataset.GetCaseCount(), 5);
    for (std::size_t k = 0; k < numeric.size(); ++k) {
        const TNumericVariable& variable = dataset.GetNumericVariable(static_cast<int>(k));
        std::vector<double> values;
        variable.GetValues(values);
        EXPECT_EQ(values, numeric[k].Values) << numeric[k].Info.Name;
        EXPECT_EQ(variable.GetLabel(), "Label of " + numeric[k].Info.Name);
    }
    EXPECT_EQ(dataset.GetVariable(8).GetName(), "V9");
    const TFixedStringVariable& code = dataset.GetFixedStringVariable("Code");
    EXPECT_EQ(code.GetValue(0), "abcdef");
    EXPECT_EQ(code.GetValue(1), "");
    EXPECT_EQ(code.GetValue(4), "toolon");
    EXPECT_FALSE(code.IsPlainText());
    EXPECT_EQ(code.GetDocumentation().GetText(), "documented");
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable("Text");
    EXPECT_EQ(text.GetValue(0), "a longer text of many words");
    EXPECT_EQ(text.GetValue(1), "");
    EXPECT_EQ(text.GetValue(2), "\xE2\x82\xAC");
    const TDateVariable& when = dataset.GetDateVariable("When");
    EXPECT_EQ(when.GetValue(0).ToString(), "2004-02-29");
    EXPECT_EQ(when.GetValue(1).ToString(), "1601-01-01");
    EXPECT_EQ(when.GetValue(4).ToString(), "");
    // Compared as a date, not as text, so the unset month and day must come back unset.
    EXPECT_EQ(when.GetValue(3), Date(2000, -1, -1));
    EXPECT_EQ(when.GetMin(), Date(1601, 1, 1));
    const TNumericVariable& half = dataset.GetNumericVariable("Half");
    EXPECT_EQ(half.GetDecimals(), 2);
    EXPECT_EQ(half.GetMeasureLevel(), 3);
    EXPECT_TRUE(half.IsMissing(11));
    EXPECT_EQ(half.GetCategories().Get(11.0).GetLabel(), "Eleven");
    // The test sets nothing in the production statement, so its content has to come from the
    // library itself.
    EXPECT_TRUE(dataset.GetDocumentDescription().GetCitation()->GetProductionStatement()->HasContent());
}

namespace {

// A file of the older layout: a 54-byte header and 120-byte records, as an older writer left it;
// two variables of 3 cases, X (doubles) and S (fixed strings of the default width 8, the width
// byte lying beyond the short record).
std::string OldFile()
{
    // The size is the sum of the parts: the blocks end at 352, where a 4-byte count and three
    // 15-byte entries follow, 352 + 4 + 45 = 401. Bytes not written here must be the same on each
    // call, because the upgrade test compares the file with a fresh result.
    FileUtils::TDataBuffer file(401);
    file.WriteCStr(0, 4, "JOVS");
    file.Write_uint32(4, 0x0122B5A9);
    file.Write_uint16(8, 54);
    file.Write_uint32(10, 200301);
    file.Write_uint32(14, 200203);
    file.Write_uint32(18, 200203);
    file.Write_uint32(23, 2);
    file.Write_uint32(27, 3);
    file.Write_uint32(31, 3);
    // Position of the block table written at the end; it must move with the table if a block
    // changes size.
    file.Write_uint48(35, 352);
    file.Write_uint16(58, 120);
    file.Write_uint32(60, 3);
    file.Write_float8(64, 1.5);
    file.Write_float8(72, DBL_MAX);
    file.Write_float8(80, -2);
    // Each case takes 8 bytes. The second, at 96, is left unwritten and must read as empty; the
    // third fills its width and leaves no room for a terminator.
    file.WriteCStr(88, 8, "ab");
    file.WriteCStr(104, 8, "wxyzabcd");
    for (int r = 0; r < 2; ++r) {
        const std::int32_t at = 112 + 120 * r;
        file.Write_uint8(at, r == 0 ? 5 : 6);
        // The number of the block that holds the variable's values: 1 for X and 2 for S, matching
        // the block table below.
        file.Write_uint32(at + 6, r + 1);
        file.Write_uint8(at + 12, 1);
        file.WriteCStr(at + 56, 32, r == 0 ? "X" : "S");
        file.Write_uint32(at + 103, 0x7FFFFFFF);
        file.Write_uint32(at + 107, 0x7FFFFFFF);
        file.Write_uint32(at + 111, 0x7FFFFFFF);
    }
    file.Write_uint32(352, 3);
    // Position and size of each block: three doubles, three strings of 8 bytes, and two records of
    // 120. Each starts where the one before ends, 64 + 24 = 88 and 88 + 24 = 112.
    const std::int64_t blocks[3][2] = {{64, 24}, {88, 24}, {112, 240}};
    for (int k = 0; k < 3; ++k) {
        file.Write_uint32(356 + 15 * k, k + 1);
        file.Write_uint48(360 + 15 * k, blocks[k][0]);
        file.Write_uint32(366 + 15 * k, blocks[k][1]);
    }
    // The length is given outright and the bytes are copied one by one, since zero bytes inside
    // would end a C string early.
    std::string bytes(401, '\0');
    for (std::int32_t i = 0; i < 401; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(file.Read_uint8(i));
    return bytes;
}

// A failed ASSERT leaves this helper only, not the calling test. The dataset is closed on return,
// so the caller can then read the finished file.
void ExpectOldValues(const std::string& Name, bool ReadOnly)
{
    TDataset dataset(Name, ReadOnly);
    ASSERT_EQ(dataset.GetVariableCount(), 2);
    std::vector<double> values;
    dataset.GetNumericVariable("x").GetValues(values);
    EXPECT_EQ(values, (std::vector<double>{1.5, SYSMISS, -2}));
    const TFixedStringVariable& s = dataset.GetFixedStringVariable("S");
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(s.GetValue(0), "ab");
    EXPECT_EQ(s.GetValue(1), "");
    EXPECT_EQ(s.GetValue(2), "wxyzabcd");
}

} // namespace

TEST(JovstatRoundTrip, AnOlderFileReadsTheSameBeforeAndAfterItsUpgrade)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "old.jovs";
    Testing::WriteWholeFile(name, OldFile());
    ExpectOldValues(name, true);
    // Reading through a read-only dataset must not change a single byte.
    EXPECT_EQ(Testing::ReadWholeFile(name), OldFile());

    // Opening for writing is what upgrades the file; nothing is changed or saved by the test.
    ExpectOldValues(name, false);
    const std::string bytes = Testing::ReadWholeFile(name);
    EXPECT_EQ(Testing::U16(bytes, 8), 66);
    EXPECT_EQ(Testing::U16(bytes, 58), 130);
    EXPECT_EQ(Testing::U32(bytes, 10), 200301u);
    ExpectOldValues(name, true);
    {
        TDataset dataset(name, true);
        const JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
        // Block 3 holds the records, now 2 * 130 = 260 bytes. The ten bytes added to the first
        // record must be zero, and the second must start at 130 with its name still at offset 56,
        // which shows the records were spread apart and not just lengthened at the end.
        const FileUtils::TBlockInfo records = impl.GetBlock(3);
        EXPECT_EQ(records.GetSize(), 260);
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(records.GetPosition()) + 120, 10), std::string(10, '\0'));
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(records.GetPosition()) + 130 + 56, 1), "S");
    }
}

// Save is not called here: each block's changes must reach the file when its dataset is destroyed.
TEST(JovstatRoundTrip, RenamedVariablesAndAddedNotesSurviveAReopen)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "again.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddCases(2, true);
        dataset.AddVariables({TNewVarInfo("A", TNewVarInfo::REAL)}, true);
        dataset.GetNumericVariable(0).SetValues({1, 2});
    }
    {
        TDataset dataset(name, false);
        dataset.GetVariable(0).SetName("B");
        dataset.GetNumericVariable(0).SetValue(1, 3);
        dataset.GetVarGroups().AddVarGroupDef(new TVarGroupDef("G"));
        dataset.GetVarGroups().AddVarGroup(TVarGroup(dataset.GetVarGroups().GetVarGroupDef(0)));
    }
    TDataset dataset(name, true);
    EXPECT_EQ(dataset.GetVariable(0).GetName(), "B");
    // Finding it as "b" shows that the new name is the one looked up, whatever its case, and that
    // the value changed after the rename was kept.
    EXPECT_EQ(dataset.GetNumericVariable("b").GetValue(1), 3);
    ASSERT_EQ(dataset.GetVarGroups().VarGroupDefCount(), 1);
    EXPECT_EQ(dataset.GetVarGroups().GetVarGroupDef(0)->GetID(), "G");
}
