// The study builder's source folders: what they become in the study, and what the builder
// refuses before it writes anything.
#include <filesystem>
#include <fstream>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/StudyFolder.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "tests/platform/FlockAsByteRange.h"
#include "xml/Element.h"

using Palvoro::TStudy;

namespace {

// Most tests start from this source, and the refusal cases edit it by text search, so its exact
// spelling matters: changing an attribute's order or spacing here breaks the From strings below.
// AGE has base 10 in UINT8, so its cells may run from 10 to 264 (codes 0 to 254), while its
// missing value 0 lies below the base and is still accepted, since it is not stored as a cell.
const char* const StudyXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<StudySource Version="1">
  <!-- a comment, which the study never sees -->
  <Sections>
    <ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
    <DocDesc>
      <Guide>
        Wrapped over
        two lines.
      </Guide>
    </DocDesc>
  </Sections>
  <Datasets>
    <Dataset ID="1" Name="persons" Cases="3" Data="persons.csv">
      <Variable ID="11" Name="AGE" Kind="numeric" DataType="UINT8" Base="10" Decimals="0" Measure="scale">
        <Label>Age in years</Label>
        <Label Lang="NO">Alder i år</Label>
        <Missing Type="INTERVAL" Low="97" High="99"/>
        <Missing Type="DISCRETE" Value="0"/>
      </Variable>
      <Variable ID="12" Name="NOTE" Kind="dynamic"/>
      <Variable ID="13" Name="CODE" Kind="fixed" Length="3" RecSegNo="1" StartPos="5" Width="3">
        <Missing Type="DISCRETE" Value="999"/>
      </Variable>
      <Variable ID="14" Name="MOVED" Kind="date"/>
    </Dataset>
  </Datasets>
</StudySource>
)";

const char* const PersonsCSV = "AGE,NOTE,CODE,MOVED\n"
                               "97,\"said \"\"no\"\", then\nyes\",A1,2009\n"
                               "34,,999,2009-01\n"
                               ",plain,,\n";

// Source and output live in two scratch folders, so a listing of Out shows just what a build left
// there. Each test gets its own fixture object and so starts without an output file.
class StudyFolderTest : public ::testing::Test {
protected:
    // Binary mode keeps line feeds and non-ASCII bytes as given. The stream is a temporary, so the
    // file is flushed and closed by the end of the statement, before a build reads it.
    void Write(const std::string& Name, const std::string& Text)
    {
        std::ofstream(Folder / Name, std::ios::binary) << Text;
    }

    // Changes the first occurrence of From and nothing after it. It returns void because ASSERT_NE
    // needs that; when From is absent the assertion leaves this function alone, and the caller
    // goes on with the unedited text in a test already marked as failed.
    void Replace(std::string& Text, const std::string& From, const std::string& To)
    {
        const std::size_t at = Text.find(From);
        ASSERT_NE(at, std::string::npos) << From;
        Text.replace(at, From.size(), To);
    }

    // The builder's message for the folder with one replacement in study.xml or the CSV file,
    // "built" when it builds.
    std::string Refusal(const std::string& In, const std::string& From, const std::string& To)
    {
        // Fresh copies on each call, and both files are written again below, so one case's edit
        // cannot leak into the next.
        std::string xml = StudyXML;
        std::string csv = PersonsCSV;
        // Anything other than "xml" selects the CSV text.
        Replace(In == "xml" ? xml : csv, From, To);
        Write("study.xml", xml);
        Write("persons.csv", csv);
        try {
            StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
        } catch (const StudyBuilder::EStudySourceError& error) {
            // A refusal must come before the output exists. This also means that no earlier call
            // in the same test may have built successfully, or its study would still be lying
            // there and fail this check.
            EXPECT_FALSE(std::filesystem::exists(Output)) << "written for: " << error.what();
            return error.what();
        }
        return "built";
    }

    Testing::TScratchFolder Folder;
    Testing::TScratchFolder Out;
    // Must stay below Out: members are initialised in the order of declaration, and this path is
    // made from Out.
    std::string Output = Out / "study.Palvoro";
};

