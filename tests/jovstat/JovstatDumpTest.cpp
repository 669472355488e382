// The dump tool prints a file's header, directory, records, cube groups, notes, values and
// elements as its --help says, and never changes the file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "fuzz/JovstatSeeds.h"
#include "jovstat-dump/JovstatDump.h"
#include "jovstat/Descriptions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/jovstat/DatasetTesting.h"

namespace {

// Runs the tool through the shell and returns what it prints, with its exit code in Status.
// Arguments must be ready for the shell, with options and path separated by spaces.
std::string RunDump(const std::string& Arguments, int& Status)
{
    // Error output is joined to standard output, so the tests see both in one text.
    const std::string command = std::string(PALVORO_JOVSTAT_DUMP) + " " + Arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    // A short read does not end the loop, only one of zero bytes does. The chunk has no
    // terminating null, so its length is passed on.
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), n);
    // pclose waits for the tool to end, so it comes after all output has been read; closing the
    // pipe earlier could cut the tool off while it still writes.
    Status = WEXITSTATUS(::pclose(pipe));
    return output;
}

// Matches a whole line: "value 0 1 2" is not found in "value 0 1 25".
bool HasLine(const std::string& Output, const std::string& Line)
{
    // The added line break lets the first line of the output match like any other.
    return ("\n" + Output).find("\n" + Line + "\n") != std::string::npos;
}

// For lines whose end the test leaves open, such as sizes or dates; the start is still tied to the
// beginning of a line.
bool HasLineStarting(const std::string& Output, const std::string& Start)
{
    return ("\n" + Output).find("\n" + Start) != std::string::npos;
}

} // namespace

TEST(JovstatDump, GroupsAndKindsPrintWhatTheVariablesAndGroupsHold)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "groups.jovs";
    Fuzzing::WriteSampleDataset(name, 2);
    int status = -1;
    const std::string out = RunDump("--groups " + name, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(HasLine(out, "groupdef id=Outer type=subject vars=Byte,Word subgroups=VG1 usage=1")) << out;
    EXPECT_TRUE(HasLine(out, "grouplabel Outer Numbers")) << out;
    // VG1 names itself among its subgroups. The subgroups are printed as names, so such a loop
    // does not keep the tool from ending.
    EXPECT_TRUE(HasLine(out, "groupdef id=VG1 type=grid vars=Real subgroups=VG1 usage=2")) << out;
    EXPECT_TRUE(HasLine(out, "group Outer")) << out;
    EXPECT_TRUE(HasLine(out, "pvgroup 0 vars=N,Pct Counts")) << out;
    // The sample has no jackknife weight: the key is still printed, with nothing after it.
    EXPECT_TRUE(HasLine(out, "datasetinfo map=Int zone=Byte rep=Word weight= needsupdate=false")) << out;
    const std::string vars = RunDump("--vars " + name, status);
    EXPECT_TRUE(HasLine(vars, "kind index=4 numeric min=SYSMISS max=SYSMISS decimals=2147483647 implicit=0 base=0 "
                              "level=1 missing=2:0,2:SYSMISS,0:SYSMISS"))
        << vars;
    // Only the start is compared, up to the level; the missing values of this variable are left
    // open.
    EXPECT_TRUE(HasLineStarting(vars, "kind index=2 numeric min=SYSMISS max=SYSMISS decimals=2147483647 implicit=0 "
                                      "base=-100 level=1 "))
        << vars;
    EXPECT_TRUE(HasLine(vars, "kind index=5 fixed length=5 asciionly=1 missing=1:c0,0:,0:")) << vars;
    EXPECT_TRUE(HasLine(vars, "kind index=6 dynamic")) << vars;
    EXPECT_TRUE(HasLineStarting(vars, "kind index=7 date min=- max=-")) << vars;
    // The help text has to describe the line kinds that the tool prints, so a new kind needs a
    // change there too.
    const std::string help = RunDump("--help", status);
    EXPECT_NE(help.find("groupdef id="), std::string::npos);
}

