// The conversion of a study dataset into a statistics dataset file: the numeric-type rule, a
// dataset without cases, and what is left on disk on every way out.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jovstat-dump/JovstatDump.h"
#include "fileutils/FileUtils.h"
#include "jovstat/Categories.h"
#include "jovstat/Variable.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/NumericVar.h"
#include "study-builder/FolderBuilder.h"
#include "xml/Element.h"
#include "tests/core/RunTool.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/fileutils/TestSupport.h"

namespace {

using ConversionTesting::Fields;
using ConversionTesting::Lines;
using ConversionTesting::TStudyFixture;
using PalvoroConvert::TConversionResult;

// Fields numbers the bare words of a line from "0", so "var" itself is field "0" and the third
// word, field "2", is the name a column is filed under. Asking the result with [] for an absent
// column or key inserts an empty text, so a lost column shows as a failed comparison with "" and
// not as a crash.
std::map<std::string, std::map<std::string, std::string>> VarLines(const std::string& FileName)
{
    std::ostringstream out;
    JovstatDump::TDumpOptions options;
    options.Vars = true;
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a map does not allow.
    EXPECT_EQ(JovstatDump::DumpDataset(FileName, options, out), 0) << out.str();
    std::map<std::string, std::map<std::string, std::string>> vars;
    for (const std::string& line : Lines(out.str()))
        if (line.rfind("var ", 0) == 0) {
            auto fields = Fields(line);
            vars[fields["2"]] = fields;
        }
    return vars;
}

// The rows of the table become the numeric columns of one dataset, converted once and then checked
// from two sides: storage class and base in the dump, and the values as read back from the opened
// dataset.
TEST(ConversionTest, WholeValuesWithinTheIntegerRangeBecomeIntegerColumns)
{
    // Storage classes of the statistics dataset: 1 half byte, 2 byte, 4 32-bit integer,
    // 5 double, 6 fixed string.
    struct TCase {
        const char* Name;
        const char* Values;
        const char* Class;
        const char* Base;
    };
    // The rows sit on the edges of the rule. 2147483646 still goes into a 32-bit integer, while
    // 2147483647, the largest one, takes its column to doubles; at the other end -2147483648 stays
    // an integer. One value such as 2.5 or 3e10 is enough to make the whole column doubles. In the
    // small classes the base is the column's lowest value: 10 and 12 lie 0 and 2 above base 10,
    // within a half byte, and -100 to 100 lie 0 to 200 above base -100, within a byte.
    const TCase cases[] = {
        {"HIGHEST", "1 2147483646 .", "4", "0"},
        {"RESERVED", "1 2147483647 .", "5", "0"},
        {"LOWEST", "-2147483648 5 0", "4", "0"},
        {"FRACTION", "1 2.5 3", "5", "0"},
        {"BEYOND", "1 3e10 3", "5", "0"},
        {"SYSMISS", ". . .", "1", "0"},
        {"SMALL", "10 12 .", "1", "10"},
        {"BYTE", "-100 100 0", "2", "-100"},
    };
    // The case count has to match the table, where each row gives three values.
    std::string source = "dataset 1 cases 3\n";
    int id = 1;
    for (const TCase& c : cases)
        source += "var " + std::to_string(id++) + " numeric " + c.Name + "\n values " + c.Values + "\n";
    // 99 keeps clear of the ids 1 to 8 handed out by the loop. The second value is an empty text,
    // checked below next to an ordinary one.
    source += "var 99 fixed TEXT\n length 255\n values a \"\" c\nend\n";
    TStudyFixture fixture(source);
    // This has to come before the dump: it writes converted.jovs, the default name of Convert,
    // which VarLines then reads.
    const std::unique_ptr<Jovstat::TDataset> dataset = fixture.Convert(1);
    auto vars = VarLines(fixture.Folder() / "converted.jovs");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(vars[c.Name]["class"], c.Class);
        EXPECT_EQ(vars[c.Name]["base"], c.Base);
    }
    EXPECT_EQ(vars["TEXT"]["class"], "6");
    EXPECT_EQ(vars["TEXT"]["length"], "255");
    // The values come back as they were, system-missing and empty texts included.
    EXPECT_EQ(dataset->GetNumericVariable("HIGHEST").GetValue(1), 2147483646.0);
    // Cases count from 0 here, so 2 is the third value, the "." of the source.
    EXPECT_EQ(dataset->GetNumericVariable("HIGHEST").GetValue(2), Jovstat::GetSysMiss());
    EXPECT_EQ(dataset->GetNumericVariable("RESERVED").GetValue(1), 2147483647.0);
    EXPECT_EQ(dataset->GetNumericVariable("LOWEST").GetValue(0), -2147483648.0);
    EXPECT_EQ(dataset->GetNumericVariable("FRACTION").GetValue(1), 2.5);
    EXPECT_EQ(dataset->GetNumericVariable("BEYOND").GetValue(1), 3e10);
    EXPECT_EQ(dataset->GetNumericVariable("SMALL").GetValue(1), 12.0);
    EXPECT_EQ(dataset->GetFixedStringVariable("TEXT").GetValue(1), "");
    EXPECT_EQ(dataset->GetFixedStringVariable("TEXT").GetValue(2), "c");
}

