// An export with a variable selection reads the categories and texts of the selected variables
// only: the conversion copies them for those alone, and the writers read no others, so that a
// variable left out costs nothing beyond its cases, even when its categories are many or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstatexport/Export.h"
#include "palvoroconvert/DatasetIO.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/ShownBoxes.h"

namespace {

using ConversionTesting::TStudyFixture;

// A and C have categories; B's are those given.
std::string StudySource(const std::string& CategoriesOfB)
{
    return "dataset 1 cases 3\n"
           "var 1 numeric A\n values 1 2 1\n label First\n categories\n"
           "<Categories><Category Value=\"1\" Label=\"one\"/><Category Value=\"2\" Label=\"two\"/></Categories>\nend\n"
           "var 2 numeric B\n values 5 6 7\n label Second\n missing 1 discrete 7\n" +
           CategoriesOfB +
           "var 3 fixed C\n length 4\n values x y z\n categories\n"
           "<Categories><Category Value=\"x\" Label=\"ex\"/></Categories>\nend\n"
           "end\n";
}

const char* const GoodCategories = " categories\n<Categories><Category Value=\"5\" Label=\"five\"/></Categories>\nend\n";
// Cut off in the middle of an element: reading it fails.
const char* const DamagedCategories = " categories text\n<Categories><Category Value=\"5\" Lab\nend\n";

struct TFormatCase {
    const char* Name;
    const DatasetIO::TExportFormat& (*Format)();
};

// Every format that needs no columns in the study and no outside library.
const TFormatCase Formats[] = {
    {"text", &DatasetIO::DelimitedTextFormat}, {"sav", &DatasetIO::SpssFormat},
    {"por", &DatasetIO::SPSSPortableFormat},   {"dta7", &DatasetIO::Stata7Format},
    {"dta8", &DatasetIO::Stata8Format},        {"dbf", &DatasetIO::DBaseFormat},
    {"dif", &DatasetIO::DIFFormat},            {"jsf", &DatasetIO::Jsf96Format},
};

TEST(SelectedVariablesTest, AnExportLeavingOutAVariableOfDamagedCategoriesSucceedsInEveryFormat)
{
    TStudyFixture study(StudySource(DamagedCategories));
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    for (const TFormatCase& c : Formats) {
        SCOPED_TRACE(c.Name);
        Testing::TBoxes boxes;
        DatasetIO::TExportOptions options;
        options.VariableSelection = "A,C";
        EXPECT_TRUE(DatasetIO::RunExport(study.Study(), 1, FileUtils::TFileName(out / c.Name),
                                         FileUtils::TFileName(temp / "x"), c.Format(), options));
        EXPECT_TRUE(boxes.Shown.empty()) << (boxes.Shown.empty() ? "" : boxes.Shown.front());
        // Chosen, B's categories are read and refused as the damage they are.
        options.VariableSelection = "A-C";
        EXPECT_FALSE(DatasetIO::RunExport(study.Study(), 1, FileUtils::TFileName(out / c.Name),
                                          FileUtils::TFileName(temp / "x"), c.Format(), options));
        EXPECT_EQ(boxes.Shown.size(), 1u);
    }
}

TEST(SelectedVariablesTest, TheConversionDescribesOnlyTheVariablesItIsAskedFor)
{
    TStudyFixture study(StudySource(DamagedCategories));
    const FileUtils::TFileName file(study.Folder() / "described.jovs");
    std::vector<std::string> asked;
    const PalvoroConvert::TDescribedVariables described = [&asked](const Jovstat::TDataset& Target) {
        for (std::int32_t i = 0; i < Target.GetVariableCount(); ++i)
            asked.push_back(Target.GetVariable(i).GetName());
        return std::vector<bool>{true, false, true};
    };
    ASSERT_EQ(PalvoroConvert::ConvertDataset(study.Study(), 1, file, ConversionTesting::NewProgress(), nullptr, described),
              PalvoroConvert::TConversionResult::WRITTEN);
    EXPECT_EQ(asked, (std::vector<std::string>{"A", "B", "C"}));
    Jovstat::TDataset dataset(file, true);
    EXPECT_EQ(dataset.GetNumericVariable("A").GetCategories().Count(), 2);
    EXPECT_EQ(dataset.GetFixedStringVariable("C").GetCategories().Get("x").GetLabel(), "ex");
    // B keeps its cases and what selections and computations read of it.
    const Jovstat::TNumericVariable& b = dataset.GetNumericVariable("B");
    EXPECT_EQ(b.GetCategories().Count(), 0);
    EXPECT_EQ(b.GetLabel(), "Second");
    EXPECT_TRUE(b.IsMissing(7));
    EXPECT_EQ(b.GetValue(1), 6);
}

TEST(SelectedVariablesTest, TheWritersReadTheCategoriesOfTheSelectedVariablesOnly)
{
    TStudyFixture study(StudySource(GoodCategories));
    // Converted in full: every variable has its categories in the file.
    study.Convert(1, "full.jovs");
    const FileUtils::TFileName file(study.Folder() / "full.jovs");
    Testing::TScratchFolder out;
    for (const TFormatCase& c : Formats) {
        SCOPED_TRACE(c.Name);
        Jovstat::TDataset dataset(file, true);
        DatasetIO::TExportOptions options;
        options.VariableSelection = "A,C";
        auto exporter = c.Format().Factory(out / (std::string("o.") + c.Format().Extension), &dataset, options);
        ASSERT_EQ(exporter->Export(), 0);
        EXPECT_EQ(dataset.GetImpl().CategoryBlocksRead(), 2);
        exporter.reset();
        Jovstat::TDataset again(file, true);
        options.VariableSelection.clear();
        exporter = c.Format().Factory(out / (std::string("p.") + c.Format().Extension), &again, options);
        ASSERT_EQ(exporter->Export(), 0);
        EXPECT_EQ(again.GetImpl().CategoryBlocksRead(), 3);
    }
}

} // namespace
