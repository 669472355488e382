// The SPSS command file and the SAS program that read a fixed-column data file: whole files
// against golden text, and one row per rule that decides a line.
#include <gtest/gtest.h>

#include <cfloat>
#include <deque>
#include <string>
#include <vector>

#include "computing/VarMissInfo.h"
#include "jovstat/Categories.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/SasCommandFile.h"
#include "jovstatexport/SpssCommandFile.h"

using namespace JovstatExport;
using Info = JovstatExts::VarMissInfo;

namespace {

// Builds command-file variables whose categories and missing values it keeps.
class TVariables {
public:
    // The reference points into a vector, so it holds only until the next Add: set the further
    // fields of a variable before adding another. Number counts from 1 in order of adding, and the
    // SAS tests meet it again in format names such as V2_F.
    TCommandFileVariable& Add(const std::string& Name, std::int32_t ValueType, std::int32_t Position, std::int32_t Width)
    {
        MCategories.emplace_back();
        MMissing.emplace_back();
        TCommandFileVariable variable;
        variable.Number = static_cast<std::int32_t>(MList.size()) + 1;
        variable.DescriptionName = variable.Name = Name;
        variable.ValueType = ValueType;
        variable.Position = Position;
        variable.Width = Width;
        variable.Categories = &MCategories.back();
        variable.Missing = &MMissing.back();
        MList.push_back(variable);
        return MList.back();
    }
    // Goes to the variable added last, as both forms of Missing do, so categories and missing
    // values must follow their own Add.
    void Category(const std::string& Value, const std::string& Label)
    {
        Jovstat::TCategory category(Value);
        category.SetLabel(Label);
        MCategories.back().Add(category);
    }
    void Missing(std::int32_t Kind, double Value) { MMissing.back().AddNumericMissing(Value, Kind); }
    void Missing(const std::string& Value) { MMissing.back().AddStringMissing(Value); }
    const std::vector<TCommandFileVariable>& List() const { return MList; }

private:
    // Deques, because the variables in the list, and copies taken from it, point at these
    // elements. Growing a deque at its end leaves its elements in place, where a vector could move
    // them and leave the pointers dangling. The object must outlive every use of the list.
    std::deque<Jovstat::TCategories> MCategories;
    std::deque<Info> MMissing;
    std::vector<TCommandFileVariable> MList;
};

// "\r\n" shown as "|" so that a failing comparison reads line by line.
std::string Lines(std::string Text)
{
    // The replacement is as long as what it replaces and starts with "|", so the search can go on
    // from the same place without finding it again. A lone "\r" or "\n" stays as it is and shows
    // up as a difference.
    for (std::size_t at = 0; (at = Text.find("\r\n", at)) != std::string::npos;)
        Text.replace(at, 2, "|\n");
    return Text;
}

} // namespace

// VALUE LABELS and MISSING VALUES are written even when they have no entry, closed by a period
// alone, while FORMATS, VAR LABELS and VAR LEVEL are left out. Columns 1-3 come from position 1
// and width 3.
TEST(SpssCommandFile, OneNumericVariableWithoutDictionary)
{
    TVariables v;
    v.Add("AGE", 1, 1, 3);
    EXPECT_EQ(SpssCommandFileText(v.List(), "/data/survey.dat"),
              "TITLE 'JOVSTAT GENERATED SPSS COMMANDFILE'.\r\n"
              "PRESERVE.\r\n"
              "SET DECIMAL=DOT BLANKS=SYSMIS.\r\n"
              "DATA LIST FILE='/data/survey.dat' ENCODING='WINDOWS-1252' FIXED /\r\n"
              "  AGE 1-3.\r\n"
              "VALUE LABELS\r\n"
              ".\r\n"
              "MISSING VALUES\r\n"
              ".\r\n"
              "Execute.\r\n"
              "RESTORE.\r\n");
}

// Decimals are held to one less than the width: 16 in 8 columns become 7, and 2 in a single column
// become 0.
TEST(SpssCommandFile, APrintFormatHasFewerDecimalsThanColumns)
{
    TVariables v;
    v.Add("X", 1, 1, 8).Decimals = 16;
    v.Add("Y", 1, 9, 1).Decimals = 2;
    const std::string text = SpssCommandFileText(v.List(), "/d.dat");
    EXPECT_NE(text.find("FORMATS\r\n   X  (F8.7)\r\n / Y  (F1.0)\r\n.\r\n"), std::string::npos) << text;
}