// Follows each cell of the sample folder through the build and back out of the opened study.
// Variables are reached by their place in the dataset, counted over all kinds together: AGE 0,
// NOTE 1, CODE 2, MOVED 3.
TEST_F(StudyFolderTest, AFolderBecomesItsStudy)
{
    Write("study.xml", StudyXML);
    Write("persons.csv", PersonsCSV);
    StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
    // Fatal on purpose of order: the study is opened for reading below, which makes sense once
    // this outcome is "OK".
    ASSERT_EQ(Testing::OpenOutcome(Output), "OK");
    TStudy study(Output, true);
    Palvoro::TDataset& dataset = study.GetDatasetAtIndex(0);
    EXPECT_EQ(dataset.GetFileDescription().GetFileName(), "persons");
    // The XML comment is gone, and the line break and indentation inside Guide have shrunk to
    // single spaces.
    EXPECT_EQ(Testing::WriteElement(study.GetImpl()->GetDocumentDescription().GetImpl()->GetElement()),
              "<DocDesc><Guide>Wrapped over two lines.</Guide></DocDesc>");

    Palvoro::TNumericVar& age = dataset.GetImpl()->GetNumericVarAtIndex(0);
    EXPECT_EQ(age.GetLabel(), "Age in years");
    // With base 10 the cell 97 is held as code 87, and reading adds the base again.
    EXPECT_EQ(age.GetData(0), 97);
    // The third record starts with an empty cell, which becomes system-missing in a numeric
    // column.
    EXPECT_TRUE(Palvoro::IsSysMissing(age.GetData(2)));
    EXPECT_EQ(age.GetKindImpl()->GetBaseValue(), 10);
    // Minimum and maximum leave out the user-missing values.
    EXPECT_EQ(age.GetMin(), 34);
    // The column holds 97, 34 and system-missing. 97 falls in the missing interval 97 to 99, so 34
    // is the one value left and is both minimum and maximum.
    EXPECT_EQ(age.GetMax(), 34);
    // An interval takes two entries, the low bound at index 0 and the high bound at index 1, which
    // moves the discrete value 0 to index 2.
    EXPECT_EQ(age.GetMissing(0).Type, Palvoro::TMissing::INTERVAL);
    EXPECT_EQ(age.GetMissing(1).Value, 99);
    EXPECT_EQ(age.GetMissing(2).Type, Palvoro::TMissing::DISCRETE);
    // 98 is neither a bound nor a cell of the data, so this shows that the inside of the interval
    // counts as missing.
    EXPECT_TRUE(age.IsMissing(98));

    Palvoro::TDynamicStringVar& note = dataset.GetImpl()->GetDynamicStringVarAtIndex(1);
    // Inside quotes a doubled quote stands for one, and the comma and the line feed belong to the
    // text.
    EXPECT_EQ(note.GetData(0), "said \"no\", then\nyes");
    EXPECT_EQ(note.GetData(1), "");
    Palvoro::TFixedStringVar& code = dataset.GetImpl()->GetFixedStringVarAtIndex(2);
    EXPECT_EQ(code.GetData(0), "A1");
    EXPECT_TRUE(code.IsMissing("999"));
    EXPECT_EQ(code.GetStartPos(), 5);
    Palvoro::TDateVar& moved = dataset.GetImpl()->GetDateVarAtIndex(3);
    EXPECT_EQ(moved.GetData(1).ToString(), "2009-01");
    EXPECT_FALSE(moved.GetData(2).HasYear());
    // Dates may be partial. A bare year sorts before the same year with a month, so 2009 is the
    // minimum and 2009-01 the maximum; the empty third cell takes no part.
    EXPECT_EQ(moved.GetMin().ToString(), "2009");
    EXPECT_EQ(moved.GetMax().ToString(), "2009-01");

    // The language is switched after age was fetched, so the same variable reference has to give
    // the other label.
    study.SetActiveLang("NO");
    EXPECT_EQ(age.GetLabel(), "Alder i år");
}

