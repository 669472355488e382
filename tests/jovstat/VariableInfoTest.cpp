// The variable list of weights, the extended variable information, and the categories and
// extended information of a dataset's variables through a save and a read-only reopen, with
// their damaged blocks.
#include <gtest/gtest.h>

#include <sstream>

#include "fileutils/DataBuffer.h"
#include "fileutils/StoredPart.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExtendedVarInfo.h"
#include "jovstat/impl/VarList.h"
#include "jovstat/impl/VariableImpl.h"
#include "fuzz/JovstatSeeds.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tools/jovstat-dump/JovstatDump.h"
#include "xml/CompressedXML.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

using namespace Jovstat;
using JovstatImpl::TExtendedVarInfo;
using JovstatImpl::TVarList;
using Testing::MessageOf;
using Testing::Name;

namespace {

// Stands in for the variable that normally owns extended information. The permission check does
// nothing, so no setter is refused for being read-only, and the tests see just the checks of the
// values themselves.
struct TOwner : JovstatImpl::AExtendedVarInfoOwner {
    // Counts the change notices. The tests compare it with exact numbers, so a setter that reports
    // a change when the value stays the same fails them.
    int Changes = 0;
    void CheckExtendedInfoModifiable() override {}
    void ExtendedInfoChanged() override { ++Changes; }
};

// Gives the same value for every case without looking at the dataset. It exists so that the
// fixture can hold a virtual variable, which weight lists must refuse although it is numeric.
struct TConstant : TNumericEvaluator {
    double GetValue(const TDataset&, std::int32_t) override { return 1; }
};

// A dataset with the numeric A, B and W, the string S and the virtual V.
struct TWeightsFixture : ::testing::Test {
    // Declared before the dataset and so destroyed after it: the dataset goes away while the
    // folder object still exists.
    Testing::TScratchFolder Folder;
    std::unique_ptr<TDataset> Dataset;
    void SetUp() override
    {
        // The int 1 selects another constructor than the bool used for reopening a file: here a
        // new, writable dataset is made, while true would ask for read-only access.
        Dataset = std::make_unique<TDataset>(Name(Folder, "weights.jovs"), 1);
        TNewVarInfo text("S", TNewVarInfo::FIXEDSTRING);
        text.FixedStringLength = 4;
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // rely on these variables being there.
        ASSERT_TRUE(Dataset->AddVariables(
            {TNewVarInfo("A", TNewVarInfo::REAL), TNewVarInfo("B", TNewVarInfo::REAL), TNewVarInfo("W", TNewVarInfo::REAL), text},
            true));
        Dataset->AddVirtualVariable("V", new TConstant);
    }
};

} // namespace

