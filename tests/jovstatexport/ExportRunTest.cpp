// The export run over a writer that records its steps.
#include <gtest/gtest.h>

#include <memory>

#include "computing/ExcInfo.h"
#include "tests/jovstatexport/ExportTesting.h"

using Testing::TExportFixture;
using Testing::TRecordingWriter;
using Steps = std::vector<std::string>;

namespace {

// The number after N, S or D is the variable's place in the dataset, counted from 1. The last
// figure of an N step is 1 for system-missing; that of an S step is 1 for the fixed string "code"
// and 0 for the dynamic "note", empty texts included. A D step has no such figure and ends in an
// empty text where no date is set.
const Steps AllCases = {"Open", "Dict", "BeginData",
                        "Case", "N 1 3.5 0", "S 2 abc 1", "S 3 hello 0", "D 4 2009-03-07", "N 5 1 0", "EndCase",
                        "Case", "N 1 SYSMIS 1", "S 2  1", "S 3 tab\there 0", "D 4 ", "N 5 2 0", "EndCase",
                        "Case", "N 1 99 0", "S 2 x 1", "S 3  0", "D 4 ", "N 5 3 0", "EndCase",
                        "Case", "N 1 40 0", "S 2 abc 1", "S 3 a longer note 0", "D 4 ", "N 5 4 0", "EndCase",
                        "EndData", "Close"};

} // namespace

TEST(ExportRun, WalksEveryStepInOrderAndPassesTypedValues)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "");
    EXPECT_EQ(0, writer.Export());
    // System-missing arrives flagged, the user-missing 99 as an ordinary value.
    EXPECT_EQ(AllCases, writer.Steps);
    // Both counts are taken at the Dict step, before a case is written, so a writer can put them
    // into a header. They count what the selections let through.
    EXPECT_EQ(4, writer.CasesAtDictionary);
    EXPECT_EQ(5, writer.VariablesAtDictionary);
    EXPECT_TRUE(writer.HasRun());
}

TEST(ExportRun, DatasetWithoutCasesStillOpensWritesAndCloses)
{
    TExportFixture data;
    Testing::TScratchFolder folder;
    // The folder is declared before the dataset so that it is destroyed after it: the dataset's
    // file name lies inside.
    Jovstat::TDataset empty(FileUtils::TFileName(folder / "empty.jovs"), 1);
    empty.AddVariables({Jovstat::TNewVarInfo("a", Jovstat::TNewVarInfo::REAL)}, true);
    TRecordingWriter writer("out", &empty, 0, "", "");
    EXPECT_EQ(0, writer.Export());
    // BeginData and EndData still come as a pair, with no Case step between them.
    EXPECT_EQ((Steps{"Open", "Dict", "BeginData", "EndData", "Close"}), writer.Steps);
}

TEST(ExportRun, DatasetOfAnotherTypeGives30WithoutOutput)
{
    // The argument gives the fixture's dataset type 4. The run refuses it before Open, so there is
    // nothing to close and the list of steps stays empty.
    TExportFixture data(4);
    TRecordingWriter writer("out", &data.Dataset, 0, "", "");
    EXPECT_EQ(30, writer.Export());
    EXPECT_TRUE(writer.Steps.empty());
}

// The step that fails is itself recorded, and nothing follows it: no EndCase, EndData or Close
// clears up after an earlier failure. A writer must therefore cope with being dropped halfway
// through its steps.
TEST(ExportRun, FailingStepStopsTheRunWithItsCode)
{
    struct TCase {
        std::string Fail;
        Steps Expected;
    };
    // "N" fails at the first number handed over, the 3.5 of the first case. "Close" comes last, so
    // its failure shows in the result alone and the steps equal those of a full run.
    const TCase cases[] = {
        {"Open", {"Open"}},
        {"Dict", {"Open", "Dict"}},
        {"BeginData", {"Open", "Dict", "BeginData"}},
        {"Case", {"Open", "Dict", "BeginData", "Case"}},
        {"N", {"Open", "Dict", "BeginData", "Case", "N 1 3.5 0"}},
        {"Close", AllCases},
    };
    for (const TCase& c : cases) {
        TExportFixture data;
        TRecordingWriter writer("out", &data.Dataset, 0, "", "");
        writer.Fail = c.Fail;
        // The run has to hand this code back unchanged.
        writer.Code = 34;
        EXPECT_EQ(34, writer.Export()) << c.Fail;
        EXPECT_EQ(c.Expected, writer.Steps) << c.Fail;
    }
}

// A writer of fixed columns: a recorded text width lays them out.
class TColumnsWriter : public TRecordingWriter {
public:
    using TRecordingWriter::TRecordingWriter;

protected:
    bool KeepsRecordedTextWidths() const override { return true; }
};

