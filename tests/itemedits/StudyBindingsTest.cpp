// The study bindings against a table of every identifier with its kind: registration, the
// manager, the class and kind bases each binding has, and the labels the database ships.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "itemedits/StudyItemEdits.h"
#include "templates/Templates.h"
#include "translation/ItemDescKeys.h"

namespace {

using namespace Templates;

struct TRow {
    const char* ID;
    int Kind;
};

// Transcribed from the binding tables, in installation order.
const std::vector<TRow> Rows = {
    {"DocumentDescription_Guide", 4},
    {"DocumentDescription_Status", 4},
    {"DocumentDescription_Notes", 4},
    {"DocumentDescription_Citation_Authors", 9},
    {"DocumentDescription_Citation_Acknowledgments", 10},
    {"DocumentDescription_Citation_SeriesURI", 1},
    {"DocumentDescription_Citation_SeriesName", 1},
    {"DocumentDescription_Citation_SeriesInformation", 4},
    {"DocumentDescription_Citation_BiblCitation", 4},
    {"DocumentDescription_Citation_Notes", 4},
    {"DocumentDescription_Citation_TitleStatement_Title", 1},
    {"DocumentDescription_Citation_TitleStatement_SubTitle", 1},
    {"DocumentDescription_Citation_TitleStatement_AlternativeTitle", 1},
    {"DocumentDescription_Citation_TitleStatement_ParallelTitle", 1},
    {"DocumentDescription_Citation_TitleStatement_IDNumber", 1},
    {"DocumentDescription_Citation_ProductionStatement_Producers", 7},
    {"DocumentDescription_Citation_ProductionStatement_Copyright", 1},
    {"DocumentDescription_Citation_ProductionStatement_ProductionDate", 6},
    {"DocumentDescription_Citation_ProductionStatement_ProductionPlace", 4},
    {"DocumentDescription_Citation_ProductionStatement_Fundings", 8},
    {"DocumentDescription_Citation_DistributorStatement_Distributors", 11},
    {"DocumentDescription_Citation_DistributorStatement_Contacts", 12},
    {"DocumentDescription_Citation_DistributorStatement_DepositorName", 1},
    {"DocumentDescription_Citation_DistributorStatement_DepositorAbbreviation", 1},
    {"DocumentDescription_Citation_DistributorStatement_DepositorAffiliation", 1},
    {"DocumentDescription_Citation_DistributorStatement_DepositDate", 6},
    {"DocumentDescription_Citation_DistributorStatement_DistributionDate", 6},
    {"DocumentDescription_Citation_Version_Text", 4},
    {"DocumentDescription_Citation_Version_Type", 1},
    {"DocumentDescription_Citation_Version_Date", 6},
    {"DocumentDescription_Citation_Version_Responsibility", 4},
    {"DocumentDescription_Citation_Version_Affiliation", 1},
    {"DocumentDescription_Citation_Version_Notes", 4},
    {"DocumentDescription_Citation_Holdings_Text", 3},
    {"DocumentDescription_Citation_Holdings_Location", 1},
    {"DocumentDescription_Citation_Holdings_CallNumber", 1},
    {"DocumentDescription_Citation_Holdings_URI", 2},
    {"DocumentDescription_DocSource_Authors", 9},
    {"DocumentDescription_DocSource_Acknowledgments", 10},
    {"DocumentDescription_DocSource_SeriesURI", 1},
    {"DocumentDescription_DocSource_SeriesName", 1},
    {"DocumentDescription_DocSource_SeriesInformation", 4},
    {"DocumentDescription_DocSource_BiblCitation", 4},
    {"DocumentDescription_DocSource_Notes", 4},
    {"DocumentDescription_DocSource_TitleStatement_Title", 1},
    {"DocumentDescription_DocSource_TitleStatement_SubTitle", 1},
    {"DocumentDescription_DocSource_TitleStatement_AlternativeTitle", 1},
    {"DocumentDescription_DocSource_TitleStatement_ParallelTitle", 1},
    {"DocumentDescription_DocSource_TitleStatement_IDNumber", 1},
    {"DocumentDescription_DocSource_ProductionStatement_Producers", 7},
    {"DocumentDescription_DocSource_ProductionStatement_Copyright", 1},
    {"DocumentDescription_DocSource_ProductionStatement_ProductionDate", 6},
    {"DocumentDescription_DocSource_ProductionStatement_ProductionPlace", 4},
    {"DocumentDescription_DocSource_ProductionStatement_Fundings", 8},
    {"DocumentDescription_DocSource_DistributorStatement_Distributors", 11},
    {"DocumentDescription_DocSource_DistributorStatement_Contacts", 12},
    {"DocumentDescription_DocSource_DistributorStatement_DepositorName", 1},
    {"DocumentDescription_DocSource_DistributorStatement_DepositorAbbreviation", 1},
    {"DocumentDescription_DocSource_DistributorStatement_DepositorAffiliation", 1},
    {"DocumentDescription_DocSource_DistributorStatement_DepositDate", 6},
    {"DocumentDescription_DocSource_DistributorStatement_DistributionDate", 6},
    {"DocumentDescription_DocSource_Version_Text", 4},
    {"DocumentDescription_DocSource_Version_Type", 1},
    {"DocumentDescription_DocSource_Version_Date", 6},
    {"DocumentDescription_DocSource_Version_Responsibility", 4},
    {"DocumentDescription_DocSource_Version_Affiliation", 1},
    {"DocumentDescription_DocSource_Version_Notes", 4},
    {"DocumentDescription_DocSource_Holdings_Text", 3},
    {"DocumentDescription_DocSource_Holdings_Location", 1},
    {"DocumentDescription_DocSource_Holdings_CallNumber", 1},
    {"DocumentDescription_DocSource_Holdings_URI", 2},
    {"StudyDescription_Citation_Authors", 9},
    {"StudyDescription_Citation_Acknowledgments", 10},
    {"StudyDescription_Citation_SeriesURI", 1},
    {"StudyDescription_Citation_SeriesName", 1},
    {"StudyDescription_Citation_SeriesInformation", 4},
    {"StudyDescription_Citation_BiblCitation", 4},
    {"StudyDescription_Citation_Notes", 4},
    {"StudyDescription_Citation_TitleStatement_Title", 1},
    {"StudyDescription_Citation_TitleStatement_SubTitle", 1},
    {"StudyDescription_Citation_TitleStatement_AlternativeTitle", 1},
    {"StudyDescription_Citation_TitleStatement_ParallelTitle", 1},
    {"StudyDescription_Citation_TitleStatement_IDNumber", 1},
    {"StudyDescription_Citation_ProductionStatement_Producers", 7},
    {"StudyDescription_Citation_ProductionStatement_Copyright", 1},
    {"StudyDescription_Citation_ProductionStatement_ProductionDate", 6},
    {"StudyDescription_Citation_ProductionStatement_ProductionPlace", 4},
    {"StudyDescription_Citation_ProductionStatement_Fundings", 8},
    {"StudyDescription_Citation_DistributorStatement_Distributors", 11},
    {"StudyDescription_Citation_DistributorStatement_Contacts", 12},
    {"StudyDescription_Citation_DistributorStatement_DepositorName", 1},
    {"StudyDescription_Citation_DistributorStatement_DepositorAbbreviation", 1},
    {"StudyDescription_Citation_DistributorStatement_DepositorAffiliation", 1},
    {"StudyDescription_Citation_DistributorStatement_DepositDate", 6},
    {"StudyDescription_Citation_DistributorStatement_DistributionDate", 6},
    {"StudyDescription_Citation_Version_Text", 4},
    {"StudyDescription_Citation_Version_Type", 1},
    {"StudyDescription_Citation_Version_Date", 6},
    {"StudyDescription_Citation_Version_Responsibility", 4},
    {"StudyDescription_Citation_Version_Affiliation", 1},
    {"StudyDescription_Citation_Version_Notes", 4},
    {"StudyDescription_Citation_Holdings_Text", 3},
    {"StudyDescription_Citation_Holdings_Location", 1},
    {"StudyDescription_Citation_Holdings_CallNumber", 1},
    {"StudyDescription_Citation_Holdings_URI", 2},
    {"StudyDescription_Scope_Keywords", 13},
    {"StudyDescription_Scope_TopicClassifications", 13},
    {"StudyDescription_Scope_Abstract", 4},
    {"StudyDescription_Scope_Notes", 4},
    {"StudyDescription_Scope_SummaryDataDescription_TimePeriods", 14},
    {"StudyDescription_Scope_SummaryDataDescription_CollectionDates", 14},
    {"StudyDescription_Scope_SummaryDataDescription_Countries", 15},
    {"StudyDescription_Scope_SummaryDataDescription_GeographicCoverage", 5},
    {"StudyDescription_Scope_SummaryDataDescription_GeographicUnit", 5},
    {"StudyDescription_Scope_SummaryDataDescription_AnalysisUnit", 4},
    {"StudyDescription_Scope_SummaryDataDescription_Universe", 5},
    {"StudyDescription_Scope_SummaryDataDescription_DataKind", 4},
    {"StudyDescription_Methodology_TimeMethod", 4},
    {"StudyDescription_Methodology_DataCollectors", 16},
    {"StudyDescription_Methodology_Frequency", 4},
    {"StudyDescription_Methodology_Sampling", 5},
    {"StudyDescription_Methodology_Deviations", 4},
    {"StudyDescription_Methodology_CollectionMethod", 4},
    {"StudyDescription_Methodology_ResearchInstrument", 4},
    {"StudyDescription_Methodology_Sources", 4},
    {"StudyDescription_Methodology_CollectionSituation", 4},
    {"StudyDescription_Methodology_MinimizeLossActions", 4},
    {"StudyDescription_Methodology_ControlOperations", 4},
    {"StudyDescription_Methodology_Weighting", 4},
    {"StudyDescription_Methodology_CleaningOperations", 4},
    {"StudyDescription_Methodology_Notes", 4},
    {"StudyDescription_Methodology_ResponseRate", 4},
    {"StudyDescription_Methodology_SamplingErrorEstimates", 4},
    {"StudyDescription_Methodology_DataAppraisal", 4},
    {"StudyDescription_Methodology_StudyClass", 4},
    {"StudyDescription_AccessConditions_Notes", 4},
    {"StudyDescription_AccessConditions_Availability_Media", 1},
    {"StudyDescription_AccessConditions_Availability_StorageLocations", 17},
    {"StudyDescription_AccessConditions_Availability_OriginatingArchive", 4},
    {"StudyDescription_AccessConditions_Availability_Status", 4},
    {"StudyDescription_AccessConditions_Availability_Extent", 4},
    {"StudyDescription_AccessConditions_Availability_Completeness", 4},
    {"StudyDescription_AccessConditions_Availability_FileCount", 4},
    {"StudyDescription_AccessConditions_Availability_Notes", 4},
    {"StudyDescription_AccessConditions_UseStatement_Restrictions", 4},
    {"StudyDescription_AccessConditions_UseStatement_Contacts", 12},
    {"StudyDescription_AccessConditions_UseStatement_CitationRequirement", 4},
    {"StudyDescription_AccessConditions_UseStatement_DepositRequirement", 4},
    {"StudyDescription_AccessConditions_UseStatement_Conditions", 4},
    {"StudyDescription_AccessConditions_UseStatement_Disclaimer", 4},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_Text", 3},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_Required", 0},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_FormNumber", 1},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_URI", 2},
    {"StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Text", 3},
    {"StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Required", 0},
    {"StudyDescription_AccessConditions_UseStatement_SpecialPermissions_FormNumber", 1},
    {"StudyDescription_AccessConditions_UseStatement_SpecialPermissions_URI", 2},
    {"FileDescription_FileContents", 20},
    {"FileDescription_ProductionPlace", 20},
    {"FileDescription_ProcessingChecks", 20},
    {"FileDescription_ProcessingStatus", 20},
    {"FileDescription_MissingData", 20},
    {"FileDescription_Notes", 20},
    {"FileDescription_Version_Text", 20},
    {"FileDescription_Version_Type", 19},
    {"FileDescription_Version_Date", 21},
    {"FileDescription_Version_Responsibility", 20},
    {"FileDescription_Version_Affiliation", 19},
    {"FileDescription_Version_Notes", 20},
    {"VarDoc_Imputation", 23},
    {"VarDoc_Security", 23},
    {"VarDoc_Embargo", 24},
    {"VarDoc_EmbargoDate", 25},
    {"VarDoc_ResponseUnit", 23},
    {"VarDoc_AnalysisUnit", 23},
    {"VarDoc_PreQuestion", 23},
    {"VarDoc_LiteralQuestion", 23},
    {"VarDoc_PostQuestion", 23},
    {"VarDoc_InterviewerInstructions", 23},
    {"VarDoc_UndocumentedCodes", 23},
    {"VarDoc_Universe", 26},
    {"VarDoc_TotalResponses", 23},
    {"VarDoc_Text", 23},
    {"VarDoc_StdCategories", 24},
    {"VarDoc_StdCategoriesDate", 25},
    {"VarDoc_CodingInstructions", 23},
    {"VarDoc_Concepts", 27},
    {"VarDoc_Notes", 24},
    {"VarDoc_Version_Text", 24},
    {"VarDoc_Version_Type", 22},
    {"VarDoc_Version_Date", 25},
    {"VarDoc_Version_Responsibility", 24},
    {"VarDoc_Version_Affiliation", 22},
    {"VarDoc_Version_Notes", 24},};

