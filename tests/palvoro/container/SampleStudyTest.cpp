// The sample study the build makes from data/samples/demo: opened read-only, every value of
// every variable is the value of its source, and every stored part reads.
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Vector.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "study-builder/StudyFolder.h"
#include "study-dump/StudyDump.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Attribute.h"

using Palvoro::TStudy;

namespace {

class SampleStudyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Source = new StudyBuilder::TStudyFolder(StudyBuilder::ReadStudyFolder(PALVORO_DEMO_SOURCE, PALVORO_DEMO_DATA));
    }
    static void TearDownTestSuite()
    {
        delete Source;
        Source = nullptr;
    }

    static StudyBuilder::TStudyFolder* Source;
};

StudyBuilder::TStudyFolder* SampleStudyTest::Source = nullptr;

TEST_F(SampleStudyTest, EveryValueOfEveryVariableIsTheValueOfItsSource)
{
    ASSERT_EQ(Testing::OpenOutcome(PALVORO_DEMO_STUDY), "OK");
    TStudy study(PALVORO_DEMO_STUDY, true);
    ASSERT_EQ(study.DatasetCount(), static_cast<int>(Source->Datasets.size()));
    for (int d = 0; d < study.DatasetCount(); ++d) {
        const StudyBuilder::TFolderDataset& expected = Source->Datasets[static_cast<std::size_t>(d)];
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(d);
        ASSERT_EQ(dataset.GetID(), expected.ID);
        ASSERT_EQ(dataset.CaseCount(), expected.Cases);
        ASSERT_EQ(dataset.VarCount(), static_cast<int>(expected.Variables.size()));
        EXPECT_EQ(dataset.GetFileDescription().GetFileName(), expected.Name);
        for (int v = 0; v < dataset.VarCount(); ++v) {
            const StudyBuilder::TFolderVariable& source = expected.Variables[static_cast<std::size_t>(v)];
            Palvoro::TVariable& var = dataset.GetVarAtIndex(v);
            SCOPED_TRACE(source.Name);
            ASSERT_EQ(var.GetID(), source.ID);
            ASSERT_EQ(var.GetName(), source.Name);
            ASSERT_EQ(static_cast<int>(var.GetType()), source.Kind);
            EXPECT_EQ(var.GetLabel(), source.Label);
            int wrong = 0;
            switch (var.GetType()) {
            case Palvoro::TVariable::NUMERIC: {
                auto& numeric = static_cast<Palvoro::TNumericVar&>(var);
                EXPECT_EQ(numeric.GetDataType(), source.DataType);
                Containers::TVector<double> values;
                numeric.GetData(values);
                ASSERT_EQ(static_cast<std::size_t>(values.size()), source.Numbers.size());
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += values[i] != source.Numbers[static_cast<std::size_t>(i)];
                break;
            }
            case Palvoro::TVariable::FIXED_STRING: {
                auto& fixed = static_cast<Palvoro::TFixedStringVar&>(var);
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += fixed.GetData(i) != source.Texts[static_cast<std::size_t>(i)];
                break;
            }
            case Palvoro::TVariable::DYNAMIC_STRING: {
                auto& dynamic = static_cast<Palvoro::TDynamicStringVar&>(var);
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += dynamic.GetData(i) != source.Texts[static_cast<std::size_t>(i)];
                break;
            }
            case Palvoro::TVariable::DATE: {
                auto& date = static_cast<Palvoro::TDateVar&>(var);
                for (std::int32_t i = 0; i < dataset.CaseCount(); ++i)
                    wrong += date.GetData(i) != source.Dates[static_cast<std::size_t>(i)];
                break;
            }
            }
            EXPECT_EQ(wrong, 0) << "cases whose value differs from the source";
        }
    }
}