// The whole file at once, so a change in the order of sections, the blanks or the separators shows
// here. The variables differ in which sections they appear in: S has no measurement level and is
// missing from VAR LEVEL, and D has only its columns.
TEST(SpssCommandFile, EverySection)
{
    TVariables v;
    // Named as SPSS reads it: the reserved word with "@" in front.
    auto& by = v.Add("@by", 1, 1, 3);
    by.Label = "Child's age";
    by.MeasureLevel = 3;
    v.Category("1", "Yes");
    // The apostrophe is doubled, and the carriage return and line feed become one blank each,
    // which gives the two blanks in 'Ref''d  later'.
    v.Category("9", "Ref'd\r\nlater");
    // A range is two definitions of this kind one after the other, here 1 and 5, written as 1 THRU
    // 5. The 9 that follows is a value of its own.
    v.Missing(Info::KindRangeStart, 1);
    v.Missing(Info::KindRangeStart, 5);
    v.Missing(Info::KindValue, 9);
    auto& s = v.Add("S", 2, 4, 1);
    s.Label = "Sex";
    v.Category("m", "Male");
    // A value that is itself an apostrophe is doubled inside its quotes, which makes four in a
    // row, both as a label and as a missing value.
    v.Category("'", "Quote");
    v.Missing("'");
    auto& inc = v.Add("INC", 1, 5, 8);
    inc.Decimals = 2;
    // Implicit decimals put the "(2)" behind the columns of INC in DATA LIST. C has the flag as
    // well, but without decimals to state it gets its column alone.
    inc.ImplicitDecimals = true;
    inc.MeasureLevel = 3;
    // Left out of the expected text: the range up from 97 is defined later and takes its place.
    v.Missing(Info::KindLowThruValue, 0);
    v.Missing(Info::KindValueThruHigh, 97);
    auto& c = v.Add("C", 1, 13, 1);
    // Level 1 is written as NOMINAL and level 3 as SCALE. Variables of one level share an entry
    // even when others stand between them, as @by and INC do around S.
    c.MeasureLevel = 1;
    c.ImplicitDecimals = true;
    // A category that is no number cannot label a numeric variable.
    v.Category("abc", "Text");
    // Exactly half way between 2 and 3, and written as 2, the even neighbour.
    v.Missing(Info::KindValue, 2.5);
    // Type 4 is read as text, (A), over its ten columns 14-23.
    v.Add("D", 4, 14, 10);
    // Missing values as the data file writes them: INC's with its two decimals, C's 2.5 in its
    // one column without decimals as 2.
    EXPECT_EQ(Lines(SpssCommandFileText(v.List(), "/data/o'brien.dat")),
              Lines("TITLE 'JOVSTAT GENERATED SPSS COMMANDFILE'.\r\n"
                    "PRESERVE.\r\n"
              "SET DECIMAL=DOT BLANKS=SYSMIS.\r\n"
                    "DATA LIST FILE='/data/o''brien.dat' ENCODING='WINDOWS-1252' FIXED /\r\n"
                    "  @by 1-3  S 4 (A)  INC 5-12 (2)  C 13  D 14-23 (A).\r\n"
                    "FORMATS\r\n"
                    "   INC  (F8.2)\r\n"
                    ".\r\n"
                    "VAR LABELS\r\n"
                    "   @by 'Child''s age'\r\n"
                    " / S 'Sex'\r\n"
                    ".\r\n"
                    "VAR LEVEL \r\n"
                    "   @by INC (SCALE)\r\n"
                    " / C (NOMINAL).\r\n"
                    "VALUE LABELS\r\n"
                    "   @by\r\n"
                    "     1  'Yes'\r\n"
                    "     9  'Ref''d  later'\r\n"
                    " / S\r\n"
                    "     'm'  'Male'\r\n"
                    "     ''''  'Quote'\r\n"
                    ".\r\n"
                    "MISSING VALUES\r\n"
                    "  @by  (1 THRU 5, 9) /\r\n"
                    "  S  ('''') /\r\n"
                    "  INC  (97.00 THRU HI) /\r\n"
                    "  C  (2)\r\n"
                    ".\r\n"
                    "Execute.\r\n"
                    "RESTORE.\r\n"));
}