TEST(JovstatDump, VarsPrintTheWeightsOfEachVariableAndOfTheDataset)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "weights.jovs";
    {
        Jovstat::TDataset dataset(name, 1);
        dataset.AddVariables({Jovstat::TNewVarInfo("Y", Jovstat::TNewVarInfo::REAL),
                              Jovstat::TNewVarInfo("Wa", Jovstat::TNewVarInfo::REAL),
                              Jovstat::TNewVarInfo("Wb", Jovstat::TNewVarInfo::REAL)},
                             true);
        // Wa is named here and again for the dataset, Wb only here, which gives the three
        // variables different counts below.
        dataset.GetVariable("Y").SetWeightVariables({"Wa", "Wb"});
        dataset.SetWeightVariables({"Wa"});
        ASSERT_TRUE(dataset.Save());
    }
    int status = -1;
    const std::string out = RunDump("--vars " + name, status);
    EXPECT_EQ(status, 0) << out;
    // The part that is the same for all three variables, none of which had these settings changed.
    const std::string plain = " valuewidth=40 labelwidth=90 timedimension=false geographical=false rounding=0 "
                              "cellmarkingdoc=\"\" cellmarkingdata=\"\" ";
    // The last number counts the uses as a weight: Y has none, Wa has two, from Y and from the
    // dataset, and Wb has one, from Y.
    EXPECT_TRUE(HasLine(out, "extvarinfo index=0" + plain + "weights=\"Wa Wb\" usedasweight=0")) << out;
    EXPECT_TRUE(HasLine(out, "extvarinfo index=1" + plain + "weights=\"\" usedasweight=2")) << out;
    EXPECT_TRUE(HasLine(out, "extvarinfo index=2" + plain + "weights=\"\" usedasweight=1")) << out;
    EXPECT_TRUE(HasLine(out, "datasetweights vars=Wa")) << out;
    EXPECT_NE(RunDump("--help", status).find("datasetweights vars="), std::string::npos);
}