// The builder holds each value as its column stores it and writes the columns as held: every
// data type reads back its values, system-missing ones among them, and the range leaves out
// the user-missing ones; a value a column cannot store is refused as it comes, a column short
// of its cases before anything is written.
TEST_F(StudyFolderTest, EveryDataTypeKeepsItsValuesAsItsColumnHoldsThem)
{
    // Values read back are compared with ==, system-missing ones among them, which works because
    // this value equals itself, as a NaN would not.
    const double dot = Palvoro::GetSysMissing();
    // One numeric column: its values by case, and the range expected once missing values are left
    // out. The values sit at the edges of each type. Type 3 with base -9 reaches -9 + 254 = 245,
    // and type 8 with base -5 reaches -5 + 2^48 - 2 = 281474976710649. Type 0 holds nothing but
    // system-missing, so its range is system-missing too.
    struct TColumn {
        std::uint8_t DataType;
        std::int64_t Base;
        std::vector<double> Values;
        double Min;
        double Max;
    };
    // Five cases: a UINT4 column ends in half a byte.
    const TColumn columns[] = {
        {2, -3, {-3, 11, dot, 0, 5}, -3, 11},
        {3, -9, {-9, 245, dot, 100, 7}, -9, 100}, // 245 is user-missing
        {4, 0, {0, 65534, 1, 2, 3}, 0, 65534},
        {5, 0, {16777214, 7, dot, dot, dot}, 7, 16777214},
        {6, 1000, {1000, 1000 + 4294967294.0, dot, 1001, 1002}, 1000, 1000 + 4294967294.0},
        {7, 0, {1099511627774.0, 0, 1, 2, 3}, 0, 1099511627774.0},
        {8, -5, {-5, 281474976710649.0, dot, 0, 1}, -5, 281474976710649.0},
        {9, 0, {-9007199254740992.0, 9007199254740992.0, dot, 0, -1}, -9007199254740992.0, 9007199254740992.0},
        {10, 0, {-0.5, 1e300, dot, -1e-300, 2.25}, -0.5, 1e300},
        {0, 0, {dot, dot, dot, dot, dot}, dot, dot},
    };
    // The folder is filled in memory, so no XML or CSV is parsed and the values reach the columns
    // through the Append methods alone.
    StudyBuilder::TStudyFolder folder;
    folder.Datasets.resize(1);
    StudyBuilder::TFolderDataset& dataset = folder.Datasets[0];
    dataset.ID = 1;
    dataset.Name = "types";
    dataset.Cases = 5;
    dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
    dataset.FileDescription->AddElement("FileName", "types");
    // One counter runs on through all the kinds below, which keeps the IDs distinct within the
    // dataset.
    std::int32_t id = 1;
    for (const TColumn& column : columns) {
        StudyBuilder::TFolderVariable var;
        var.ID = id;
        var.Name = "N" + std::to_string(id++);
        var.DataType = column.DataType;
        // Type and base have to be set before the first AppendNumber, because each value is
        // checked and turned into its stored form as it arrives.
        var.Base = column.Base;
        // 245 is the highest value this column can hold, and declaring it missing brings the
        // expected maximum down to 100.
        if (column.DataType == 3)
            var.Missing.push_back(StudyBuilder::TFolderMissing{1, 245, 0, ""});
        for (const double value : column.Values)
            var.AppendNumber(value);
        dataset.Variables.push_back(std::move(var));
    }
    StudyBuilder::TFolderVariable fixed;
    fixed.ID = id++;
    fixed.Name = "F";
    fixed.Kind = 1;
    // Set before any text is appended, since the length is checked on each AppendText.
    fixed.Length = 3;
    // Empty texts count as values as well; without them the column would be short of its five
    // cases.
    for (const char* text : {"", "ab", "abc", "", "x"})
        fixed.AppendText(text);
    dataset.Variables.push_back(std::move(fixed));
    StudyBuilder::TFolderVariable date;
    date.ID = id++;
    date.Name = "D";
    date.Kind = 3;
    // -1 leaves a part of the date unset, and three of them give a date without a year, which is
    // how a missing date is held. The std::tuple in the first element fixes the type, so the
    // others can be plain braces.
    for (const auto& [year, month, day] : {std::tuple{2009, -1, -1}, {-1, -1, -1}, {2001, 2, -1}, {2020, 2, 29}, {-1, -1, -1}}) {
        Utils::TDate value;
        if (year > 0)
            value.SetYear(year);
        if (month > 0)
            value.SetMonth(month);
        if (day > 0)
            value.SetDay(day);
        date.AppendDate(value);
    }
    dataset.Variables.push_back(std::move(date));
    // Texts held one after another in blocks: one longer than any block stands in its own.
    const std::string wide(std::size_t(5) << 19, 'w');
    // The long text is 5 * 2^19 bytes, or 2.5 MiB. Short and empty texts stand on both sides of
    // it, so a wrong position after the long one would show in the cases that follow.
    const std::string notes[] = {"", "a", wide, "", "\xc3\xb8re"};
    StudyBuilder::TFolderVariable dynamic;
    dynamic.ID = id++;
    dynamic.Name = "T";
    dynamic.Kind = 2;
    for (const std::string& note : notes)
        dynamic.AppendText(note);
    dataset.Variables.push_back(std::move(dynamic));
    StudyBuilder::BuildStudyFromFolder(folder, Output);

    ASSERT_EQ(Testing::OpenOutcome(Output), "OK");
    TStudy study(Output, true);
    PalvoroImpl::TDatasetImpl& built = *study.GetDatasetAtIndex(0).GetImpl();
    // The numeric columns were added first and in this order, so v is also the variable's index.
    // The ten of them are followed by the fixed string at 10, the date at 11 and the dynamic
    // string at 12.
    for (std::size_t v = 0; v < std::size(columns); ++v) {
        const TColumn& column = columns[v];
        SCOPED_TRACE("data type " + std::to_string(column.DataType));
        Palvoro::TNumericVar& numeric = built.GetNumericVarAtIndex(static_cast<int>(v));
        EXPECT_EQ(numeric.GetDataType(), column.DataType);
        for (std::int32_t c = 0; c < 5; ++c)
            EXPECT_EQ(numeric.GetData(c), column.Values[static_cast<std::size_t>(c)]) << "case " << c;
        EXPECT_EQ(numeric.GetMin(), column.Min);
        EXPECT_EQ(numeric.GetMax(), column.Max);
    }
    Palvoro::TFixedStringVar& texts = built.GetFixedStringVarAtIndex(static_cast<int>(std::size(columns)));
    EXPECT_EQ(texts.GetData(0), "");
    EXPECT_EQ(texts.GetData(2), "abc");
    EXPECT_EQ(texts.GetData(4), "x");
    Palvoro::TDateVar& dates = built.GetDateVarAtIndex(static_cast<int>(std::size(columns)) + 1);
    EXPECT_EQ(dates.GetData(0).ToString(), "2009");
    EXPECT_FALSE(dates.GetData(1).HasYear());
    EXPECT_EQ(dates.GetData(3).ToString(), "2020-02-29");
    // Dates without a year stay out of the range, and among 2009, 2001-02 and 2020-02-29 the
    // partial date 2001-02 comes first.
    EXPECT_EQ(dates.GetMin().ToString(), "2001-02");
    EXPECT_EQ(dates.GetMax().ToString(), "2020-02-29");
    Palvoro::TDynamicStringVar& held = built.GetDynamicStringVarAtIndex(static_cast<int>(std::size(columns)) + 2);
    // Compared inside EXPECT_TRUE, so a mismatch reports the case number and not two texts of 2.5
    // MiB.
    for (std::int32_t c = 0; c < 5; ++c)
        EXPECT_TRUE(held.GetData(c) == notes[c]) << "case " << c;

    // A single value offered to a single variable. Text decides the call: when it is null, Number
    // goes to AppendNumber, otherwise Text goes to AppendText.
    struct TRefusal {
        std::uint8_t Kind;
        std::uint8_t DataType;
        double Number;
        const char* Text;
        const char* Message;
    };
    // The messages are matched as parts of the real ones. 9.3e18 lies beyond 2^63, about 9.22e18,
    // so it has no 64-bit integer; NaN is refused even by type 10, which takes fractions and
    // 1e300.
    const TRefusal refusals[] = {
        {0, 3, 255, nullptr, "255 cannot be stored in data type 3"}, // the reserved code
        {0, 3, -1, nullptr, "-1 cannot be stored in data type 3"},
        {0, 3, 1.5, nullptr, "1.5 cannot be stored"},
        {0, 9, 9.3e18, nullptr, "cannot be stored in data type 9"},
        {0, 10, std::nan(""), nullptr, "cannot be stored in data type 10"},
        {0, 1, 1, nullptr, "cannot be stored in data type 1"},
        {0, 0, 1, nullptr, "1 cannot be stored in data type 0"},
        {1, 0, 0, "abc", "a value longer than 2 bytes"},
        {1, 0, 1, nullptr, "a number for a variable that is not numeric"},
        {3, 0, 1, nullptr, "a number for a variable that is not numeric"},
        {0, 3, 0, "a", "a text for a variable that is neither"},
    };
    for (const TRefusal& r : refusals) {
        StudyBuilder::TFolderVariable var;
        var.Name = "V";
        var.Kind = r.Kind;
        var.DataType = r.DataType;
        // Matters for the fixed-string row, where "abc" is one byte too long; the other rows are
        // refused for different reasons.
        var.Length = 2;
        try {
            if (r.Text)
                var.AppendText(r.Text);
            else
                var.AppendNumber(r.Number);
            // Reached when nothing was thrown. ADD_FAILURE records the failure without throwing,
            // so the handler below does not run for it.
            ADD_FAILURE() << "held: " << r.Message;
        } catch (const StudyBuilder::EStudySourceError& error) {
            EXPECT_NE(std::string(error.what()).find(r.Message), std::string::npos) << error.what();
        }
    }
    // A column short of its cases is refused before the output is touched.
    std::filesystem::remove(Output);
    // Keeps N1 alone and empties it. Column and ValueCount describe the same values and must be
    // reset together, after which the one number appended leaves the column four short of Cases.
    folder.Datasets[0].Variables.resize(1);
    folder.Datasets[0].Variables[0].Column.clear();
    folder.Datasets[0].Variables[0].ValueCount = 0;
    folder.Datasets[0].Variables[0].AppendNumber(1);
    try {
        StudyBuilder::BuildStudyFromFolder(folder, Output);
        ADD_FAILURE() << "built";
    } catch (const StudyBuilder::EStudySourceError& error) {
        EXPECT_NE(std::string(error.what()).find("N1 holds 1 values where Cases is 5"), std::string::npos) << error.what();
    }
    // Means something because the study built earlier in this test was removed before the second
    // build.
    EXPECT_FALSE(std::filesystem::exists(Output));
}