TEST(SpssCommandFile, LinesOfEntriesAndNames)
{
    // Ten entries fill a line of DATA LIST, so the eleventh starts the next one.
    TVariables eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.Add("V" + std::to_string(i), 1, i, 1);
    const std::string text = SpssCommandFileText(eleven.List(), "d");
    EXPECT_NE(text.find("  V1 1  V2 2  V3 3  V4 4  V5 5  V6 6  V7 7  V8 8  V9 9  V10 10\r\n  V11 11.\r\n"),
              std::string::npos)
        << Lines(text);

    // The line is broken after the tenth entry even if none follows, so the closing period then
    // stands on a line of its own.
    TVariables ten;
    for (int i = 1; i <= 10; ++i)
        ten.Add("V" + std::to_string(i), 1, i, 1);
    EXPECT_NE(SpssCommandFileText(ten.List(), "d").find("V10 10\r\n.\r\nVALUE LABELS"), std::string::npos);

    // 3 + 7 x 9 = 66 characters; an eighth name would reach 75.
    TVariables forty;
    for (int i = 1; i <= 40; ++i)
        forty.Add("NAME" + std::to_string(1000 + i), 1, i, 1).MeasureLevel = 2;
    const std::string levels = SpssCommandFileText(forty.List(), "d");
    // 12 is the length of the heading with its blank and line end. Without the heading the sum
    // wraps round to 11, and the comparison below fails on the text found there.
    const std::size_t start = levels.find("VAR LEVEL \r\n") + 12;
    // Each name is written with a blank after it, so the full line ends in a blank before its line
    // end.
    EXPECT_EQ(levels.substr(start, 66 + 2), "   NAME1001 NAME1002 NAME1003 NAME1004 NAME1005 NAME1006 NAME1007 \r\n");
    // Forty names fill five lines of seven and leave five for the sixth. The level is written
    // once, after the last name of the group and not on every line.
    EXPECT_NE(levels.find("NAME1040 (ORDINAL).\r\n"), std::string::npos);
}

TEST(SpssCommandFile, MissingValueLists)
{
    // A definition is a kind and a value. The rows show the kinds: 1 is a single value, 2 a bound
    // of a range, 3 a range up to the highest value and 4 one from the lowest.
    struct Case {
        std::vector<std::pair<std::int32_t, double>> Definitions;
        const char* List;
    };
    // Entries keep the order of their definition, so 9 comes first or last with its place in the
    // row. When a second range pushes out the first, single values stay: of 97 and up, 5, and up
    // to 0, the list keeps 5 and the last range.
    const Case cases[] = {
        {{{2, 1}, {2, 5}, {1, 9}}, "(1 THRU 5, 9)"},
        {{{1, 9}, {2, 1}, {2, 5}}, "(9, 1 THRU 5)"},
        {{{4, 0}}, "(LO THRU 0)"},
        {{{3, 97}}, "(97 THRU HI)"},
        {{{1, 2.5}, {1, -1}}, "(2.5, -1)"},
        // SPSS holds one range only: the later, as the system file keeps it.
        {{{4, 0}, {3, 97}}, "(97 THRU HI)"},
        {{{3, 97}, {1, 5}, {4, 0}}, "(5, LO THRU 0)"},
    };
    for (const Case& c : cases) {
        TVariables v;
        // Without set decimals a value is written as it is, so 2.5 stays 2.5. With none allowed it
        // would become 2, as for C in the test of every section.
        v.Add("X", 1, 1, 4).Decimals = DecimalsNotSet;
        for (const auto& [kind, value] : c.Definitions)
            v.Missing(kind, value);
        // The period right after the list pins its end and the name pins its start, so an extra
        // entry on either side fails the search.
        EXPECT_NE(SpssCommandFileText(v.List(), "d").find(std::string("  X  ") + c.List + "\r\n.\r\n"), std::string::npos)
            << c.List;
    }
}