// The kind base of each code, for the cast the pages make.
bool IsOfKind(const TItemEdit& Edit, int Kind)
{
    switch (Kind) {
    case 0: return dynamic_cast<const TStudyBooleanEdit*>(&Edit) != nullptr;
    case 1: return dynamic_cast<const TStudyAttributeEdit*>(&Edit) != nullptr;
    case 2: return dynamic_cast<const TStudyURIEdit*>(&Edit) != nullptr;
    case 3: return dynamic_cast<const TStudyTextEdit*>(&Edit) != nullptr;
    case 4: return dynamic_cast<const TStudyLinkedTextEdit*>(&Edit) != nullptr;
    case 5: return dynamic_cast<const TStudyLinkedTextListEdit*>(&Edit) != nullptr;
    case 6: return dynamic_cast<const TStudyDateEdit*>(&Edit) != nullptr;
    case 7: return dynamic_cast<const TStudyProducersEdit*>(&Edit) != nullptr;
    case 8: return dynamic_cast<const TStudyFundingsEdit*>(&Edit) != nullptr;
    case 9: return dynamic_cast<const TStudyAuthorsEdit*>(&Edit) != nullptr;
    case 10: return dynamic_cast<const TStudyAcknowledgmentsEdit*>(&Edit) != nullptr;
    case 11: return dynamic_cast<const TStudyDistributorsEdit*>(&Edit) != nullptr;
    case 12: return dynamic_cast<const TStudyContactsEdit*>(&Edit) != nullptr;
    case 13: return dynamic_cast<const TStudyKeywordsEdit*>(&Edit) != nullptr;
    case 14: return dynamic_cast<const TStudyTimeSpansEdit*>(&Edit) != nullptr;
    case 15: return dynamic_cast<const TStudyCountriesEdit*>(&Edit) != nullptr;
    case 16: return dynamic_cast<const TStudyDataCollectorsEdit*>(&Edit) != nullptr;
    case 17: return dynamic_cast<const TStudyStorageLocationsEdit*>(&Edit) != nullptr;
    case 18: return dynamic_cast<const TStudyUniverseEdit*>(&Edit) != nullptr;
    case 19: return dynamic_cast<const TDatasetAttributeEdit*>(&Edit) != nullptr;
    case 20: return dynamic_cast<const TDatasetLinkedTextEdit*>(&Edit) != nullptr;
    case 21: return dynamic_cast<const TDatasetDateEdit*>(&Edit) != nullptr;
    case 22: return dynamic_cast<const TVarAttributeEdit*>(&Edit) != nullptr;
    case 23: return dynamic_cast<const TVarTextEdit*>(&Edit) != nullptr;
    case 24: return dynamic_cast<const TVarLinkedTextEdit*>(&Edit) != nullptr;
    case 25: return dynamic_cast<const TVarDateEdit*>(&Edit) != nullptr;
    case 26: return dynamic_cast<const TVarUniverseEdit*>(&Edit) != nullptr;
    case 27: return dynamic_cast<const TVarKeywordsEdit*>(&Edit) != nullptr;
    }
    return false;
}