// A writer whose file holds texts of 5 bytes.
class TFiveBytesWriter : public TRecordingWriter {
public:
    using TRecordingWriter::TRecordingWriter;

protected:
    // The limit caps the measured width and does not raise it: a longest value of 13 bytes gives
    // 5, while one of exactly 5 bytes fits and is not reported.
    std::int32_t GetTextLimit() const override { return 5; }
};

TEST(ExportRun, DynamicStringsAreCutToTheirWidthFixedOnesPassAsStored)
{
    TExportFixture data;
    data.Dataset.GetVariable("note").SetLabel("x");
    static_cast<Jovstat::TVariable&>(data.Dataset.GetVariable("note")).SetWidth(3);
    // Cases count from 0 here. The four bytes fill the width of "code" and must arrive whole,
    // while "note" is cut to 3: "hello" becomes "hel" and "a longer note" becomes "a l".
    data.Dataset.GetFixedStringVariable("code").SetValue(0, "abcd");
    TColumnsWriter writer("out", &data.Dataset, 0, "note code", "");
    EXPECT_EQ(0, writer.Export());
    // The selection names "note" first, yet "code" is handed over first: variables go out in the
    // order of the dataset, not of the selection text.
    EXPECT_EQ((Steps{"Open", "Dict", "BeginData", "Case", "S 2 abcd 1", "S 3 hel 0", "EndCase", "Case", "S 2  1",
                     "S 3 tab 0", "EndCase", "Case", "S 2 x 1", "S 3  0", "EndCase", "Case", "S 2 abc 1", "S 3 a l 0",
                     "EndCase", "EndData", "Close"}),
              writer.Steps);
    // Three of the four cases count as cut, since the empty text loses nothing. The longest is
    // given at its length before the cut.
    EXPECT_EQ("Texts longer than the file holds, cut:\n  note: 3 cases cut to 3 bytes, the longest 13 bytes\n",
              writer.GetLeftOut());
}

// Elsewhere the recorded width plays no part: an open answer is as wide as its longest value
// among the selected cases, up to what the file holds, and what that cuts is told.
TEST(ExportRun, OpenAnswersAreMeasuredUpToTheFormatsLimit)
{
    // A Recorded of 0 leaves the fixture's width alone.
    struct TCase {
        std::int32_t Recorded;
        std::string Cases;
        bool Limited;
        std::int32_t Width;
        std::string LeftOut;
    };
    // The notes are 5, 8, 0 and 13 bytes long in the order of w. So "w < 3" gives 8, and "w = 3",
    // which meets just the empty note, still gives a width of 1. With the limit of 5, the notes of
    // 8 and 13 bytes are the two cut.
    const std::vector<TCase> cases = {
        {0, "", false, 13, ""},
        {3, "", false, 13, ""},
        {3, "w < 3", false, 8, ""},
        {0, "w = 3", false, 1, ""},
        {3, "", true, 5, "Texts longer than the file holds, cut:\n  note: 2 cases cut to 5 bytes, the longest 13 bytes\n"},
        {0, "w = 1", true, 5, ""},
    };
    for (const TCase& c : cases) {
        TExportFixture data;
        if (c.Recorded > 0)
            static_cast<Jovstat::TVariable&>(data.Dataset.GetVariable("note")).SetWidth(c.Recorded);
        std::unique_ptr<TRecordingWriter> writer;
        if (c.Limited)
            writer = std::make_unique<TFiveBytesWriter>("out", &data.Dataset, 0, "note", c.Cases);
        else
            writer = std::make_unique<TRecordingWriter>("out", &data.Dataset, 0, "note", c.Cases);
        const std::string where = std::to_string(c.Recorded) + " " + c.Cases + " " + std::to_string(c.Limited);
        ASSERT_EQ(0, writer->Export()) << where;
        // MVariables counts from 0 and keeps the variables that are not selected, so "note" stays
        // at index 2 although it is the one variable written.
        EXPECT_EQ(c.Width, writer->MVariables[2].MWidth) << where;
        EXPECT_EQ(c.LeftOut, writer->GetLeftOut()) << where;
    }
}