// Without values there is no range to choose a class from; N then gets class 1 and base 0, the
// same as the SYSMISS column above, which holds nothing but system-missing values.
TEST(ConversionTest, ADatasetWithoutCasesKeepsItsVariablesAsIntegers)
{
    TStudyFixture fixture("dataset 1 cases 0\nvar 1 numeric N\n label A number\nvar 2 dynamic D\n"
                          "var 3 date W\nvar 4 fixed F\n length 3\nend\n");
    // Held in a variable, and not made in the call, so that its level can be read after the
    // conversion.
    Memory::TShared<Progress::TProgress> progress = ConversionTesting::NewProgress();
    const FileUtils::TFileName file(fixture.Folder() / "empty.jovs");
    // ASSERT, as everything further down needs the written file.
    ASSERT_EQ(PalvoroConvert::ConvertDataset(fixture.Study(), 1, file, progress), TConversionResult::WRITTEN);
    EXPECT_EQ(progress->GetLevel(), 0u);
    {
        // The block ends the life of this dataset before the dump opens the same file.
        const Jovstat::TDataset dataset(file, true);
        EXPECT_EQ(dataset.GetCaseCount(), 0);
        EXPECT_EQ(dataset.GetVariableCount(), 4);
        EXPECT_EQ(dataset.GetVariable("N").GetLabel(), "A number");
        EXPECT_EQ(dataset.GetVariableType("W"), Jovstat::TVariable::DATE);
        EXPECT_TRUE(dataset.GetWeightVariables().empty());
        EXPECT_EQ(dataset.GetDefaultMapVariable(), "");
    }
    auto vars = VarLines(file.GetFullName());
    EXPECT_EQ(vars["N"]["class"], "1");
    EXPECT_EQ(vars["N"]["base"], "0");
}

TEST(ConversionTest, AnExistingFileIsNeverTouchedAndAFailedConversionLeavesNothing)
{
    // Dataset 2 declares three cases but gives only 01 as their data. The fixture still opens the
    // study without an error; the damage comes to light when the conversion reads the column.
    TStudyFixture fixture("dataset 1 cases 2\nvar 1 numeric N\n values 1 2\nend\n"
                          "dataset 2 cases 3\nvar 2 numeric BAD\n type uint8\n data 01\nend\n");
    const std::string taken = fixture.Folder() / "taken.jovs";
    Testing::WriteWholeFile(taken, "someone else's");
    Memory::TShared<Progress::TProgress> progress = ConversionTesting::NewProgress();
    // A taken name is an ordinary result and not an exception. ExportJovstat, called below with
    // the same name, reports its refusal as false.
    EXPECT_EQ(PalvoroConvert::ConvertDataset(fixture.Study(), 1, FileUtils::TFileName(taken), progress),
              TConversionResult::NAME_TAKEN);
    EXPECT_EQ(Testing::ReadWholeFile(taken), "someone else's");
    EXPECT_FALSE(PalvoroConvert::ExportJovstat(fixture.Study(), 1, FileUtils::TFileName(taken), progress));

    // A damaged column of the study raises its invalid-file error; the half-written file goes.
    const FileUtils::TFileName damaged(fixture.Folder() / "damaged.jovs");
    EXPECT_THROW(PalvoroConvert::ConvertDataset(fixture.Study(), 2, damaged, progress), Palvoro::EInvalidFile);
    EXPECT_FALSE(FileUtils::FileExists(damaged));
    // The same progress object served all the calls above, so level 0 here shows that the refusals
    // and the exception alike left no level open.
    EXPECT_EQ(progress->GetLevel(), 0u);
}