// SPSS refuses a string missing value longer than 8 bytes or than the variable, and a fourth one.
TEST(SpssCommandFile, StringMissingValuesSpssCanHold)
{
    // A text that is too long is left out and not cut: DONTKNOWXX has 10 bytes and only NA
    // remains. Blanks at the end do not count, so DONTKNOW with four of them still fits.
    struct Case {
        std::int32_t Width;
        std::vector<std::string> Texts;
        const char* List; // empty: no entry for the variable
    };
    // The limit is the smaller of 8 and the width: with width 4, ABCDE is dropped and ABCD stays.
    // Texts that become equal are not merged here, as the two empty ones show, and of four texts
    // the first three are kept.
    const Case cases[] = {
        {12, {"DONTKNOW", "REFUSED"}, "('DONTKNOW', 'REFUSED')"},
        {12, {"DONTKNOWXX", "NA"}, "('NA')"},
        {12, {"DONTKNOW    ", "NA  "}, "('DONTKNOW', 'NA')"},
        {12, {"it's a long"}, ""},
        {8, {"o'k"}, "('o''k')"},
        {4, {"ABCDE", "ABCD", "AB  "}, "('ABCD', 'AB')"},
        {4, {"", "    "}, "('', '')"},
        {8, {"a", "b", "c", "d"}, "('a', 'b', 'c')"},
        // Raw ANSI bytes: "\xe5" is one byte.
        {8, {"ukjent \xe5"}, "('ukjent \xe5')"},
        {8, {"ukjent \xe5\xe5"}, ""},
    };
    for (const Case& c : cases) {
        TVariables v;
        v.Add("S", 2, 1, c.Width);
        for (const std::string& text : c.Texts)
            v.Missing(text);
        const std::string text = SpssCommandFileText(v.List(), "d");
        // With no text left the variable gets no entry at all, and the section is its heading and
        // the period.
        const std::string expected = *c.List ? std::string("  S  ") + c.List + "\r\n.\r\n" : "MISSING VALUES\r\n.\r\n";
        EXPECT_NE(text.find(expected), std::string::npos) << c.List << "\n" << Lines(text);
    }
}

// The library folder gets a slash at its end unless it has one. The member is named after the
// program file without its extension, and the data file is looked for under its own name in the
// library folder, so /home/u/out/survey.dat becomes /data/survey.dat.
TEST(SasProgram, FilesOfTheProgram)
{
    const TSasProgramFiles survey = SasProgramFiles("/home/u/out/survey.sas", "/data", "/home/u/out/survey.dat", 38);
    EXPECT_EQ(survey.LibraryFolder, "/data/");
    EXPECT_EQ(survey.MemberName, "survey");
    EXPECT_EQ(survey.DataFilePath, "/data/survey.dat");
    // A SAS name cannot begin with a digit, so the member of 2009.sas gets "Sas" in front. The
    // data file keeps its name.
    const TSasProgramFiles year = SasProgramFiles("/data/2009.sas", "/data/", "/data/2009.dat", 1);
    EXPECT_EQ(year.MemberName, "Sas2009");
    EXPECT_EQ(year.DataFilePath, "/data/2009.dat");
}

TEST(SasProgram, FillerNames)
{
    // Upper and lower case are alike. The names accepted are FILLER alone, FILLER with exactly
    // "0", and FILLER with a number above zero after it, where a plus sign may lead and letters
    // may follow.
    for (const char* name : {"FILLER", "filler0", "FILLER3", "filler12", "FILLER7x", "Filler+5"})
        EXPECT_TRUE(IsSasFillerName(name)) << name;
    // Zero counts only as the single digit, so "00" and "0x" are refused. A minus sign, a letter
    // straight after the word or one in front of it also makes an ordinary name.
    for (const char* name : {"FILLERS", "FILLER00", "FILLER-1", "FILLE", "XFILLER1", "FILLER0x"})
        EXPECT_FALSE(IsSasFillerName(name)) << name;
}