TEST(ExportRun, RecodeStringsHandsCodesAsNumbers)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "code-note", "");
    // The switch has to be set before Export, which assigns the codes. They follow the sorted
    // order of the distinct texts, not the order of the cases: "hello" comes first in the data but
    // gets 2.
    writer.MRecodeStrings = true;
    EXPECT_EQ(0, writer.Export());
    // code: abc 1, x 2; the empty value has no code and is system-missing.
    // note: "a longer note" 1, hello 2, "tab\there" 3.
    EXPECT_EQ((Steps{"Open", "Dict", "BeginData", "Case", "N 2 1 0", "N 3 2 0", "EndCase", "Case", "N 2 SYSMIS 1",
                     "N 3 3 0", "EndCase", "Case", "N 2 2 0", "N 3 SYSMIS 1", "EndCase", "Case", "N 2 1 0", "N 3 1 0",
                     "EndCase", "EndData", "Close"}),
              writer.Steps);
    writer.SetCurrentVariable(2);
    EXPECT_TRUE(writer.GetCurrentVar().MAutoRecodeOn);
    // "abc" occurs twice and shares one code, and the empty value takes none, which leaves two
    // entries.
    EXPECT_EQ(2u, writer.GetCurrentVar().MRecode.Size());
}

TEST(ExportRun, TextLengthsCountSelectedCasesOnly)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "w >= 2");
    writer.MCountTextLengths = true;
    EXPECT_EQ(0, writer.Export());
    writer.SetCurrentVariable(3);
    // "tab\there" 8, "" 0, "a longer note" 13, each plus one.
    EXPECT_EQ(9 + 1 + 14, writer.GetCurrentVar().MTextLength);
    writer.SetCurrentVariable(4);
    // None of the three selected cases has a date, so each adds just its extra one. The date that
    // is set belongs to the case left out.
    EXPECT_EQ(1 + 1 + 1, writer.GetCurrentVar().MTextLength);
}

// A selection that no case meets is no error: the run returns 0 and takes the same steps as over a
// dataset without cases.
TEST(ExportRun, CaseSelectionThatNoCaseMeetsWritesNoCase)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "w > 100");
    EXPECT_EQ(0, writer.Export());
    EXPECT_EQ(0, writer.CasesAtDictionary);
    EXPECT_EQ((Steps{"Open", "Dict", "BeginData", "EndData", "Close"}), writer.Steps);
}

TEST(ExportRun, CaseSelectionLimitsCasesAndRanges)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "w", "w >= 3");
    EXPECT_EQ(0, writer.Export());
    EXPECT_EQ(2, writer.CasesAtDictionary);
    EXPECT_EQ(1, writer.VariablesAtDictionary);
    EXPECT_EQ((Steps{"Open", "Dict", "BeginData", "Case", "N 5 3 0", "EndCase", "Case", "N 5 4 0", "EndCase", "EndData",
                     "Close"}),
              writer.Steps);
    // The variable keeps its dataset position 5 though it is the sole one selected. Its range
    // comes from the selected cases, 3 to 4, where all cases would give 1 to 4.
    writer.SetCurrentVariable(5);
    EXPECT_EQ(3, writer.GetCurrentVar().MMin);
    EXPECT_EQ(4, writer.GetCurrentVar().MMax);
}

TEST(ExportRun, VariableSelectionTexts)
{
    struct TCase {
        std::string Text;
        std::set<std::string> Names;
        std::int32_t Code;
        std::string Message;
    };
    // Names match in any letter case and are kept with a capital first letter. A range may run
    // either way and takes in what lies between its ends. A comma or a blank separates names, but
    // a comma followed by a blank encloses an empty item and is refused. Blanks alone are refused
    // too, unlike the empty text, which selects every variable.
    const TCase cases[] = {
        {"age,w", {"Age", "W"}, 0, ""},
        {"age w", {"Age", "W"}, 0, ""},
        {"  AGE  ", {"Age"}, 0, ""},
        {"note-age", {"Age", "Code", "Note"}, 0, ""},
        {"age-note", {"Age", "Code", "Note"}, 0, ""},
        {"age, w", {}, 104, "Empty var.name sequence in variable selection"},
        {" \t ", {}, 1, "Empty variable selection"},
        {",", {}, 104, "Empty var.name sequence in variable selection"},
        {"age,nope", {}, 104, "Unknown variable name in variable selection syntax: 'nope'"},
        {"nope-age", {}, 104, "Unknown variable name in variable selection syntax: 'nope'"},
        {"age-nope", {}, 104, "Unknown variable name in variable selection syntax: 'nope'"},
        {"age-code-w", {}, 104, "Invalid syntax in variable selection"},
    };
    for (const TCase& c : cases) {
        TExportFixture data;
        try {
            TRecordingWriter writer("out", &data.Dataset, 0, c.Text, "");
            // Reached when the constructor did not throw; it fails the row if an error was
            // expected.
            EXPECT_EQ(0, c.Code) << c.Text;
            EXPECT_EQ(c.Names, writer.MSelectedNames) << c.Text;
        } catch (const ExcInfo& error) {
            EXPECT_EQ(c.Code, error.GetCode()) << c.Text;
            EXPECT_EQ(c.Message, error.GetMessage()) << c.Text;
        }
    }
}