TEST_F(TWeightsFixture, VarListReadsChecksAndRenames)
{
    // The dataset has just one "B", yet "b" and "B" are both accepted: names are looked up in the
    // dataset without regard to case, while the list keeps each spelling as it was read. The
    // unknown element Other is passed over.
    TVarList read(Dataset.get(), Testing::ParseElement(R"(<Variables><Other/><Variable Name="b" X="1"/><Variable Name="B"/></Variables>)"));
    // Case twins are two names, in byte order.
    EXPECT_EQ(read.GetVars(), (std::set<std::string>{"B", "b"}));
    // As long as the list is unchanged, the element comes back as it was read, with its unknown
    // child, its extra attribute and its own order.
    EXPECT_EQ(Testing::WriteElement(read.GetElement()), R"(<Variables><Other/><Variable Name="b" X="1"/><Variable Name="B"/></Variables>)");
    // A name that is not in the list is reported by the return value and not by an exception.
    EXPECT_FALSE(read.RenameVar("Q", "R"));
    // The search ignores case and takes the first match in byte order. For "b" that is "B" (0x42
    // sorts before 0x62), so "B" becomes "W" and the exact spelling "b" stays.
    EXPECT_TRUE(read.RenameVar("b", "W"));
    // A change rebuilds the element from the sorted set of names, so Other and the attribute X are
    // gone.
    EXPECT_EQ(Testing::WriteElement(read.GetElement()), R"(<Variables><Variable Name="W"/><Variable Name="b"/></Variables>)");
    // Renamed onto a name held, the list has one name less.
    EXPECT_TRUE(read.RenameVar("w", "b"));
    EXPECT_EQ(read.GetVars(), (std::set<std::string>{"b"}));

    TVarList list(Dataset.get());
    EXPECT_EQ(list.GetElement(), nullptr);
    // The spelling given is the one kept: "a" is accepted for the variable A and is written as
    // "a".
    list.SetVars({"a", "W", "B"});
    EXPECT_EQ(Testing::WriteElement(list.GetElement()), R"(<Variables><Variable Name="B"/><Variable Name="W"/><Variable Name="a"/></Variables>)");
    // Byte order: a byte of 0x80 or more comes after every ASCII letter.
    EXPECT_TRUE(list.RenameVar("W", "\xc3\xa5"));
    // The dataset has no variable of the new name, so renaming does not check it against the
    // dataset as SetVars does. A raw string would not turn \xc3 and \xa5 into bytes, hence the
    // escaped quotes.
    EXPECT_EQ(Testing::WriteElement(list.GetElement()),
              "<Variables><Variable Name=\"B\"/><Variable Name=\"a\"/><Variable Name=\"\xc3\xa5\"/></Variables>");
    // One name for each way SetVars can refuse: not numeric, virtual, and unknown to the dataset.
    struct {
        std::set<std::string> Names;
        const char* Message;
    } const refused[] = {
        {{"S"}, "The weighting variable 'S' must be a numeric variable."},
        {{"V"}, "Virtual variables cannot be used as weight variable."},
        {{"Q"}, "The dataset doesn't contain a variable named 'Q'."},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(MessageOf<EDatasetError>([&] { list.SetVars(c.Names); }), c.Message);
        // A refused set leaves the earlier three names in place, so the new names must be checked
        // before the old ones are replaced.
        EXPECT_EQ(list.GetVars().size(), 3u);
    }
    // An empty set is allowed here and removes the element altogether; no empty Variables element
    // is left behind.
    list.SetVars({});
    EXPECT_EQ(list.GetElement(), nullptr);
    // Reading is stricter than setting: a Variables element without any Variable is an error,
    // although SetVars takes an empty set. The same spelling twice is refused as well, while "b"
    // beside "B" passed above.
    struct {
        const char* Xml;
        const char* Message;
    } const damaged[] = {
        {"<Variables><Other/></Variables>", "'Variable' element is missing from 'Variables' element."},
        {"<Variables><Variable/></Variables>", "'Name' attribute is missing from 'Variable' element."},
        {R"(<Variables><Variable Name="A"/><Variable Name="A"/></Variables>)", "Variable 'A' appeared twice in the set of variables."},
        {R"(<Variables><Variable Name="V"/></Variables>)", "Virtual variables cannot be used as weight variable."},
        {"<Vars/>", "Expected 'Variables' element, got 'Vars' element."},
    };
    for (const auto& c : damaged)
        EXPECT_EQ(MessageOf<EDatasetError>([&] { TVarList(Dataset.get(), Testing::ParseElement(c.Xml)); }), c.Message);
}