// Every stored part of every variable reads, and the study holds what a survey's study holds.
TEST_F(SampleStudyTest, EveryPartReadsAndTheStudyHoldsASurveysContent)
{
    StudyDump::TDumpOptions options;
    options.Variables = options.Elements = true;
    std::ostringstream dump;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0) << dump.str();
    EXPECT_EQ(dump.str().find("\nerror "), std::string::npos);

    TStudy study(PALVORO_DEMO_STUDY, true);
    EXPECT_EQ(study.GetDefaultLang(), "EN");
    ASSERT_EQ(study.LangCount(), 1);
    EXPECT_EQ(study.GetLang(0), "NO");
    std::set<std::int32_t> dataTypes;
    std::set<int> kinds;
    int largest = 0;
    bool hierarchy = false;
    bool weight = false;
    bool interval = false;
    for (int d = 0; d < study.DatasetCount(); ++d) {
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(d);
        largest = std::max(largest, dataset.CaseCount());
        for (int v = 0; v < dataset.VarCount(); ++v) {
            Palvoro::TVariable& var = dataset.GetVarAtIndex(v);
            kinds.insert(var.GetType());
            weight = weight || var.IsWeightVariable();
            if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(&var)) {
                dataTypes.insert(numeric->GetDataType());
                hierarchy = hierarchy || numeric->GetCategories().IsHierarchical();
                interval = interval || numeric->GetMissing(0).Type == Palvoro::TMissing::INTERVAL;
            }
        }
    }
    EXPECT_GE(largest, 20000);
    EXPECT_EQ(kinds.size(), 4u);
    // Every numeric data type the library reads: NODATA and UINT4 to DOUBLE.
    EXPECT_EQ(dataTypes, (std::set<std::int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(hierarchy);
    EXPECT_TRUE(weight);
    EXPECT_TRUE(interval);
    // Labels in the second language come from the extended information.
    Palvoro::TVariable& first = study.GetDatasetAtIndex(0).GetVarAtIndex(0);
    const std::string english = first.GetLabel();
    study.SetActiveLang("NO");
    EXPECT_NE(first.GetLabel(), english);
    EXPECT_FALSE(first.GetLabel().empty());
}

// The dump of a study without its raw header fields, which move with the blocks.
std::string ContentDump(const std::string& File)
{
    StudyDump::TDumpOptions options;
    options.Variables = options.Elements = true;
    std::ostringstream dump;
    StudyDump::DumpStudy(File, options, dump);
    std::istringstream lines(dump.str());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("header ", 0) != 0)
            kept += line + "\n";
    return kept;
}

void ReplaceLine(std::string& Dump, const std::string& Prefix, const std::string& Line)
{
    const std::size_t at = Dump.find("\n" + Prefix);
    ASSERT_NE(at, std::string::npos) << Prefix;
    const std::size_t end = Dump.find('\n', at + 1);
    Dump.replace(at + 1, end - at - 1, Line);
}

// A writable copy of the sample: a label, a category and a section changed, saved, and read
// again with everything else as it was.
TEST_F(SampleStudyTest, AChangedCopyComesBackWithItsChangesOnly)
{
    Testing::TScratchFolder folder;
    const std::string copy = folder / "Demo.Palvoro";
    std::filesystem::copy_file(PALVORO_DEMO_STUDY, copy);
    std::string expected = ContentDump(copy);
    std::string categories;
    std::string label;
    {
        TStudy study(copy, false);
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(0);
        // SEX, a numeric variable with categories.
        Palvoro::TNumericVar& sex = dataset.GetImpl()->GetNumericVar(106);
        label = "variable dataset=0 index=5 id=106 kind=numeric name=\"SEX\" label=\"Sex of the respondent\"";
        sex.GetImpl()->SetLabel("Sex of the respondent");
        std::unique_ptr<XML::TElement> element =
            Testing::ParseElement(Testing::WriteElement(sex.GetCategories().GetImpl()->GetElement()));
        element->GetElement(0u)->GetAttribute("Label")->SetValue("Man");
        categories = Testing::WriteElement(element.get());
        sex.GetKindImpl()->SetCategoriesElement(std::move(element));
        study.GetImpl()->SetSectionElement(
            Testing::ParseElement("<OtherMaterials><OtherMaterial Title=\"Interviewer manual\"/></OtherMaterials>"));
        ASSERT_TRUE(study.Save());
    }
    const std::string before = expected;
    const std::size_t at = before.find("\nvariable dataset=0 index=5 ");
    ASSERT_NE(at, std::string::npos);
    const std::string old = before.substr(at + 1, before.find('\n', at + 1) - at - 1);
    ReplaceLine(expected, "variable dataset=0 index=5 ", label + old.substr(old.find(" rec-seg-no=")));
    ReplaceLine(expected, "category dataset=0 index=5 position=0 ",
                "category dataset=0 index=5 position=0 value=\"1\" label=\"Man\" parent=\"\"");
    ReplaceLine(expected, "element dataset=0 index=5 categories ", "element dataset=0 index=5 categories " + categories);
    ReplaceLine(expected, "element section OtherMaterials ",
                "element section OtherMaterials <OtherMaterials><OtherMaterial Title=\"Interviewer manual\"/>"
                "</OtherMaterials>");
    EXPECT_EQ(ContentDump(copy), expected);
    // The values of the large dataset are untouched.
    TStudy original(PALVORO_DEMO_STUDY, true);
    TStudy changed(copy, true);
    for (int v = 0; v < original.GetDatasetAtIndex(0).VarCount(); ++v) {
        auto* a = dynamic_cast<Palvoro::TNumericVar*>(&original.GetDatasetAtIndex(0).GetVarAtIndex(v));
        auto* b = dynamic_cast<Palvoro::TNumericVar*>(&changed.GetDatasetAtIndex(0).GetVarAtIndex(v));
        if (!a)
            continue;
        Containers::TVector<double> x;
        Containers::TVector<double> y;
        a->GetData(x);
        b->GetData(y);
        int differing = 0;
        for (std::int32_t i = 0; i < x.size(); ++i)
            differing += x[i] != y[i];
        EXPECT_EQ(differing, 0) << a->GetName();
    }
}

} // namespace