TEST(ConversionTest, ATextHeavyDatasetIsWrittenAboutOnce)
{
    // Two long texts over more cases than a write window holds: the windows are stored as the
    // conversion goes, and a variable's extended information stored in front of them that the
    // final save resized or dropped would move every text behind it, writing the dataset twice.
    // The extended information ends up empty, or with settings of its own.
    constexpr std::int32_t cases = 65536 + 4000;
    for (const bool settings : {false, true}) {
        SCOPED_TRACE(settings ? "with settings" : "empty");
        // A new folder in each round keeps texts.jovs free, since a conversion refuses an existing
        // file. Declared first, it also outlives the study and the dataset opened from it.
        Testing::TScratchFolder folder;
        StudyBuilder::TStudyFolder source;
        StudyBuilder::TFolderDataset dataset;
        dataset.ID = 1;
        dataset.Name = "texts";
        dataset.Cases = cases;
        dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
        dataset.FileDescription->AddElement("FileName", "texts");
        for (std::int32_t v = 0; v < 2; ++v) {
            StudyBuilder::TFolderVariable variable;
            variable.ID = v + 1;
            variable.Name = "T" + std::to_string(v + 1);
            // Variables of this kind are read back below as dynamic string variables.
            variable.Kind = 2;
            variable.Label = settings ? "Text " + std::to_string(v + 1) : "";
            // Without settings ExtendedInfo stays unset and the label empty. The width and the
            // switched-off frequencies given here are read back from T1 at the end of the round.
            if (settings) {
                variable.ExtendedInfo = std::make_unique<XML::TElement>("ExtVarInf");
                XML::TElement* view = variable.ExtendedInfo->AddElement("ViewParams");
                view->AddAttribute("ValueColWidth", "120");
                XML::TElement* options = variable.ExtendedInfo->AddElement("StatOptions");
                options->AddAttribute("Frequencies", "FALSE");
            }
            // Each text has 40 to 69 letters x behind its case number, which makes about nine
            // million characters over both variables: enough for a second writing to stand out
            // clearly in the byte count.
            for (std::int32_t c = 0; c < cases; ++c)
                variable.AppendText("case " + std::to_string(c) + " " + std::string(40 + (c + v) % 30, 'x'));
            dataset.Variables.push_back(std::move(variable));
        }
        source.Datasets.push_back(std::move(dataset));
        const std::string studyFile = folder / "texts.Palvoro";
        StudyBuilder::BuildStudyFromFolder(source, studyFile);
        Palvoro::TStudy study(FileUtils::TFileName(studyFile), true);
        const FileUtils::TFileName file(folder / "texts.jovs");
        // The counter also holds what was written earlier, building the study included, so only
        // its growth over the conversion is compared.
        const std::int64_t before = Testing::BytesWritten();
        ASSERT_EQ(PalvoroConvert::ConvertDataset(study, 1, file, ConversionTesting::NewProgress()),
                  TConversionResult::WRITTEN);
        const std::int64_t written = Testing::BytesWritten() - before;
        const auto size = std::int64_t(std::filesystem::file_size(file.GetFullName()));
        // The spare quarter leaves room for small parts written again, while writing the texts
        // twice would come near double the size. A file of 8000000 bytes, for example, must take
        // fewer than 10000000 written bytes.
        EXPECT_LT(written, size + size / 4) << written << " bytes written for " << size;
        Jovstat::TDataset converted(file, true);
        // The last text of T2 was built with c = 69535 and v = 1, so (c + v) % 30 equals cases %
        // 30, which is 26, and 66 letters x are expected.
        EXPECT_EQ(converted.GetDynamicStringVariable("T2").GetValue(cases - 1),
                  "case " + std::to_string(cases - 1) + " " + std::string(40 + cases % 30, 'x'));
        if (settings) {
            Jovstat::TDynamicStringVariable& text = converted.GetDynamicStringVariable("T1");
            EXPECT_EQ(text.GetLabel(), "Text 1");
            EXPECT_EQ(text.GetValueColWidth(), 120);
            EXPECT_FALSE(text.GetStatisticsOptions().GetFrequencies());
        }
    }
}