TEST(JovstatDump, PrintsEveryPartOfTheSampleDataset)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "sample.jovs";
    Fuzzing::WriteSampleDataset(name, 4);
    // Taken before the tool runs and compared after it, to show that dumping leaves every byte as
    // it was.
    const std::string before = Testing::ReadWholeFile(name);
    int status = -1;
    const std::string out = RunDump("--values --elements --vars " + name, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(HasLine(out, "open ok")) << out;
    EXPECT_TRUE(HasLineStarting(out, "header length=66 version=200702 reader=200401 reader4=200401 type=1 status=0 "
                                     "variables=11 cases=4 capacity=4 recordsize=130"))
        << out;
    EXPECT_TRUE(HasLineStarting(out, "block 0 ")) << out;
    EXPECT_TRUE(HasLineStarting(out, "var 0 Half class=1 mode=0 base=1 ")) << out;
    EXPECT_TRUE(HasLine(out, "label 0 Half-byte values")) << out;
    EXPECT_TRUE(HasLine(out, "cube 0 Cube doc=8 data=9")) << out;
    EXPECT_TRUE(HasLine(out, "cube 1 Pct doc=8 data=10")) << out;
    EXPECT_TRUE(HasLine(out, "note 0 Small cells are suppressed.")) << out;
    EXPECT_TRUE(HasLine(out, "dimension 0 BYTE 1")) << out;
    EXPECT_TRUE(HasLine(out, "measure 0 N")) << out;
    // A value line gives the variable, the case and the value, so this is variable 0 in case 0,
    // which is missing.
    EXPECT_TRUE(HasLine(out, "value 0 0 SYSMISS")) << out;
    EXPECT_TRUE(HasLine(out, "value 0 1 2")) << out;
    // Seventeen significant digits are enough to get the same double back from the text.
    EXPECT_TRUE(HasLine(out, "value 4 1 0.33333333333333331")) << out;
    EXPECT_TRUE(HasLine(out, "value 6 0 text of case 0")) << out;
    // An empty text still gets its line, which ends in the space after the case number.
    EXPECT_TRUE(HasLine(out, "value 6 1 ")) << out;
    EXPECT_TRUE(HasLine(out, "value 7 1 2001-02-02")) << out;
    EXPECT_TRUE(HasLine(out, "element 5.doc <VarDoc><LitQuest>Which code?</LitQuest><Text>Codes of the cases</Text>"
                             "<EmbargoDate y=\"2030\"/><Notes><ExtLink URI=\"notes.html\"/>Checked twice</Notes></VarDoc>"))
        << out;
    // In the element above the link comes before the text; this line puts the text first and the
    // link's address after an arrow.
    EXPECT_TRUE(HasLine(out, "vardoc index=5 Notes=\"Checked twice -> notes.html\"")) << out;
    EXPECT_TRUE(HasLine(out, "category index=1 position=1 value=\"2\" label=\"\" text=\"Below one\" parent=\"1\"")) << out;
    EXPECT_TRUE(HasLine(out, "level index=1 level=2 label=\"\" map=\"maps/regions.svg\" format=\"svg\" desc=\"\"")) << out;
    // Stops before the year, so the test does not depend on the date held there.
    EXPECT_TRUE(HasLineStarting(out, "element docdesc <DocDesc><Citation><ProdStmt><ProdDate y=")) << out;
    // New variables show counts only; a date keeps its range.
    EXPECT_TRUE(HasLine(out, "statoptions index=0 weighted=true frequencies=true missingatend=true "
                             "sorting=VALUE_ASCENDING valid=true min=false max=false mean=false "
                             "meanweighted=false stddev=false stddevweighted=false"))
        << out;
    EXPECT_TRUE(HasLineStarting(out, "statoptions index=7 weighted=true frequencies=true missingatend=true "
                                     "sorting=VALUE_ASCENDING valid=true min=true max=true mean=false "))
        << out;
    EXPECT_EQ(Testing::ReadWholeFile(name), before);

    EXPECT_NE(RunDump("--help", status).find("Usage: jovstat-dump"), std::string::npos);
    // Checked in a statement of its own, because status has its new value only after RunDump has
    // returned.
    EXPECT_EQ(status, 0);
    // A file that cannot be opened as a dataset gives one error line with its full path and exit
    // code 1; an error met later, in a file that did open, gives 2.
    Testing::WriteWholeFile(folder / "bad", "JOVX and more bytes");
    EXPECT_TRUE(HasLine(RunDump(folder / "bad", status),
                        "error Jovstat::EDatasetError: The file \"" + (folder / "bad") + "\" is not a Jovstat dataset."));
    EXPECT_EQ(status, 1);
}

TEST(JovstatDump, PrintsTheAbstractAndTheFourDescriptionBlocks)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "described.jovs";
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), 1);
        Jovstat::TLinkedText abstract;
        // Holds quotes and a line break, the two things that have to be escaped to keep the
        // abstract on one line.
        abstract.SetText("Om \"dette\"\nog mer");
        dataset.GetStudyDescription().GetStudyScope()->SetAbstract(abstract);
        dataset.GetFileDescription().GetVersion()->SetType("t");
        // Nothing is set in it, yet an added material is written as an empty element and not
        // dropped.
        dataset.GetOtherMaterials().Add(Jovstat::TOtherMaterial());
        ASSERT_TRUE(dataset.Save());
    }
    int status = -1;
    const std::string out = RunDump("--elements " + name, status);
    EXPECT_EQ(status, 0) << out;
    // The line break was set as \n and is printed as \r\n, unlike the value of a dynamic string in
    // the next test, which keeps its single \n.
    EXPECT_TRUE(HasLine(out, "abstract \"Om \\\"dette\\\"\\r\\nog mer\"")) << out;
    // The test sets nothing in the document description; its production date is there in every new
    // dataset.
    EXPECT_TRUE(HasLineStarting(out, "element docdesc <DocDesc><Citation><ProdStmt><ProdDate ")) << out;
    EXPECT_TRUE(HasLineStarting(out, "element studydesc <StudyDesc><Citation><ProdStmt><ProdDate ")) << out;
    EXPECT_TRUE(HasLine(out, "element filedesc <FileDesc><Version Type=\"t\"/></FileDesc>")) << out;
    EXPECT_TRUE(HasLine(out, "element othermaterials <OtherMaterials><OtherMaterial/></OtherMaterials>")) << out;
    const std::string help = RunDump("--help", status);
    EXPECT_NE(help.find("abstract \"TEXT\""), std::string::npos);
}