// The model holds fixed strings in the ANSI code page; stored as their UTF-8 bytes, "æø" showed
// as "Ã¦Ã¸" in every export and the missing value "é" never matched its data.
TEST_F(StudyFolderTest, FixedStringsAndTheirMissingValuesAreStoredInTheAnsiCodePage)
{
    // Builds a two-case study whose first cell is Cell and whose second is "é", the same text as
    // the declared missing value. The result is "built" or the refusal's message, so one call
    // serves both outcomes.
    auto build = [this](const std::string& Cell) {
        Write("study.xml", "<StudySource Version=\"1\"><Sections/><Datasets>"
                           "<Dataset ID=\"1\" Name=\"d\" Cases=\"2\" Data=\"d.csv\">"
                           "<Variable ID=\"1\" Name=\"S\" Kind=\"fixed\" Length=\"3\">"
                           "<Missing Type=\"DISCRETE\" Value=\"\xc3\xa9\"/></Variable>"
                           "</Dataset></Datasets></StudySource>");
        Write("d.csv", "S\n" + Cell + "\n\xc3\xa9\n");
        try {
            StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
        } catch (const StudyBuilder::EStudySourceError& error) {
            return std::string(error.what());
        }
        return std::string("built");
    };
    // Three letters that take six bytes in UTF-8 but three in the code page. That they fit Length
    // 3 shows that the length is measured after the conversion.
    ASSERT_EQ(build("\xc3\xa6\xc3\xb8\xc3\xa5"), "built");
    {
        // The inner block closes the study before the builds that follow use the same output path.
        TStudy study(Output, true);
        Palvoro::TFixedStringVar& s = study.GetDatasetAtIndex(0).GetImpl()->GetFixedStringVarAtIndex(0);
        EXPECT_EQ(s.GetData(0), "\xe6\xf8\xe5");
        EXPECT_EQ(s.GetMissing(0).Text, "\xe9");
        // Holds because the cell and the missing value went through the same conversion and are
        // both the single byte E9.
        EXPECT_TRUE(s.IsMissing(s.GetData(1)));
    }
    // A fourth letter makes four bytes in the code page, one more than Length allows.
    EXPECT_NE(build("\xc3\xa6\xc3\xb8\xc3\xa5x").find("is longer than 3 bytes"), std::string::npos);
    // A character the code page lacks would come out as '?'.
    EXPECT_NE(build("\xc4\x80").find("holds a character the ANSI code page lacks"), std::string::npos);
}