// A caller selects computed variables itself: their items leave the text the parser reads,
// which then refuses exactly what it refused with them (an empty item stays one), and a text of
// computed variables alone leaves nothing; selected by name, they pass beside the text's.
TEST(ExportRun, ComputedVariablesLeaveTheSelectionTextAndAreSelectedByName)
{
    const std::vector<std::string> computed = {"Z", "twice"};
    // Only whole items are taken out, in any letter case. "age, z" keeps its comma because of the
    // empty item before the blank, so the parser still refuses it. "z-age" is a single item, a
    // range, and stays; "agez" merely contains the name.
    const struct {
        std::string Text;
        std::string Rest;
    } cases[] = {
        {"age", "age"},          {"age,z", "age"},   {"TWICE age Z", "age"}, {"z", ""},
        {"z twice", ""},         {"age, z", "age,"}, {",z", ","},            {"z-age", "z-age"},
        {" \t ", " \t "},        {"agez", "agez"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JovstatExport::SelectionWithoutNames(c.Text, computed), c.Rest) << c.Text;
    EXPECT_EQ(JovstatExport::SelectionWithoutNames("z", {}), "z");

    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "age", "");
    writer.SelectVariableName("twice");
    EXPECT_EQ((std::set<std::string>{"Age", "Twice"}), writer.MSelectedNames);
    // An empty text puts no names into the set, so selecting one by name narrows the export to it
    // instead of adding it to all the others.
    TRecordingWriter alone("out", &data.Dataset, 0, "", "");
    alone.SelectVariableName("Z");
    EXPECT_EQ(std::set<std::string>{"Z"}, alone.MSelectedNames);
}

TEST(ExportRun, CaseSelectionThatCannotBeReadThrowsFromTheConstructor)
{
    TExportFixture data;
    try {
        TRecordingWriter writer("out", &data.Dataset, 0, "", "nope > 1");
        FAIL() << "no exception";
    } catch (const ExcInfo& error) {
        // The selection is parsed on construction, so a bad one shows before any step runs. The
        // message has to name the unknown variable.
        EXPECT_NE(std::string::npos, error.GetMessage().find("nope")) << error.GetMessage();
    }
    try {
        TRecordingWriter writer("out", &data.Dataset, 0, "", "w > > 1");
        FAIL() << "no exception";
    } catch (const ExcInfo& error) {
        EXPECT_FALSE(error.GetMessage().empty());
    }
}

TEST(ExportRun, SetUpDescribesEveryVariable)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "");
    ASSERT_EQ(0, writer.Export());
    ASSERT_EQ(5, writer.GetVariableCount());
    const VarDesc& age = writer.MVariables[0];
    EXPECT_EQ("age", age.MName);
    EXPECT_EQ("Age in years", age.MLabel);
    EXPECT_EQ(VarDesc::TypeNumeric, age.MValueType);
    EXPECT_EQ('N', age.MFormatLetter);
    EXPECT_EQ(3.5, age.MMin);
    // The user-missing 99 counts towards the range; the system-missing case does not.
    EXPECT_EQ(99, age.MMax);
    EXPECT_EQ(1u, age.MMissing.NumericCount());
    EXPECT_TRUE(age.IsMissing(99.0));
    EXPECT_EQ(VarDesc::TypeString, writer.MVariables[1].MValueType);
    EXPECT_EQ(4, writer.MVariables[1].MWidth);
    EXPECT_EQ('A', writer.MVariables[1].MFormatLetter);
    EXPECT_EQ(VarDesc::TypeLongString, writer.MVariables[2].MValueType);
    // As wide as its longest value, "a longer note".
    EXPECT_EQ(13, writer.MVariables[2].MWidth);
    const VarDesc& when = writer.MVariables[3];
    EXPECT_EQ(VarDesc::TypeDate, when.MValueType);
    EXPECT_EQ(10, when.MWidth);
    // These bounds are fixed ones, not measured: the only date in the data is 2009-03-07.
    EXPECT_EQ(16010000, when.MMin);
    EXPECT_EQ(99991231, when.MMax);
}

TEST(ExportRun, GetNumberOfVariablesLeavesTheLastVariableCurrent)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "age", "");
    ASSERT_EQ(0, writer.Export());
    EXPECT_EQ(1, writer.GetNumberOfVariables());
    // Position 5 is the dataset's last variable, not the selected one. Code that needs a certain
    // variable after counting must call SetCurrentVariable again.
    EXPECT_EQ(5, writer.GetCurrent());
}