// Each text is read and written back at once, which shows what reading normalizes, drops and
// keeps.
TEST_F(TWeightsFixture, ExtendedInformationReadsAndWrites)
{
    TOwner owner;
    // Written is "(null)" where no element is left because each value is at its default. Widths of
    // 40 and 90 are defaults and vanish, but with 60 and 90 both are written, since one of them
    // differs. An unusable UsedAsWeightCount ("-2" or "x") reads without an error and is dropped
    // like 0. Unknown attributes and children survive, though their place may change: K moves
    // before UsedAsWeightCount and Other before StatOptions.
    struct {
        const char* Read;
        const char* Written;
    } const cases[] = {
        {"<ExtVarInf/>", "(null)"},
        {R"(<ExtVarInf IsTimeDimension="yes" IsGeographical="FALSE"/>)", R"(<ExtVarInf IsTimeDimension="TRUE"/>)"},
        {R"(<ExtVarInf Rounding="2.0"/>)", R"(<ExtVarInf Rounding="2"/>)"},
        {R"(<ExtVarInf Rounding="0.25" CellMarkingDocVar="D"/>)", R"(<ExtVarInf Rounding="0.25" CellMarkingDocVar="D"/>)"},
        {R"(<ExtVarInf><ViewParams ValueColWidth="40" LabelColWidth="90"/></ExtVarInf>)", "(null)"},
        {R"(<ExtVarInf><ViewParams ValueColWidth="60" X="1"/></ExtVarInf>)",
         R"(<ExtVarInf><ViewParams X="1" ValueColWidth="60" LabelColWidth="90"/></ExtVarInf>)"},
        {R"(<ExtVarInf><Weighting UsedAsWeightCount="-2"/></ExtVarInf>)", "(null)"},
        {R"(<ExtVarInf><Weighting UsedAsWeightCount="x"/></ExtVarInf>)", "(null)"},
        {R"(<ExtVarInf><Weighting UsedAsWeightCount="0"/></ExtVarInf>)", "(null)"},
        {R"(<ExtVarInf U="1"><Weighting UsedAsWeightCount="2" K="k"><Variables><Variable Name="A"/></Variables></Weighting>)"
         R"(<StatOptions Mean="FALSE"/><Other/></ExtVarInf>)",
         R"(<ExtVarInf U="1"><Weighting K="k" UsedAsWeightCount="2"><Variables><Variable Name="A"/></Variables>)"
         R"(</Weighting><Other/><StatOptions Mean="FALSE"/></ExtVarInf>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read);
        TExtendedVarInfo info(Dataset.get(), &owner, Testing::ParseElement(c.Read));
        EXPECT_EQ(Testing::WriteElement(info.GetElement()), c.Written);
    }
    // Reading is no change: the owner hears nothing, even where the written form differs from the
    // text read.
    EXPECT_EQ(owner.Changes, 0);
}

TEST_F(TWeightsFixture, ExtendedInformationSetters)
{
    TOwner owner;
    TExtendedVarInfo info(Dataset.get(), &owner);
    EXPECT_EQ(info.GetElement(), nullptr);
    // A width below the minimum is raised to 5, while one above the maximum is refused. The same 3
    // found in a file is an error, as the damaged blocks further down show.
    info.SetValueColWidth(3);
    EXPECT_EQ(info.GetValueColWidth(), 5);
    EXPECT_EQ(MessageOf<EVariableError>([&] { info.SetValueColWidth(1001); }), "Width(1001) out of bounds.");
    // The refused 1001 has left the earlier width in place.
    EXPECT_EQ(info.GetValueColWidth(), 5);
    info.SetValueColWidth(60);
    info.SetLabelColWidth(90);
    // Two notices: the width going from 40 to 5 and then to 60. The refused 1001 and the label
    // width of 90, which is its default, add none.
    EXPECT_EQ(owner.Changes, 2);
    info.SetRounding(2);
    // Setting the data variable while the documentation variable is empty fills in both with "W".
    info.SetCellMarkingDataVar("W");
    EXPECT_EQ(info.GetCellMarkingDocVar(), "W");
    // The other direction has no such effect: the data variable keeps "W".
    info.SetCellMarkingDocVar("D");
    EXPECT_EQ(info.GetCellMarkingDataVar(), "W");
    info.SetWeights({"A"});
    // The same weights again, to show that an equal set is no change.
    info.SetWeights({"A"});
    info.IncUsedAsWeightCount();
    // The options are changed through the object handed out, and the owner must still hear of it.
    info.GetStatisticsOptions()->SetMean(false);
    // Six more notices on top of the two: rounding, data variable, documentation variable,
    // weights, count and mean. The repeated SetWeights adds none.
    EXPECT_EQ(owner.Changes, 8);
    // The parts come out in a fixed order, ViewParams, Weighting, StatOptions, whatever the order
    // of the calls that set them.
    EXPECT_EQ(Testing::WriteElement(info.GetElement()),
              R"(<ExtVarInf Rounding="2" CellMarkingDocVar="D" CellMarkingDataVar="W">)"
              R"(<ViewParams ValueColWidth="60" LabelColWidth="90"/>)"
              R"(<Weighting UsedAsWeightCount="1"><Variables><Variable Name="A"/></Variables></Weighting>)"
              R"(<StatOptions Mean="FALSE"/></ExtVarInf>)");
    // Emptying the data variable empties the documentation variable too, even though "D" had been
    // set on its own.
    info.SetCellMarkingDataVar("");
    EXPECT_EQ(info.GetCellMarkingDocVar(), "");
    info.DecUsedAsWeightCount();
    // The count went from 1 to 0 in the line before; a further step down raises an error and does
    // not stop silently at 0.
    EXPECT_EQ(MessageOf<EVariableError>([&] { info.DecUsedAsWeightCount(); }), "UsedAsWeightCount<0.");
    // Information made without a dataset and owner must still answer a read, here with an empty
    // set.
    EXPECT_EQ(TExtendedVarInfo().GetWeights(), std::set<std::string>());
}

namespace {

// Fills N (categories with levels and maps, extended information, options), I (a map without
// categories), S (string categories) and D (a date, options as added).
void WriteVariables(const FileUtils::TFileName& File)
{
    TDataset dataset(File, 1);
    ASSERT_TRUE(dataset.AddCases(2, true));
    TNewVarInfo integer("I", TNewVarInfo::INTEGER);
    integer.MinValue = 1;
    integer.MaxValue = 3;
    TNewVarInfo text("S", TNewVarInfo::FIXEDSTRING);
    text.FixedStringLength = 4;
    ASSERT_TRUE(dataset.AddVariables(
        {TNewVarInfo("N", TNewVarInfo::REAL), integer, text, TNewVarInfo("D", TNewVarInfo::DATE)}, true));
    TNumericVariable& n = dataset.GetNumericVariable("N");
    TCategories categories;
    categories.Add(TCategory(1, "One \"1\""));
    TCategory two(2, "Two");
    // The parent is named by the text of its value, not by its position. "1" is already in the
    // list when "2" is added.
    two.SetParent("1");
    two.SetText("Below one");
    categories.Add(two);
    // Labels and maps belong to a level and not to a category. Level 1 gets only a label and level
    // 2 only a map, so the dump must show each with the other field empty.
    categories.GetLevelDescriptions().SetLabel(1, "Top");
    TGeoMap regions("maps/regions.svg");
    regions.SetFormat("svg");
    regions.SetDescription("Regions");
    categories.GetLevelDescriptions().SetGeoMap(2, regions);
    n.SetCategories(categories);
    // The map of the variable as a whole is stored among the level descriptions; the dump lists it
    // as level -1.
    n.SetGeoMap(TGeoMap("maps/whole.svg"));
    n.SetRounding(0.5);
    n.SetValueColWidth(60);
    n.SetTimeDimension(true);
    n.SetGeographical(true);
    n.GetStatisticsOptions().SetSorting(TStatisticsOptions::N_DESCENDING);
    n.GetDocumentation().SetLitQuest("How many?");
    // No categories are set for I, so its categories block has nothing but this map to hold. The
    // round trip checks that the map is not lost with an empty list.
    dataset.GetNumericVariable("I").SetGeoMap(TGeoMap("maps/i.svg"));
    TCategories letters;
    letters.Add(TCategory(std::string("a")));
    letters.Add(TCategory(std::string("b")));
    dataset.GetFixedStringVariable("S").SetCategories(letters);
    dataset.GetFixedStringVariable("S").SetLabelColWidth(120);
    // The callers open the file again, so what was set must be on disk by now. A failed
    // ASSERT_TRUE returns from this function only, not from the test that called it.
    ASSERT_TRUE(dataset.Save());
}

// Dumps the variables of a dataset and keeps the lines of five kinds in the order they were
// written. rfind with position 0 matches only at the start of a line, and the space in each prefix
// keeps longer words from matching.
std::string VarLines(const std::string& File)
{
    std::ostringstream out;
    JovstatDump::TDumpOptions options;
    options.Vars = true;
    // EXPECT and not ASSERT: the fatal form needs a function returning void.
    EXPECT_EQ(JovstatDump::DumpDataset(File, options, out), 0);
    std::istringstream lines(out.str());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("category ", 0) == 0 || line.rfind("level ", 0) == 0 || line.rfind("extvarinfo ", 0) == 0 ||
            line.rfind("statoptions ", 0) == 0 || line.rfind("vardoc ", 0) == 0)
            kept += line + "\n";
    return kept;
}

} // namespace