TEST_F(StudyFolderTest, TheBuilderRefusesWhatTheFormatDoesNotAllowAndWritesNothing)
{
    // To is a std::string because some replacements are put together at run time, such as the ID
    // of 64 letters, one over the limit of 63.
    struct TCase {
        const char* In;
        const char* From;
        std::string To;
        const char* Message;
    };
    const TCase cases[] = {
        {"xml", "Version=\"1\"", "Version=\"2\"", "is not version 1"},
        {"xml", "<DocDesc>", "<Codebook/><DocDesc>", "Sections holds Codebook"},
        {"xml", "ID=\"12\" Name=\"NOTE\"", "ID=\"11\" Name=\"NOTE\"", "two variables have ID=11"},
        {"xml", "Name=\"NOTE\" Kind", "Name=\"age\" Kind", "two variables are named age"},
        {"xml", "Name=\"NOTE\" Kind", "Name=\"1NOTE\" Kind", "Variable ID=12: The variable name '1NOTE' is not valid."},
        {"xml", "Kind=\"dynamic\"", "Kind=\"dynamic\" Length=\"3\"", "Variable ID=12: the attribute Length belongs"},
        {"xml", "Kind=\"dynamic\"", "Kind=\"dynamic\" Colour=\"red\"", "Variable ID=12: unknown attribute Colour"},
        {"xml", "Kind=\"date\"", "", "Variable ID=14: the attribute Kind is missing"},
        {"xml", "Cases=\"3\"", "Cases=\"4\"", "persons.csv: 3 rows where Cases is 4"},
        {"xml", "DataType=\"UINT8\"", "DataType=\"COMPRESSED\"", "no data type the library can read"},
        {"xml", "<Missing Type=\"DISCRETE\" Value=\"0\"/>", "<Missing Type=\"DISCRETE\" Value=\"0\"/><Label>x</Label>",
         "Label stands where it may not"},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" File=\"persons.csv\"/>"
                               "<Data ID=\"A\" File=\"persons.csv\"/></ProgramSpecificData>",
         "two Data elements have ID=\"A\""},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" File=\"../persons.csv\"/></ProgramSpecificData>",
         "Data File=\"../persons.csv\" is no file name of the folder"},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" File=\"missing.xml\"/></ProgramSpecificData>",
         "missing.xml: cannot be read"},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"" + std::string(64, 'X') +
                               "\" File=\"persons.csv\"/></ProgramSpecificData>",
         "is not 1 to 63 bytes long"},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" Version=\"-1\" File=\"persons.csv\"/></ProgramSpecificData>",
         "Version=\"-1\" is no whole number from 0 to 2147483647"},
        {"xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" Size=\"1\" File=\"persons.csv\"/></ProgramSpecificData>",
         "Data: unknown attribute Size"},
        {"xml", "<Datasets>", "<ProgramSpecificData/><Datasets>", "then Datasets, then ProgramSpecificData may stand"},
        {"csv", "AGE,NOTE", "AGE,NOTES", "persons.csv line 1 column 2: \"NOTES\" where the variable NOTE stands"},
        {"csv", "34,,999", "34,999", "persons.csv line 4: 3 fields where there are 4 variables"},
        {"csv", "34,,", "9,,", "line 4 column 1 (AGE): \"9\" gives a code outside 0 to 254 above the base value 10"},
        {"csv", "2009-01", "2009-02-30", "line 4 column 4 (MOVED): \"2009-02-30\" is no date"},
        {"csv", ",plain,,", "x,plain,,", "line 5 column 1 (AGE): \"x\" is no whole number"},
        {"csv", "A1", "A1234", "line 2 column 3 (CODE): \"A1234\" is longer than 3 bytes"},
        {"csv", "plain,,\n", "plain,,", "the last line does not end with a line feed"},
        {"csv", "plain,,\n", "plain,,\n,,,\n", "persons.csv line 6: a row more than Cases, which is 3"},
        {"csv", "plain,,\n", "plain,,\n\n", "persons.csv line 6: a row more than Cases, which is 3"},
        {"csv", "AGE,", "\xEF\xBB\xBF" "AGE,", "persons.csv: starts with a byte-order mark"},
    };
    for (const TCase& c : cases) {
        // When a case is not refused, message is "built", the search fails, and the output shows
        // which replacement got through.
        const std::string message = Refusal(c.In, c.From, c.To);
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.From << " -> " << c.To << ": " << message;
    }
    // A folder, whose read the system refuses, is said as such, not taken for an empty file.
    std::filesystem::create_directory(Folder / "sub");
    // The edited XML names the directory just made as a data file; Refusal writes its two files
    // beside it and leaves it in place.
    const std::string cut = Refusal(
        "xml", "</Datasets>", "</Datasets><ProgramSpecificData><Data ID=\"A\" File=\"sub\"/></ProgramSpecificData>");
    EXPECT_NE(cut.find("sub: is a folder"), std::string::npos) << cut;
}