// Every item stays on its line: texts holding line breaks are printed quoted, and an error raised
// halfway through a line ends that line before its own. The error once stood glued to the record
// it cut short ("measure=1error ...").
TEST(JovstatDump, TextsAndErrorsKeepOneItemALine)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "lines.jovs";
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), 1);
        dataset.AddCases(3, true);
        dataset.AddVariables({Jovstat::TNewVarInfo("T", Jovstat::TNewVarInfo::DYNAMICSTRING)}, true);
        Jovstat::TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        text.SetValue(0, "two\nlines");
        // Has no line break but is quoted all the same: if it were printed plainly, its first
        // character would look like the start of a quoted text.
        text.SetValue(1, "\"begins with a quote");
        text.SetValue(2, "plain text");
        text.SetLabel("label\r\nbroken");
        ASSERT_TRUE(dataset.Save());
    }
    int status = -1;
    std::string out = RunDump("--values " + name, status);
    EXPECT_EQ(status, 0) << out;
    // Labels follow the same quoting rule as values, and both characters of the break are shown.
    EXPECT_TRUE(HasLine(out, "label 0 \"label\\r\\nbroken\"")) << out;
    EXPECT_TRUE(HasLine(out, "value 0 0 \"two\\nlines\"")) << out;
    EXPECT_TRUE(HasLine(out, "value 0 1 \"\\\"begins with a quote\"")) << out;
    EXPECT_TRUE(HasLine(out, "value 0 2 plain text")) << out;

    const std::string broken = folder / "broken.jovs";
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(broken), 1);
        dataset.AddCases(1, true);
        dataset.AddVariables({Jovstat::TNewVarInfo("D", Jovstat::TNewVarInfo::DATE)}, true);
        // The lowest date after the highest: the record is refused when its variable is built.
        FileUtils::TDataBuffer& record = dataset.GetImpl().GetVarIndexBuffer(0);
        // The values are written straight into the record, past the variable's own setters. They
        // differ only in the last byte, 02 against 01, which is enough to put the lower bound
        // above the upper one.
        record.Write_uint32(13, 0x07D00102);
        record.Write_uint32(21, 0x07D00101);
        // Stores the changed record in the file, so the tool meets it when it opens the dataset
        // for itself.
        ASSERT_TRUE(dataset.GetImpl().SaveVarIndexBuffer(0));
    }
    out = RunDump(broken, status);
    EXPECT_EQ(status, 2) << out;
    // The leading line break ties the match to the start of a line, and the next search begins one
    // character later so as not to find that same break.
    const std::size_t var = out.find("\nvar 0 D class=8 ");
    ASSERT_NE(var, std::string::npos) << out;
    const std::size_t end = out.find('\n', var + 1);
    // Takes everything from the end of the record line to the end of the output, so nothing may
    // follow the error line.
    EXPECT_EQ(out.substr(end), "\nerror Jovstat::EVariableError: Min<Max.\n") << out;
    // The record line stops after its ninth-last character group, "measure=1", which is what was
    // printed before the variable was built and refused.
    EXPECT_EQ(out.substr(end - 9, 9), "measure=1") << out;
    const std::string help = RunDump("--help", status);
    EXPECT_NE(help.find("An error raised halfway through a line ends that line first."), std::string::npos);
}