TEST(JovstatVariableParts, RoundTripThroughASaveAndAReadOnlyOpen)
{
    Testing::TScratchFolder folder;
    const FileUtils::TFileName file = Name(folder, "parts.jovs");
    WriteVariables(file);
    {
        // This dataset lives in a scope of its own, so it is closed before the dump opens the same
        // file.
        TDataset dataset(file, true);
        const TNumericVariable& n = dataset.GetNumericVariable("N");
        const TCategories& categories = n.GetCategories();
        ASSERT_EQ(categories.Count(), 2);
        // A double looks the category up by its value: 2.0 finds the one at position 1.
        EXPECT_EQ(categories.Get(2.0).GetParent(), "1");
        EXPECT_EQ(categories.Get(2.0).GetText(), "Below one");
        EXPECT_EQ(categories.ChildCount("1"), 1);
        EXPECT_EQ(categories.GetLevelDescriptions().GetLabel(1), "Top");
        EXPECT_EQ(categories.GetLevelDescriptions().GetGeoMap(2).GetDescription(), "Regions");
        EXPECT_EQ(n.GetGeoMap().GetURI(), "maps/whole.svg");
        EXPECT_EQ(n.GetValueColWidth(), 60);
        EXPECT_EQ(dataset.GetNumericVariable("I").GetGeoMap().GetURI(), "maps/i.svg");
        EXPECT_EQ(dataset.GetNumericVariable("I").GetCategories().Count(), 0);
        EXPECT_EQ(dataset.GetFixedStringVariable("S").GetLabelColWidth(), 120);
        // A change on a read-only dataset is refused before anything changes.
        TNumericVariable& writable = dataset.GetNumericVariable("N");
        // The categories handed out by the variable check for write access themselves, so the
        // read-only rule also holds for a change that does not go through a setter of the
        // variable.
        EXPECT_EQ(MessageOf<EVariableError>([&] { writable.GetCategories().Add(TCategory(std::string("3"))); }),
                  "Cannot modify a read-only dataset.");
        EXPECT_EQ(MessageOf<EVariableError>([&] { writable.SetValueColWidth(70); }),
                  "Cannot modify a read-only dataset.");
        EXPECT_EQ(writable.GetCategories().Count(), 2);
    }
    // The complete text is compared, so a line too many or out of order fails as well. Variables
    // whose extended information was not touched still get their lines with default values, and
    // only N has a vardoc line. D differs in min=true and max=true, which it got when it was added
    // as a date and which must survive the save.
    EXPECT_EQ(VarLines(file.GetFullName()),
              "category index=0 position=0 value=\"1\" label=\"One \\\"1\\\"\" text=\"\" parent=\"\"\n"
              "category index=0 position=1 value=\"2\" label=\"Two\" text=\"Below one\" parent=\"1\"\n"
              "level index=0 level=-1 label=\"\" map=\"maps/whole.svg\" format=\"\" desc=\"\"\n"
              "level index=0 level=1 label=\"Top\" map=\"\" format=\"\" desc=\"\"\n"
              "level index=0 level=2 label=\"\" map=\"maps/regions.svg\" format=\"svg\" desc=\"Regions\"\n"
              "vardoc index=0 LitQuest=\"How many?\"\n"
              "extvarinfo index=0 valuewidth=60 labelwidth=90 timedimension=true geographical=true rounding=0.5 "
              "cellmarkingdoc=\"\" cellmarkingdata=\"\" weights=\"\" usedasweight=0\n"
              "statoptions index=0 weighted=true frequencies=true missingatend=true sorting=N_DESCENDING valid=true "
              "min=false max=false mean=false meanweighted=false stddev=false stddevweighted=false\n"
              "level index=1 level=-1 label=\"\" map=\"maps/i.svg\" format=\"\" desc=\"\"\n"
              "extvarinfo index=1 valuewidth=40 labelwidth=90 timedimension=false geographical=false rounding=0 "
              "cellmarkingdoc=\"\" cellmarkingdata=\"\" weights=\"\" usedasweight=0\n"
              "statoptions index=1 weighted=true frequencies=true missingatend=true sorting=VALUE_ASCENDING valid=true "
              "min=false max=false mean=false meanweighted=false stddev=false stddevweighted=false\n"
              "category index=2 position=0 value=\"a\" label=\"\" text=\"\" parent=\"\"\n"
              "category index=2 position=1 value=\"b\" label=\"\" text=\"\" parent=\"\"\n"
              "extvarinfo index=2 valuewidth=40 labelwidth=120 timedimension=false geographical=false rounding=0 "
              "cellmarkingdoc=\"\" cellmarkingdata=\"\" weights=\"\" usedasweight=0\n"
              "statoptions index=2 weighted=true frequencies=true missingatend=true sorting=VALUE_ASCENDING valid=true "
              "min=false max=false mean=false meanweighted=false stddev=false stddevweighted=false\n"
              "extvarinfo index=3 valuewidth=40 labelwidth=90 timedimension=false geographical=false rounding=0 "
              "cellmarkingdoc=\"\" cellmarkingdata=\"\" weights=\"\" usedasweight=0\n"
              "statoptions index=3 weighted=true frequencies=true missingatend=true sorting=VALUE_ASCENDING valid=true "
              "min=true max=true mean=false meanweighted=false stddev=false stddevweighted=false\n");
    // Categories emptied erase their block.
    {
        TDataset dataset(file, false);
        TCategories& letters = dataset.GetFixedStringVariable("S").GetCategories();
        // Erase takes positions, so the last goes first. Erasing position 0 first would move "b"
        // to 0 and leave nothing at position 1.
        letters.Erase(1);
        letters.Erase(0);
        ASSERT_TRUE(dataset.Save());

    }
    TDataset dataset(file, true);
    // Read from the variable's record itself, where 0 means that there is no block. The count
    // below would be 0 for an empty block too and could not tell the two apart.
    EXPECT_EQ(dataset.GetImpl().GetVarIndexBuffer(2).Read_uint32(JovstatImpl::Record::Categories), 0u);
    EXPECT_EQ(dataset.GetFixedStringVariable("S").GetCategories().Count(), 0);
}