// A data file is read row by row whatever its size, and refused at its first row past Cases:
// what follows (here a hole of 300 MiB that reads as zero bytes, the stand-in for any padding)
// is never read, and a short file is counted whole.
TEST_F(StudyFolderTest, ADataFileOfAnySizeIsReadInTurnAndRefusedAtItsFirstRowPastCases)
{
    Write("study.xml", StudyXML);
    Write("persons.csv", std::string(PersonsCSV) + "\n");
    const std::filesystem::path csv = Folder / "persons.csv";
    // Lengthens the file by 300 * 2^20 = 314572800 bytes, which read as zeros. They come after the
    // surplus row, so the refusal has to be reached before them.
    std::filesystem::resize_file(csv, std::filesystem::file_size(csv) + (std::uintmax_t(300) << 20));
    try {
        StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
        ADD_FAILURE() << "built";
    } catch (const StudyBuilder::EStudySourceError& error) {
        EXPECT_NE(std::string(error.what()).find("persons.csv line 6: a row more than Cases, which is 3"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(Output));
}

// Counts the format's fixed-width fields cannot hold are refused before anything is written; a
// build that fails later leaves the older output as it was, and nothing beside it.
TEST_F(StudyFolderTest, CountsTheFormatCannotHoldAndFailedBuildsKeepTheOlderOutput)
{
    // Checks the content and the listing of the folder together, so a changed output and an
    // unfinished file left beside it would both be noticed.
    const auto onlyTheOlderOutput = [this] {
        EXPECT_EQ(Testing::ReadWholeFile(Output), "older study");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Out / ""))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"study.Palvoro"});
    };
    Testing::WriteWholeFile(Output, "older study");
    {
        StudyBuilder::TStudyFolder folder;
        // One more than 65535, the largest number of datasets a study can hold.
        folder.Datasets.resize(65536);
        // Distinct IDs from 1 to 65536 keep a complaint about duplicate IDs from taking the place
        // of the one about the count.
        for (std::size_t i = 0; i < folder.Datasets.size(); ++i)
            folder.Datasets[i].ID = static_cast<std::int32_t>(i) + 1;
        try {
            StudyBuilder::BuildStudyFromFolder(folder, Output);
            ADD_FAILURE() << "built";
        } catch (const StudyBuilder::EStudySourceError& error) {
            EXPECT_NE(std::string(error.what()).find("65536 datasets, where a study holds at most 65535"),
                      std::string::npos) << error.what();
        }
        onlyTheOlderOutput();
    }
    {
        // The same count handed straight to BuildStudy, which has to refuse it too without help
        // from the folder layer.
        StudyBuilder::TStudySource source;
        source.Datasets.resize(65536);
        EXPECT_THROW(StudyBuilder::BuildStudy(source, Output), StudyBuilder::EStudySourceError);
        onlyTheOlderOutput();
    }
    {
        StudyBuilder::TStudyFolder folder;
        folder.Datasets.resize(1);
        folder.Datasets[0].ID = 1;
        // 300000000 cases of 8 bytes make 2400000000 bytes, above the 2147483647 a column may
        // hold. No value is appended, so nothing of that size is allocated, and the expected
        // message shows that the size is judged before the number of values held.
        folder.Datasets[0].Cases = 300000000;
        StudyBuilder::TFolderVariable var;
        var.ID = 1;
        var.Name = "WIDE";
        var.Kind = 0;
        var.DataType = 9; // 8 bytes a value
        folder.Datasets[0].Variables.push_back(std::move(var));
        try {
            StudyBuilder::BuildStudyFromFolder(folder, Output);
            ADD_FAILURE() << "built";
        } catch (const StudyBuilder::EStudySourceError& error) {
            EXPECT_NE(std::string(error.what()).find("where a column holds at most 2147483647"), std::string::npos)
                << error.what();
        }
        onlyTheOlderOutput();
    }
    // A full disk halfway: the older output stays, the unfinished file goes.
    Write("study.xml", StudyXML);
    Write("persons.csv", PersonsCSV);
    // 500 bytes are too few for the study, so writing fails after it has begun. The scenario
    // answers with a complaint, which is empty when all is well.
    Testing::RunWithFileSizeLimit(500, [&]() -> std::string {
        try {
            StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
            return "built under the limit";
        } catch (const StudyBuilder::EStudySourceError&) {
        }
        onlyTheOlderOutput();
        // The expectations in onlyTheOlderOutput record failures but return nothing, so they are
        // turned into a complaint here. HasFailure covers the whole test, so an earlier failure is
        // reported by this line as well.
        return ::testing::Test::HasFailure() ? "the older output changed" : "";
    });
    // Looks again once the limited run is over, before the last build replaces the older file.
    onlyTheOlderOutput();
    // And a build that succeeds replaces it.
    StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
    EXPECT_NE(Testing::ReadWholeFile(Output), "older study");
}