// The first missing value, 9, becomes the special missing value .A in two places that must agree:
// the label block names .A where the category said 9, and the IF statement turns the 9 read from
// the file into .A. If only one did so, the label 'Refused' would be lost.
TEST(SasProgram, TheQ3Block)
{
    TVariables v;
    v.Add("X", 1, 1, 2);
    auto& q3 = v.Add("Q3", 1, 3, 1);
    q3.Label = "Q3's answer";
    v.Category("1", "Yes");
    v.Category("2", "No");
    v.Category("9", "Refused");
    v.Missing(Info::KindValue, 9);
    v.Add("X2", 1, 4, 1);
    TSasProgramFiles files{"/data/", "survey", "/data/survey.dat", 4};
    // Only Q3 is passed, yet its format is V2_F: the name comes from the number it got when added
    // and not from its place in this list. A single column is written as 3-3, where the SPSS file
    // has just the one number.
    EXPECT_EQ(Lines(SasProgramText({v.List()[1]}, files)),
              Lines("LIBNAME LIBRARY '/data/';\r\n"
                    "LIBNAME OUT '/data/';\r\n"
                    "PROC FORMAT LIBRARY=LIBRARY ;\r\n"
                    "  Value  V2_F\r\n"
                    "    1='Yes'\r\n"
                    "    2='No'\r\n"
                    "    .A='Refused'\r\n"
                    "  ;\r\n"
                    "RUN;\r\n"
                    "DATA  OUT.survey;\r\n"
                    " INFILE '/data/survey.dat' LRECL = 4;\r\n"
                    " INPUT\r\n"
                    "  Q3 3-3 ;\r\n"
                    "\r\n"
                    "  FORMAT  Q3 V2_F. ;\r\n"
                    "  LABEL\r\n"
                    "    Q3='Q3''s answer'\r\n"
                    "  ;\r\n"
                    "  IF  Q3 = 9  THEN  Q3 = .A ;\r\n"
                    "  ;\r\n"
                    "RUN;\r\n"));
}

// A range gives one recode for each numeric category inside it: 7, 8 and 9 get D, E and F, while
// "x" is no number and 10 lies outside. Letters for ranges begin at D, and single values begin at
// A.
TEST(SasProgram, RecodesOfMissingRangesAndNonNumericCategories)
{
    TVariables v;
    v.Add("R", 1, 1, 2);
    v.Missing(Info::KindRangeStart, 7);
    v.Missing(Info::KindRangeStart, 9);
    for (const char* value : {"7", "8", "x", "9", "10"})
        v.Category(value, std::string("L") + value);
    const std::vector<sasMissRecode> recodes = SasMissRecodes(v.List()[0]);
    ASSERT_EQ(recodes.size(), 3u);
    EXPECT_EQ(recodes[0].Value, 7);
    EXPECT_EQ(recodes[0].Letter, 'D');
    EXPECT_EQ(recodes[2].Value, 9);
    EXPECT_EQ(recodes[2].Letter, 'F');
    // The labels use the letters of the recodes above. 10 is not missing and keeps its own value,
    // and "x" has no line.
    const std::string text = SasProgramText(v.List(), {"/d/", "m", "/d/m.dat", 2});
    EXPECT_NE(text.find("  Value  V1_F\r\n    .D='L7'\r\n    .E='L8'\r\n    .F='L9'\r\n    10='L10'\r\n  ;\r\n"),
              std::string::npos)
        << Lines(text);

    // Mended: a range from the system-missing value is open below, as the dataset reads it.
    TVariables from;
    from.Add("F", 1, 1, 2);
    from.Missing(Info::KindRangeStart, DBL_MAX);
    from.Missing(Info::KindRangeStart, -1);
    for (const char* value : {"-2", "-1", "0"})
        from.Category(value, std::string("L") + value);
    // With the range open below and ending at -1, the categories -2 and -1 are in it and 0 is not.
    // The end itself belongs to the range.
    const std::vector<sasMissRecode> fromRecodes = SasMissRecodes(from.List()[0]);
    ASSERT_EQ(fromRecodes.size(), 2u);
    EXPECT_EQ(fromRecodes[0].Value, -2);
    EXPECT_EQ(fromRecodes[1].Value, -1);

    TVariables low;
    low.Add("X", 1, 1, 1);
    // A single missing value is recoded even without a category, unlike the values of a range.
    // With no categories there is no label block to write and so no format to attach.
    low.Missing(Info::KindValue, 5);
    low.Missing(Info::KindLowThruValue, 0);
    const std::string lowText = SasProgramText(low.List(), {"/d/", "m", "/d/m.dat", 1});
    EXPECT_NE(lowText.find("  IF  X = 5  THEN  X = .A ;\r\n"), std::string::npos);
    EXPECT_EQ(lowText.find("Value"), std::string::npos);
    // The blanks around the word matter: they keep the search from matching the PROC FORMAT line.
    EXPECT_EQ(lowText.find("  FORMAT  "), std::string::npos);

    // Only non-numeric categories: no block and no format statement.
    TVariables text1;
    text1.Add("N", 1, 1, 1);
    text1.Category("abc", "Text");
    // The name would stand in both the block and the format statement, so one search rules out
    // both.
    EXPECT_EQ(SasProgramText(text1.List(), {"/d/", "m", "/d/m.dat", 1}).find("V1_F"), std::string::npos);
}