// The categories of one variable, in their order: value, label and parent each.
std::vector<std::string> CategoryLines(const Jovstat::TCategories& Categories)
{
    // The children are listed behind the parent in angle brackets, so a line shows the links in
    // both directions: "1 A <> 3 5" is value 1 with label A, no parent, and the children 3 and 5.
    std::vector<std::string> lines;
    for (std::int32_t c = 0; c < Categories.Count(); ++c) {
        const Jovstat::TCategory& category = Categories.Get(c);
        std::string line = category.GetValue() + " " + category.GetLabel() + " <" + category.GetParent() + ">";
        for (std::int32_t k = 0; k < Categories.ChildCount(category.GetValue()); ++k)
            line += " " + Categories.GetChild(category.GetValue(), k).GetValue();
        lines.push_back(line);
    }
    return lines;
}

// The hierarchy copied in one change is the one copying category by category gave: the
// categories without a parent first, then those with one in the source's order, a child listed
// before its parent and a grandchild included; a value the source repeats keeps its last
// category.
TEST(ConversionTest, TheCopiedCategoryHierarchyKeepsItsParentsAndOrder)
{
    // The first category, 3, names a parent that follows it, 31 is a grandchild of 1 by way of 3,
    // and value 2 appears twice, the second time after 6.
    const char* const tree = "<Categories><Category Value=\"3\" Label=\"c\" Parent=\"1\"/>"
                             "<Category Value=\"1\" Label=\"A\"/><Category Value=\"2\" Label=\"B\"/>"
                             "<Category Value=\"31\" Label=\"c1\" Parent=\"3\"/>"
                             "<Category Value=\"4\" Label=\"d\" Parent=\"2\"/>"
                             "<Category Value=\"5\" Label=\"e\" Parent=\"1\"/><Category Value=\"6\" Label=\"F\"/>"
                             "<Category Value=\"2\" Label=\"B again\"/></Categories>";
    TStudyFixture fixture(std::string("dataset 1 cases 1\nvar 1 numeric C\n values 1\n categories\n") + tree +
                          "\nend\nend\n");
    const std::unique_ptr<Jovstat::TDataset> dataset = fixture.Convert(1);
    const std::vector<std::string> copied = CategoryLines(dataset->GetNumericVariable("C").GetCategories());
    // Of the categories without a parent, 2 stands behind 6 because its last appearance counts,
    // and it still has its child 4. Then 3, 31, 4 and 5 follow in the order of the source.
    EXPECT_EQ(copied, (std::vector<std::string>{"1 A <> 3 5", "6 F <>", "2 B again <> 4", "3 c <1> 31", "31 c1 <3>",
                                                "4 d <2>", "5 e <1>"}));
    // The same list built category by category, then parent by parent.
    const Palvoro::TCategories& source =
        static_cast<Palvoro::TNumericVar&>(fixture.Study().GetDatasetAtIndex(0).GetVarAtIndex(0)).GetCategories();
    // Built only through Add and Set, as a second source for the expected order beside the list
    // written out above.
    Jovstat::TCategories stepwise;
    for (std::int32_t c = 0; c < source.Count(); ++c) {
        Jovstat::TCategory category(source.Get(c).GetValue());
        category.SetLabel(source.Get(c).GetLabel());
        stepwise.Add(category);
    }
    // Parents wait for a second pass because a child may be listed before its parent, as 3 is
    // before 1; by now every value named as a parent has been added.
    for (std::int32_t c = 0; c < source.Count(); ++c)
        if (!source.Get(c).GetParent().empty()) {
            // Starting from a copy of the stored category keeps its label, so Set changes nothing
            // but the parent.
            Jovstat::TCategory category(stepwise.Get(source.Get(c).GetValue()));
            category.SetParent(source.Get(c).GetParent());
            stepwise.Set(category.GetValue(), category);
        }
    EXPECT_EQ(copied, CategoryLines(stepwise));
}