// On a folder whose file system carries out flock as a byte-range lock, of the open file (NFS)
// or of the process, meeting the process's own locks of the same open file (SMB), the study
// library writes the content through the hidden file's one open file, whose lock the builder
// holds and no second lock is taken of: a second open of it by its name, or a second lock, would
// meet that lock and fail. A second build replaces the first.
TEST_F(StudyFolderTest, AFolderIsBuiltWhereFlockIsAByteRangeLock)
{
    Write("study.xml", StudyXML);
    Write("persons.csv", PersonsCSV);
    for (const Testing::TFlockKind kind : {Testing::TFlockKind::OpenFile, Testing::TFlockKind::Process})
        for (int run = 0; run < 2; ++run) {
            // Two builds for each kind of lock: the first creates the output, except that the
            // second kind already finds one from the kind before, and the second replaces it.
            SCOPED_TRACE(std::string(Testing::FlockKindName(kind)) + ", build " + std::to_string(run + 1));
            // A shared switch, set for the build alone. Any std::exception is caught and kept as
            // text, so the switch is put back to Local before the outcome is checked and the study
            // is opened.
            Testing::FlockKind = kind;
            std::string failure;
            try {
                StudyBuilder::BuildStudyFromFolder(Folder / "", "", Output);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            Testing::FlockKind = Testing::TFlockKind::Local;
            EXPECT_EQ(failure, "");
            EXPECT_EQ(Testing::OpenOutcome(Output), "OK");
            // One entry is the study itself; the hidden file that the content was written through
            // must be gone.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out / ""), std::filesystem::directory_iterator()),
                      1);
        }
}