// Fillers are left out of the program but still take up their columns and numbers: S is the third
// variable and gets V3_F although FILLER3 is not written.
TEST(SasProgram, InputEntriesFillersAndStrings)
{
    TVariables v;
    v.Add("FILLER3", 1, 1, 4);
    v.Add("X", 1, 5, 1);
    auto& s = v.Add("S", 2, 6, 20);
    v.Category("m", "Male");
    v.Category("o'", "Other");
    s.Label = "Sex";
    auto& n = v.Add("N", 1, 26, 8);
    n.Decimals = 2;
    n.ImplicitDecimals = true;
    // A date is read by an informat from where the reading stands, without columns of its own. N
    // ends at 33, so D at 34 needs nothing more. After D the reading stands at 44, and the skipped
    // filler of two columns makes "@46" necessary before E.
    v.Add("D", 4, 34, 10);
    v.Add("FILLER", 2, 44, 2);
    v.Add("E", 4, 46, 10);
    // 55 is the last column of E, 46 + 10 - 1.
    const std::string text = SasProgramText(v.List(), {"/d/", "m", "/d/m.dat", 55});
    EXPECT_NE(text.find(" INPUT\r\n  X 5-5  S $ 6-25  N 26-33 .2  D  YYMMDD10.  @46 E  YYMMDD10. ;\r\n\r\n"),
              std::string::npos)
        << Lines(text);
    EXPECT_NE(text.find("  Value  $V3_F\r\n    'm'='Male'\r\n    'o'''='Other'\r\n  ;\r\n"), std::string::npos);
    EXPECT_NE(text.find("  FORMAT  S V3_F. ;\r\n"), std::string::npos);
    // A variable without a label still gets an entry, with an empty text.
    EXPECT_NE(text.find("  LABEL\r\n    X=''\r\n    S='Sex'\r\n    N=''\r\n    D=''\r\n    E=''\r\n  ;\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("FILLER"), std::string::npos);
    EXPECT_EQ(text.find("IF "), std::string::npos);
}

// Values the data file writes as one text are one value to the readers of the command files:
// each text is written once, with the label of the category it names exactly, else of the
// first; a missing value that shares its text with another takes no second recode.
TEST(CommandFiles, ValuesWrittenAlikeShareOneEntry)
{
    // SpssLabels, SasBlock and Recodes are whole blocks, so a row fails on an entry too many as
    // well as on one too few. Report is what follows the first line of the report.
    struct Case {
        const char* Name;
        std::int32_t Decimals;
        std::vector<std::pair<const char*, const char*>> Categories;
        std::vector<double> Missing;
        const char* SpssLabels;
        const char* SasBlock;
        std::vector<const char*> Recodes;
        const char* Report;
    };
    // Without decimals 1.5, 2 and 2.4 are all written as 2, and the category "2" wins though it is
    // second. With one decimal 0.25 is exactly half way and gives 0.2, while 0.35 is held in
    // binary as slightly less and gives 0.3. In the row of missing values 8.6 comes first and is
    // written as 9, so it takes .A, and the real 9 adds no second IF.
    const Case cases[] = {
        {"exact one wins", 0, {{"1.5", "one and a half"}, {"2", "two"}, {"2.4", "two point four"}}, {},
         "     2  'two'\r\n", "    2='two'\r\n", {},
         "  G: 2 keeps 'two', not 'one and a half' of 1.5, 'two point four' of 2.4\n"},
        {"else the first", 0, {{"1.5", "a"}, {"2.4", "b"}, {"3", "c"}}, {}, "     2  'a'\r\n     3  'c'\r\n",
         "    2='a'\r\n    3='c'\r\n", {}, "  G: 2 keeps 'a', not 'b' of 2.4\n"},
        {"set decimals", 1, {{"0.25", "x"}, {"0.3", "y"}, {"0.35", "z"}}, {},
         "     0.2  'x'\r\n     0.3  'y'\r\n",
         "    0.2='x'\r\n    0.3='y'\r\n", {}, "  G: 0.3 keeps 'y', not 'z' of 0.35\n"},
        {"missing values alike", 0, {{"9", "refused"}, {"8.6", "other"}}, {8.6, 9}, "     9  'refused'\r\n",
         "    .A='refused'\r\n", {"  IF  G = 9  THEN  G = .A ;\r\n"}, "  G: 9 keeps 'refused', not 'other' of 8.6\n"},
        {"nothing alike", 0, {{"1", "a"}, {"2", "b"}}, {}, "     1  'a'\r\n     2  'b'\r\n",
         "    1='a'\r\n    2='b'\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TVariables v;
        auto& g = v.Add("G", 1, 1, 3);
        g.Decimals = c.Decimals;
        for (const auto& [value, label] : c.Categories)
            v.Category(value, label);
        for (const double value : c.Missing)
            v.Missing(Info::KindValue, value);
        const std::string sps = SpssCommandFileText(v.List(), "/d/g.dat");
        EXPECT_NE(sps.find("VALUE LABELS\r\n   G\r\n" + std::string(c.SpssLabels) + ".\r\n"), std::string::npos)
            << Lines(sps);
        const std::string sas = SasProgramText(v.List(), {"/d/", "g", "/d/g.dat", 3});
        EXPECT_NE(sas.find("  Value  V1_F\r\n" + std::string(c.SasBlock) + "  ;\r\n"), std::string::npos) << Lines(sas);
        std::string recodes;
        for (const char* recode : c.Recodes)
            recodes += recode;
        // The text starts at the end of the LABEL list and runs to RUN, so it holds exactly the
        // expected recodes. When there are none, the two closing semicolons follow each other.
        EXPECT_NE(sas.find("  ;\r\n" + recodes + "  ;\r\nRUN;"), std::string::npos) << Lines(sas);
        const std::string report = MergedCategoriesReport(v.List());
        EXPECT_EQ(report.empty() ? report : report.substr(report.find('\n') + 1), c.Report);
    }
}

// A string value is named as the data file writes it, every control character a blank.
TEST(CommandFiles, StringValuesAsTheDataFileWritesThem)
{
    // The blank that stands for a control character stays even at the end of a text: "a" with 0x1B
    // or 0x7F gives 'a ', although real blanks at the end of a missing value are dropped. Both
    // files must name the value this way to match the same data.
    TVariables v;
    v.Add("S", 2, 1, 4);
    v.Category("t\tb", "tab");
    v.Category("a\x1b", "escape");
    v.Missing("t\tb");
    v.Missing("a\x7f");
    const std::string sps = SpssCommandFileText(v.List(), "/d/s.dat");
    EXPECT_NE(sps.find("   S\r\n     't b'  'tab'\r\n     'a '  'escape'\r\n"), std::string::npos) << Lines(sps);
    EXPECT_NE(sps.find("  S  ('t b', 'a ')\r\n"), std::string::npos) << Lines(sps);
    const std::string sas = SasProgramText(v.List(), {"/d/", "s", "/d/s.dat", 4});
    EXPECT_NE(sas.find("  Value  $V1_F\r\n    't b'='tab'\r\n    'a '='escape'\r\n  ;\r\n"), std::string::npos)
        << Lines(sas);
}