// A classification under one parent, or one chain, converts in about the time of a flat list of
// as many categories: searching the list for every parent took 40 and 1400 times as long at
// 2 * 10^4 categories. Timed against the flat list, so a loaded machine or the sanitizers slow
// both alike.
TEST(ConversionTest, CategoriesInAHierarchyConvertInAboutTheTimeOfAFlatList)
{
    constexpr std::int32_t count = 20000;
    enum TShape { Flat, OneParent, Chain };
    double flat = 0;
    // Flat has to come first: its time is the measure for the other two shapes.
    for (const TShape shape : {Flat, OneParent, Chain}) {
        SCOPED_TRACE(shape == Flat ? "flat" : shape == Chain ? "chain" : "one parent");
        std::string tree = "<Categories>";
        // Category 0 is the root and has no parent in any shape. The others name 0 under one
        // parent, or the category just before them in the chain, so that 19999 hangs 19999 levels
        // below the root.
        for (std::int32_t i = 0; i < count; ++i)
            tree += "<Category Value=\"" + std::to_string(i) + "\"" +
                    (i == 0 || shape == Flat ? std::string()
                                             : " Parent=\"" + std::to_string(shape == Chain ? i - 1 : 0) + "\"") +
                    "/>";
        tree += "</Categories>";
        TStudyFixture fixture("dataset 1 cases 1\nvar 1 numeric C\n values 1\n categories\n" + tree + "\nend\nend\n");
        const FileUtils::TFileName file(fixture.Folder() / "converted.jovs");
        // The study is already built and opened, so the time covers the conversion and not the
        // making of its input. A steady clock does not jump when the system time is set.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(PalvoroConvert::ConvertDataset(fixture.Study(), 1, file, ConversionTesting::NewProgress()),
                  TConversionResult::WRITTEN);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The added second keeps a very short flat time from making the limit too tight: with 0.1
        // seconds for the flat list, the others may take up to 1.3.
        if (shape == Flat)
            flat = seconds;
        else
            EXPECT_LT(seconds, 3 * flat + 1.0) << "flat: " << flat;
        if (shape != Flat) {
            const Jovstat::TDataset dataset(file, true);
            const Jovstat::TCategories& categories = dataset.GetNumericVariable("C").GetCategories();
            ASSERT_EQ(categories.Count(), count);
            // The root comes first and the rest keep the order of the source, so the last place
            // holds 19999 in both shapes. Its parent is 19998 in the chain and 0 otherwise.
            EXPECT_EQ(categories.Get(count - 1).GetParent(), std::to_string(shape == Chain ? count - 2 : 0));
            EXPECT_EQ(categories.ChildCount("0"), shape == Chain ? 1 : count - 1);
        }
    }
}

} // namespace

namespace {

// Runs the built program as a user would, so the exit codes are part of what is checked: 1 where
// the output cannot be written, 2 where the request itself cannot be met.
TEST(ConversionToolTest, ConvertWritesTheStatisticsDatasetOfTheNamedDataset)
{
    Testing::TScratchFolder folder;
    const std::string tool = std::string(PALVORO_STUDY_EXPORT) + " " + PALVORO_DEMO_STUDY;
    const std::string out = folder / "followup.jovs";
    const Testing::TRun written = Testing::RunTool(tool + " --dataset followup --lang NO --convert '" + out + "'");
    EXPECT_EQ(written.ExitCode, 0) << written.Output;
    EXPECT_EQ(Jovstat::TDataset(FileUtils::TFileName(out), true).GetCaseCount(), 412);
    // An existing file stays unless --replace; an unknown dataset or language is refused.
    EXPECT_EQ(Testing::RunTool(tool + " --dataset 2 --convert '" + out + "'").ExitCode, 1);
    EXPECT_EQ(Testing::RunTool(tool + " --dataset 2 --replace --convert '" + out + "'").ExitCode, 0);
    const Testing::TRun unknown = Testing::RunTool(tool + " --dataset nothing --convert '" + folder / "x" + "'");
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_NE(unknown.Output.find("no dataset 'nothing'"), std::string::npos) << unknown.Output;
    EXPECT_EQ(Testing::RunTool(tool + " --dataset 1 --lang XX --convert '" + folder / "x" + "'").ExitCode, 2);
    // Without --dataset the tool does not pick one itself. This and the two refusals before it
    // name the output x, which the look through the folder at the end would find.
    EXPECT_EQ(Testing::RunTool(tool + " --convert '" + folder / "x" + "'").ExitCode, 2);
    // A file-size limit is named as such, not as a full disk, and leaves nothing.
    const std::string limited = folder / "limited.jovs";
    // prlimit sets the limit of 20000 bytes for the tool's process alone, so the test itself can
    // go on writing.
    const Testing::TRun refused =
        Testing::RunTool("prlimit --fsize=20000 " + tool + " --dataset followup --convert '" + limited + "'");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Output, "The file '" + limited + "' could not be written: File too large.\n");
    // Looks at every name in the folder, so a leftover under a temporary name would be noticed as
    // well as limited.jovs or x.
    for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
        EXPECT_EQ(entry.path().filename(), "followup.jovs");
}

} // namespace