TEST(JovstatVariableParts, DamagedBlocksAreRefusedWithTheirClassAndText)
{
    using JovstatImpl::Record::Categories;
    using JovstatImpl::Record::Documentation;
    using JovstatImpl::Record::ExtendedInfo;
    // Names the exception class a row expects. MessageOf takes the class as a template argument,
    // which a table cannot hold, so the switch at the end maps each name to its class.
    enum TClass { CATEGORIES, GEOMAP, VARIABLE, DATASET, INVALID };
    // Each row puts its XML in place of one block of the variable I. Text that does not convert,
    // or an element given twice, mostly raises EInvalidFile, while a readable value that breaks a
    // rule raises the class of the part concerned. Rounding shows both: "r" is an invalid file and
    // "-1" a variable error. In the first row 1 has the parent 2 and 2 the parent 1, so following
    // the parents leads back to 1.
    struct {
        // Which field of the variable's record names the block to replace; the same value later
        // decides what is read.
        std::int32_t Offset;
        const char* Xml;
        TClass Class;
        const char* Message;
    } const cases[] = {
        {Categories, R"(<Categories><Category Value="1" Parent="2"/><Category Value="2" Parent="1"/></Categories>)",
         CATEGORIES, "Value='1' appeared more than once in the same branch. Cycle in the hierarchy."},
        {Categories, R"(<Categories><Category Value="1" Parent="9"/></Categories>)", CATEGORIES, "There is no value=9."},
        {Categories, R"(<Categories><Category Value="1"/><Category Value="1"/></Categories>)", INVALID,
         "Value='1' appeared more than once in the 'Categories' element."},
        {Categories, R"(<Categories><LevelsDesc><LevelDesc ID="one"/></LevelsDesc></Categories>)", INVALID,
         "The string \"one\" couldn't be converted to a variable of type int."},
        {Categories, R"(<Categories><LevelsDesc><LevelDesc ID="1"><GeoMap/></LevelDesc></LevelsDesc></Categories>)",
         GEOMAP, "'GeoMap' element is missing attribute 'URI'."},
        {Categories, "<ExtVarInf/>", CATEGORIES, "Expected 'Categories' element, got 'ExtVarInf' element."},
        {ExtendedInfo, "<Categories/>", VARIABLE, "Expected 'ExtVarInf' element, got 'Categories' element."},
        {ExtendedInfo, R"(<ExtVarInf><ViewParams ValueColWidth="3"/></ExtVarInf>)", VARIABLE, "Width(3) out of bounds."},
        {ExtendedInfo, R"(<ExtVarInf><ViewParams LabelColWidth="wide"/></ExtVarInf>)", INVALID,
         "The string \"wide\" couldn't be converted to a variable of type int."},
        {ExtendedInfo, R"(<ExtVarInf Rounding="-1"/>)", VARIABLE, "Rounding cannot be a negative number."},
        {ExtendedInfo, R"(<ExtVarInf Rounding="r"/>)", INVALID, "The string 'r' could not be converted to a double."},
        {ExtendedInfo, R"(<ExtVarInf><Weighting><Variables><Variable Name="S"/></Variables></Weighting></ExtVarInf>)",
         DATASET, "The weighting variable 'S' must be a numeric variable."},
        {ExtendedInfo, R"(<ExtVarInf><StatOptions/><StatOptions Mean="FALSE"/></ExtVarInf>)", INVALID,
         "The 'ExtVarInf' element holds more than one 'StatOptions' element."},
        {ExtendedInfo, R"(<ExtVarInf><ViewParams/><ViewParams/></ExtVarInf>)", INVALID,
         "The 'ExtVarInf' element holds more than one 'ViewParams' element."},
        {ExtendedInfo, R"(<ExtVarInf><Weighting/><Weighting/></ExtVarInf>)", INVALID,
         "The 'ExtVarInf' element holds more than one 'Weighting' element."},
        {ExtendedInfo,
         R"(<ExtVarInf><Weighting><Variables><Variable Name="N"/></Variables><Variables/></Weighting></ExtVarInf>)",
         INVALID, "The 'Weighting' element holds more than one 'Variables' element."},
        {Documentation, "<VarDoc><Text>a</Text><Text>b</Text></VarDoc>", INVALID,
         "The 'VarDoc' element holds more than one 'Text' element."},
        {Documentation, "<VarDoc><Concepts/><Concepts/></VarDoc>", INVALID,
         "The 'VarDoc' element holds more than one 'Concepts' element."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Xml);
        Testing::TScratchFolder folder;
        const FileUtils::TFileName file = Name(folder, "damaged.jovs");
        // A fresh file for each row, so that the damage of one row cannot reach the next.
        WriteVariables(file);
        // Index 1 is I, the second variable added by WriteVariables.
        ASSERT_TRUE(Fuzzing::ReplaceVariableBlock(file.GetFullName(), 1, c.Offset, c.Xml));
        // Opening the dataset and fetching the variable must both succeed in spite of the damage.
        // The block is parsed only when its content is asked for, so the error belongs to the read
        // below.
        TDataset dataset(file, true);
        TNumericVariable& variable = dataset.GetNumericVariable("I");
        // Asks for the part that lives in the damaged block. For extended information the
        // statistics options are enough: asking for them reads the whole ExtVarInf element, so a
        // bad width, rounding or weight shows up here as well.
        const auto read = [&] {
            if (c.Offset == Categories)
                variable.GetCategories();
            else if (c.Offset == Documentation)
                variable.GetDocumentation().GetText();
            else
                variable.GetStatisticsOptions();
        };
        switch (c.Class) {
        case CATEGORIES: EXPECT_EQ(MessageOf<ECategoriesError>(read), c.Message); break;
        case GEOMAP: EXPECT_EQ(MessageOf<EGeoMapError>(read), c.Message); break;
        case VARIABLE: EXPECT_EQ(MessageOf<EVariableError>(read), c.Message); break;
        case DATASET: EXPECT_EQ(MessageOf<EDatasetError>(read), c.Message); break;
        case INVALID: EXPECT_EQ(MessageOf<EInvalidFile>(read), c.Message); break;
        }
    }
}