// Each parsed row is a pair of the line it starts on and its fields.
TEST(StudyFolderCSVTest, QuotedFieldsSpanLinesAndRowsRememberWhereTheyStart)
{
    const auto rows = StudyBuilder::ParseCSV("a,b\n\"x\ny\",\"\"\n,\"q\"\"\"\n", "f.csv");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].first, 2);
    EXPECT_EQ(rows[1].second, (std::vector<std::string>{"x\ny", ""}));
    EXPECT_EQ(rows[2].first, 4);
    // An unquoted empty field gives the same empty text as the quoted one above, and of the three
    // closing quotes the first two stand for one quote in the text.
    EXPECT_EQ(rows[2].second, (std::vector<std::string>{"", "q\""}));
    // The quote is still open at the end of the text.
    EXPECT_THROW(StudyBuilder::ParseCSV("\"open\n", "f.csv"), StudyBuilder::EStudySourceError);
    // A quote may not turn up in the middle of a field that did not start with one.
    EXPECT_THROW(StudyBuilder::ParseCSV("a\"b\n", "f.csv"), StudyBuilder::EStudySourceError);
    // The literal is split so that the letter a, itself a hex digit, does not become part of the
    // escape before it.
    EXPECT_THROW(StudyBuilder::ParseCSV("\xEF\xBB\xBF" "a\n", "f.csv"), StudyBuilder::EStudySourceError);
}

} // namespace