bool IsOfLevel(const TItemEdit& Edit, const std::string& ID)
{
    if (ID.rfind("FileDescription_", 0) == 0)
        return dynamic_cast<const TDatasetItemEdit*>(&Edit) && !dynamic_cast<const TStudyItemEdit*>(&Edit) &&
               !dynamic_cast<const TVarItemEdit*>(&Edit);
    if (ID.rfind("VarDoc_", 0) == 0)
        return dynamic_cast<const TVarItemEdit*>(&Edit) && !dynamic_cast<const TStudyItemEdit*>(&Edit) &&
               !dynamic_cast<const TDatasetItemEdit*>(&Edit);
    return dynamic_cast<const TStudyItemEdit*>(&Edit) && !dynamic_cast<const TDatasetItemEdit*>(&Edit) &&
           !dynamic_cast<const TVarItemEdit*>(&Edit);
}

std::string ClassName(const TItemEdit& Edit)
{
    const std::string name = Exceptions::DemangledName(typeid(Edit).name());
    return name.substr(name.rfind("::") + 2);
}

std::string NameByRule(std::string ID)
{
    std::erase(ID, '_');
    return "T" + ID + "Edit";
}

TEST(StudyBindingsTest, RegistrationMatchesTheTable)
{
    const auto manager = CreateItemEditManager();
    std::map<int, int> perKind;
    std::map<std::string, int> perLevel;
    std::set<std::string> ids;
    for (const TRow& row : Rows) {
        ids.insert(row.ID);
        ASSERT_TRUE(manager->Contains(row.ID)) << "missing: " << row.ID;
        const Memory::TShared<TItemEdit> edit = manager->Get(row.ID);
        EXPECT_EQ(edit->GetID(), row.ID);
        EXPECT_EQ(edit->GetKind(), row.Kind) << row.ID;
        EXPECT_EQ(ClassName(*edit), NameByRule(row.ID));
        const std::set<int> single = {0, 1, 2, 6, 19, 21, 22, 25};
        EXPECT_EQ(edit->IsSingleLine(), single.count(row.Kind) == 1) << row.ID;
        EXPECT_TRUE(IsOfLevel(*edit, row.ID)) << row.ID;
        for (int kind = 0; kind < 28; ++kind) {
            // The URI kind is an attribute kind too.
            const bool expected = kind == row.Kind || (kind == 1 && row.Kind == 2);
            EXPECT_EQ(IsOfKind(*edit, kind), expected) << row.ID << " as kind " << kind;
        }
        ++perKind[row.Kind];
        ++perLevel[std::string(row.ID).substr(0, std::string(row.ID).find('_'))];
    }
    EXPECT_EQ(Rows.size(), 195u);
    EXPECT_EQ(perLevel, (std::map<std::string, int>{
                            {"DocumentDescription", 71}, {"StudyDescription", 87}, {"FileDescription", 12}, {"VarDoc", 25}}));
    if (ids.size() == 195u) {
        EXPECT_EQ(perKind, (std::map<int, int>{{0, 2},  {1, 48}, {2, 5},  {3, 5},  {4, 56}, {5, 4},  {6, 12},
                                           {7, 3},  {8, 3},  {9, 3},  {10, 3}, {11, 3}, {12, 4}, {13, 2},
                                           {14, 2}, {15, 1}, {16, 1}, {17, 1}, {19, 2}, {20, 9}, {21, 1},
                                           {22, 2}, {23, 12}, {24, 6}, {25, 3}, {26, 1}, {27, 1}}));
    }
    const std::vector<std::string> installed = manager->GetIDs();
    EXPECT_EQ(std::set<std::string>(installed.begin(), installed.end()), ids);
    // Every identifier the item-descriptions database labels, and no other.
    std::set<std::string> labelled(std::begin(Translation::Keys::ItemDesc::StudyItems),
                                   std::end(Translation::Keys::ItemDesc::StudyItems));
    for (const TRow& row : Rows)
        EXPECT_EQ(labelled.count(row.ID), 1u) << row.ID;
    EXPECT_EQ(labelled.size(), 195u);
}

TEST(StudyBindingsTest, LookupIsExact)
{
    const auto manager = CreateItemEditManager();
    EXPECT_TRUE(manager->Contains("VarDoc_Notes"));
    for (const char* id : {"vardoc_notes", "VarDoc_Notes ", "VarDoc_Note", "", "Status"}) {
        EXPECT_FALSE(manager->Contains(id)) << id;
        try {
            manager->Get(id);
            ADD_FAILURE() << id;
        } catch (const ETemplatesError& error) {
            EXPECT_EQ(std::string(error.what()), "There is no edit item with ID='" + std::string(id) + "'.");
        }
    }
    const Memory::TShared<TItemEdit> first = manager->Get("VarDoc_Notes");
    try {
        manager->Install(CreateItemEditManager()->Get("VarDoc_Notes"));
        ADD_FAILURE() << "a second VarDoc_Notes was installed";
    } catch (const ETemplatesError& error) {
        EXPECT_EQ(std::string(error.what()), "An edit item with ID='VarDoc_Notes' already exists.");
    }
    EXPECT_EQ(manager->Get("VarDoc_Notes").Get(), first.Get());
}

} // namespace
