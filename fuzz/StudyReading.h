/*
 * Drives one study file through the model's read interface, from the static checks to the last
 * bound item. CheckOpenAndRead is the way in; it hands the opened study to ReadAll, which calls
 * one reader for each part: languages, descriptions, resources, groups, datasets and, last, the
 * bindings. Guarded separates the steps, so damage in one part ends that step and the next one
 * still runs. Most getter results are dropped, because the test is that the call returns or raises
 * damage; std::abort is kept for two answers of the model that contradict each other.
 */
#pragma once
// Shared by the study harnesses: the checks the browser runs before it opens a study, the open,
// and reading everything the open study offers. Damage is what the programs take for damage
// (Palvoro::IsStudyReadError), found at the open or on the way; any other exception escapes to the
// harness, and a broken promise of the model aborts. Every part read is also built back into its
// element and written as a block that must read again, and every bound item is read through its
// binding as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/Date.h"
#include "core/Vector.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/GeoMap.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/Variable.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/texts/Version.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/extinfo/CubeSetup.h"
#include "palvoro/extinfo/CubeUtils.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/extinfo/impl/CubeSetupImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "palvoro/extinfo/impl/ItemLevelMetadataImpl.h"
#include "palvoro/extinfo/impl/ExtendedStudyInfo.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/VarGroupsImpl.h"
#include "itemedits/StudyItemEdits.h"
#include "study-dump/BindingsDump.h"
#include "xml/Element.h"

namespace Fuzzing::StudyReading {

// Damage found while reading is what the programs take for damage (Palvoro::IsStudyReadError);
// everything else escapes.
inline void Guarded(const std::function<void()>& Step)
{
    // Guards nest, and the innermost one around the failing call absorbs the damage. What the step
    // did before the exception stays done, so a step that sets a variable of its caller must leave
    // a state the caller can test, as the null pointer in ReadDataset does.
    try {
        Step();
    } catch (const std::exception& error) {
        // The bare throw passes on the original exception with its own type. Anything not derived
        // from std::exception is not caught here at all.
        if (!Palvoro::IsStudyReadError(error))
            throw;
    }
}

// One reading step, on its own: damage it meets does not keep the next step from running.
#define READ(Expression) Guarded([&] { (void)(Expression); })

// What the model would store for a part it read must be a block it reads again.
inline void WriteBack(const XML::TElement* Element)
{
    // A part without an element has nothing to store, so there is nothing to compare.
    if (Element == nullptr)
        return;
    // Compression stands outside the try: an exception raised here goes to the caller's guard and
    // does not count as a block that fails to read back.
    const std::string block = PalvoroImpl::CompressElement(Element);
    try {
        PalvoroImpl::ExpandXMLBlock(block, 1);
    } catch (const Palvoro::EInvalidFile& error) {
        // This ends the process instead of rethrowing, because an enclosing Guarded could take the
        // exception for damage in the input and hide that the model wrote the block itself.
        std::fprintf(stderr, "A part read from the study does not read back: %s\n", error.what());
        std::abort();
    }
}

// Reads one definition and then, through its groups, the definitions below it. ReadVarGroups
// starts each walk with Depth 0, so definitions at depths 0 to 16 are read and those at 16 are not
// followed further. Nothing is guarded here: the first damage ends the whole walk and is absorbed
// in ReadAll.
inline void ReadGroupDef(const Palvoro::TVarGroupDef& Def, int Depth)
{
    Def.GetID();
    Def.GetType();
    Def.GetLabel();
    Def.GetText().GetText();
    Def.GetDefinition().GetText();
    Def.GetUniverse().GetText().GetText();
    Def.GetNotes().GetText();
    Def.GetUsageCount();
    for (int i = 0; i < Def.VarCount(); ++i)
        Def.GetVar(i);
    // The groups are refused when they nest in a cycle; the depth only bounds the walk.
    if (Depth < 16)
        for (int i = 0; i < Def.VarGroupCount(); ++i)
            ReadGroupDef(Def.GetVarGroup(i).GetDef(), Depth + 1);
}

// Walks the definitions first and then the groups that refer to them. Each listed definition
// starts a walk of its own, so one that is listed and also nested in another is read more than
// once.
inline void ReadVarGroups(Palvoro::TStudy& Study)
{
    Palvoro::TVarGroups& groups = Study.GetVarGroups();
    for (int i = 0; i < groups.VarGroupDefCount(); ++i)
        ReadGroupDef(groups.GetVarGroupDef(i), 0);
    // A group is only followed to its definition's ID here, since the fields of the definitions
    // were read above.
    for (int i = 0; i < groups.VarGroupCount(); ++i)
        groups.GetVarGroup(i).GetDef().GetID();
    WriteBack(groups.GetImpl()->GetElement());
}

// Makes each listed language the active one in turn and asks for the language while it is active.
inline void ReadLanguages(Palvoro::TStudy& Study)
{
    Study.GetDefaultLang();
    Study.IsDefaultLanguage();
    for (int i = 0; i < Study.LangCount(); ++i) {
        const std::string code = Study.GetLang(i);
        // A code the study lists by index must also be found by lookup.
        if (!Study.ContainsLang(code))
            std::abort();
        Study.SetActiveLang(code);
        Study.GetLanguage();
    }
    // The loop leaves the last listed language active; the default is put back before the other
    // readers use the same study object.
    Study.SetActiveLang(Study.GetDefaultLang());
    WriteBack(Study.GetImpl()->GetExtendedStudyInfo().GetElement());
}

// The cases read of every variable: the first and the last ones, so that a large case count
// costs no more than a small one.
constexpr std::int32_t EdgeCases = 48;

// Calls Read with case indexes from both ends and none twice. With 100 cases it reads 0 to 47 and
// 52 to 99, with 60 cases 0 to 47 and 48 to 59, and with 30 cases just 0 to 29. A count of zero
// reads nothing.
template <typename TRead>
inline void ReadCases(std::int32_t Cases, TRead&& Read)
{
    for (std::int32_t i = 0; i < Cases && i < EdgeCases; ++i)
        Read(i);
    // The max keeps the second range from starting inside the first: for 60 cases, 60 - 48 is 12,
    // and the range starts at 48 instead.
    for (std::int32_t i = std::max(EdgeCases, Cases - EdgeCases); i < Cases; ++i)
        Read(i);
}

// Reads the categories of a numeric or fixed-string variable and checks that access by index, by
// value and by parent agree. It has no guards of its own, so damage ends the reading of this
// category list, while the calling reader goes on.
inline void ReadCategories(Palvoro::TCategories& Categories)
{
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Palvoro::TCategory& category = Categories.Get(k);
        const std::string value = category.GetValue();
        category.GetLabel();
        category.GetText();
        if (category.HasNumericValue())
            category.GetNumericValue();
        // The addresses are compared, not the contents: looking up a category's value must lead to
        // that very object. Two categories sharing one value would therefore abort.
        if (!Categories.Contains(value) || &Categories.Get(value) != &category)
            std::abort();
        Categories.GetLevel(value);
        // Children are counted and fetched by the parent's value, not by its index in the list.
        for (std::int32_t c = 0; c < Categories.ChildCount(value); ++c)
            Categories.GetChild(value, c).GetValue();
        // An empty parent is passed over; a parent that is named must itself be in the list.
        const std::string parent = category.GetParent();
        if (!parent.empty() && !Categories.Contains(parent))
            std::abort();
    }
    Categories.IsHierarchical();
    const Palvoro::TCategoryLevelDescriptions& levels = Categories.GetLevelDescriptions();
    // The range is fixed, whatever levels the categories use, so the getters also have to answer
    // for levels that have no description. A map is fetched only where HasGeoMap reports one.
    for (std::int32_t level = -1; level <= 4; ++level) {
        levels.GetLabel(level);
        if (levels.HasGeoMap(level))
            levels.GetGeoMap(level).GetURI();
    }
    WriteBack(Categories.GetImpl()->GetElement());
}

// Each text has its own guard, so a damaged one costs only itself. Where a getter is followed by
// GetText or the like, both calls share one guard.
inline void ReadDocumentation(Palvoro::TVariableDocumentation& Doc)
{
    READ(Doc.GetImputation());
    READ(Doc.GetSecurity());
    READ(Doc.GetResponseUnit());
    READ(Doc.GetAnalysisUnit());
    READ(Doc.GetPreQuestion());
    READ(Doc.GetLiteralQuestion());
    READ(Doc.GetPostQuestion());
    READ(Doc.GetInterviewerInstructions());
    READ(Doc.GetUndocumentedCodes());
    READ(Doc.GetTotalResponses());
    READ(Doc.GetText());
    READ(Doc.GetCodingInstructions());
    READ(Doc.GetEmbargo().GetText());
    READ(Doc.GetEmbargoDate());
    READ(Doc.GetStdCategories().GetText());
    READ(Doc.GetStdCategoriesDate());
    READ(Doc.GetNotes().GetText());
    // This has no guard here; damage met while fetching or compressing the element is absorbed by
    // the guard ReadVariable puts around the whole call.
    WriteBack(Doc.GetImpl()->GetElement());
}

// Reads what only numeric variables have, after ReadVariable has read the common fields. The
// groups of calls are guarded apart, so a damaged category list does not keep the case data from
// being read.
inline void ReadNumeric(Palvoro::TNumericVar& Var, std::int32_t Cases)
{
    READ(Var.GetDataType());
    READ(Var.GetMeasureLevel());
    READ(Var.GetMin());
    READ(Var.GetMax());
    READ(Var.GetDecimals());
    READ(Var.GetImplicitDecimals());
    READ(Var.GetRounding());
    READ(Var.GetCellMarkingDocVar());
    READ(Var.GetCellMarkingDataVar());
    // Each of the three missing-value slots is fed back into IsMissing. The answer is not checked,
    // because a slot need not be in use.
    for (std::int32_t n = 0; n < 3; ++n)
        READ(Var.IsMissing(Var.GetMissing(n).Value));
    Guarded([&] { ReadCategories(Var.GetCategories()); });
    // Damage in the map lookup ends this step and skips the three reads below it; damage in one of
    // those reads skips only that read.
    Guarded([&] {
        if (Var.HasGeoMap())
            Var.GetGeoMap().GetURI();
        READ(Var.IsGeographical());
        READ(Var.GetAdditivity());
        READ(Var.GetValidCategoryCount());
    });
    Guarded([&] {
        // One guard spans the whole loop, so the first damaged case also ends the reading of the
        // cases after it and skips the block read below.
        ReadCases(Cases, [&](std::int32_t i) { Var.IsMissing(Var.GetData(i)); });
        if (Cases > 0) {
            // Reads the tail once more as a block, from the last case down to the first one
            // wanted, and checks the number of values. With 100 cases the bounds are 99 and 52,
            // which makes 48 values; with 10 cases they are 9 and 0, which makes 10. Without cases
            // there is no last index, hence the test above.
            Containers::TVector<double> values;
            Var.GetData(values, Cases - 1, std::max(0, Cases - EdgeCases));
            if (values.size() != std::min(Cases, EdgeCases))
                std::abort();
        }
    });
}

// The counterpart of ReadNumeric for fixed-length text: missing values are compared as text, and
// there is no block read.
inline void ReadFixed(Palvoro::TFixedStringVar& Var, std::int32_t Cases)
{
    READ(Var.GetLength());
    for (std::int32_t n = 0; n < 3; ++n)
        READ(Var.IsMissing(Var.GetMissing(n).Text));
    Guarded([&] { ReadCategories(Var.GetCategories()); });
    Guarded([&] {
        READ(Var.IsGeographical());
        READ(Var.HasGeoMap());
        READ(Var.GetValidCategoryCount());
    });
    Guarded([&] { ReadCases(Cases, [&](std::int32_t i) { Var.IsMissing(Var.GetData(i)); }); });
}

// Reads what all variables share, then what belongs to the type. The common part comes first and
// is guarded step by step, so a variable with a damaged label or documentation still has its cases
// read.
inline void ReadVariable(Palvoro::TVariable& Var, std::int32_t Cases)
{
    READ(Var.GetID());
    READ(Var.GetName());
    READ(Var.GetRecSegNo());
    READ(Var.GetStartPos());
    READ(Var.GetWidth());
    READ(Var.GetDisplayFormat());
    Guarded([&] { Var.GetLabel(); });
    Guarded([&] { ReadDocumentation(Var.GetDocumentation()); });
    Guarded([&] {
        READ(Var.IsWeightVariable());
        READ(Var.GetWeighting());
        READ(Var.GetMeasureLevel());
        READ(Var.GetValueColWidth());
        READ(Var.GetLabelColWidth());
        READ(Var.IsTemporal());
        // Fetching the options is not a READ, so damage there also skips the write-back below; the
        // three options themselves fail one by one.
        const Palvoro::TStatisticsOptions& options = Var.GetStatisticsOptions();
        READ(options.GetWeighted());
        READ(options.GetFrequencies());
        READ(options.GetSorting());
        WriteBack(Var.GetImpl()->GetExtendedVarInfo().GetElement());
    });
    // The static_casts below check nothing and rely on GetType naming the object's real class. A
    // new type needs a case of its own here, or just its common fields are read.
    switch (Var.GetType()) {
    case Palvoro::TVariable::NUMERIC:
        ReadNumeric(static_cast<Palvoro::TNumericVar&>(Var), Cases);
        break;
    case Palvoro::TVariable::FIXED_STRING:
        ReadFixed(static_cast<Palvoro::TFixedStringVar&>(Var), Cases);
        break;
    case Palvoro::TVariable::DYNAMIC_STRING: {
        auto& dynamic = static_cast<Palvoro::TDynamicStringVar&>(Var);
        Guarded([&] { ReadCases(Cases, [&](std::int32_t i) { dynamic.GetData(i); }); });
        break;
    }
    case Palvoro::TVariable::DATE: {
        auto& date = static_cast<Palvoro::TDateVar&>(Var);
        READ(date.GetMin());
        READ(date.GetMax());
        Guarded([&] { ReadCases(Cases, [&](std::int32_t i) { date.GetData(i); }); });
        break;
    }
    }
}

// The extended information with its cell notes and table setups, and the variables' roles.
inline void ReadExtendedInfo(Palvoro::TDataset& Dataset)
{
    // The public dataset and its implementation object are both used below: the notes come from
    // the former, the table setups and the stored element from the latter.
    PalvoroImpl::TDatasetImpl& impl = *Dataset.GetImpl();
    Guarded([&] {
        READ(Dataset.GetWeightVars().size());
        READ(Dataset.GetDefaultMapVar());
        READ(Dataset.GetRelations().size());
        READ(Dataset.GetBaseKeys().size());
        READ(Dataset.GetExternalKeys().size());
        Palvoro::TItemLevelMetadata& notes = Dataset.GetItemLevelMetadata();
        for (int k = 0; k < notes.Count(); ++k) {
            Palvoro::TCellNote& note = *notes.Get(k);
            READ(note.GetText().size());
            READ(note.IsValid());
            // The IDs come from the note's implementation object and are used at once to look up
            // the dimension in the note itself.
            for (int id : note.GetImpl()->GetDimensionIDs())
                READ(note.GetDimension(id)->GetValues().size());
            // A measure ID the note lists must also be one it says it contains.
            for (int id : note.GetImpl()->GetMeasureIDs())
                if (!note.ContainsMeasure(id))
                    std::abort();
        }
        PalvoroImpl::TCubeSetupsImpl& setups = *impl.GetExtendedDatasetInfo().GetCubeSetups().GetImpl();
        for (int k = 0; k < setups.Count(); ++k) {
            PalvoroImpl::TCubeSetupImpl& setup = setups.Get(k);
            // Each listed measure is asked for its selection; either answer is accepted.
            for (int m = 0; m < setup.GetMeasureCount(); ++m)
                READ(setup.IsMeasureSelected(setup.GetMeasure(m)));
            for (int id : setup.GetDimensionSelectionIDs())
                READ(setup.GetDimensionSelection(id)->GetSubset().size());
            READ(setup.GetMeasureSelection().GetFilter());
        }
        WriteBack(impl.GetExtendedDatasetInfo().GetElement());
    });
    // A step of its own, so the roles are looked up even when the notes or the setups above turned
    // out damaged.
    Guarded([&] {
        READ(Palvoro::FindCellMarkingVars(Dataset).size());
        READ(Palvoro::FindDimensions(Dataset).size());
        READ(Palvoro::FindMeasures(Dataset).size());
    });
}

// Checks the variable table first, then reads the file description and the extended information,
// and last each variable with its cases. The calls before the first guard are expected to succeed
// on any dataset of an opened study: ReadAll does not guard this function, so an exception there
// goes through to the harness.
inline void ReadDataset(Palvoro::TDataset& Dataset)
{
    PalvoroImpl::TDatasetImpl& impl = *Dataset.GetImpl();
    Dataset.GetID();
    Dataset.CaseCount();
    impl.GetCaseCapacity();
    // Class and name are asked from the implementation object by index, without requesting a
    // TVariable.
    for (int j = 0; j < impl.VarCount(); ++j) {
        impl.GetVarClass(j);
        impl.GetVarName(j);
    }
    Guarded([&] {
        for (int j = 0; j < impl.VarCount(); ++j) {
            const int id = impl.GetVarID(j);
            // Index to ID and back must give the same index. This also requires IDs to be unique
            // within the dataset: if variables 2 and 5 shared an ID, the lookup could return just
            // one of the two indexes.
            if (!Dataset.ContainsVar(id) || impl.GetVarIndex(id) != j)
                std::abort();
        }
        Dataset.ContainsVar(-1);
    });
    Guarded([&] {
        const Palvoro::TFileDescription& file = Dataset.GetFileDescription();
        file.GetFileName();
        // The braced list holds copies of the texts, and all its getters run before the first
        // GetText. Damage in any of them skips the rest of this step.
        for (const Palvoro::TLinkedText& text : {file.GetFileContents(), file.GetProductionPlace(),
                                                 file.GetProcessingChecks(), file.GetProcessingStatus(),
                                                 file.GetMissingData(), file.GetNotes()})
            text.GetText();
        file.GetVersion()->GetDate();
        WriteBack(Dataset.GetFileDescription().GetImpl()->GetElement());
    });
    ReadExtendedInfo(Dataset);
    // A variable that cannot be made is damage; the others are read all the same.
    for (int j = 0; j < Dataset.VarCount(); ++j) {
        // Stays null when the guarded call below raises damage, which is how the loop knows to
        // pass over this variable.
        Palvoro::TVariable* var = nullptr;
        Guarded([&] { var = &Dataset.GetVarAtIndex(j); });
        if (var != nullptr) {
            // The variable must point back to the index and the dataset it was fetched from.
            if (var->GetIndex() != j || &var->GetDataset() != &Dataset)
                std::abort();
            ReadVariable(*var, Dataset.CaseCount());
        }
    }
}

// Guards each identifier separately, so ReadAll calls it without a guard.
inline void ReadProgramSpecificData(Palvoro::TStudy& Study)
{
    using namespace PalvoroImpl::StudyFormat;
    for (const char* id : {EmbeddedTemplateID, EmbeddedResDescTemplateID, "OTHER_PROGRAM"}) {
        Guarded([&] {
            // The data is fetched only after the study has confirmed it; the further query below
            // asks with other numbers, and its answer is not used.
            if (Study.HasProgramSpecificData(id, 0, 0))
                Study.GetProgramSpecificData(id)->GetSize();
            Study.HasProgramSpecificData(id, 3, 5);
        });
    }
}

// Every definition's description, each field through its getter, and the stored forms.
inline void ReadExternalResources(Palvoro::TStudy& Study)
{
    // Each definition gets its own guard, while the group definitions and the final write-back
    // share the caller's.
    PalvoroImpl::TExternalResourcesImpl& resources = *Study.GetExternalResources().GetImpl();
    for (int k = 0; k < resources.ExtResDefCount(); ++k)
        Guarded([&] {
            const Palvoro::TResourceDescriptionPointer description =
                resources.GetExtResDef(k)->GetResourceDescription();
            description->GetFile();
            description->GetURI().GetText();
            description->GetDates().GetDateValid().GetEndDate().GetHours();
            description->GetCoverage().GetTemporalDateCapturePeriods().Count();
            // Write returns an owning temporary that lives until the end of this statement, so the
            // raw pointer stays valid for the whole of WriteBack. Do not split the two calls
            // without keeping the owner.
            WriteBack(Palvoro::ResourceDescriptionIO::Write(*description).get());
        });
    for (int k = 0; k < resources.ExtResGroupDefCount(); ++k)
        resources.GetExtResGroupDef(k)->ExtResGroupCount();
    WriteBack(resources.GetElement());
}

// Reads one flat list. It serves the study's own materials as well as the four lists of related
// materials in the study description.
inline void ReadOtherMaterials(const Palvoro::TOtherMaterials& Materials)
{
    for (int k = 0; k < Materials.Count(); ++k) {
        const Palvoro::TOtherMaterial& item = *Materials.Get(k);
        item.GetURI();
        item.GetTitle();
        item.GetDescription();
        item.GetNotes();
    }
}

// Runs as a single step under the guard in ReadAll: the first damage skips everything after it,
// including the write-back at the end.
inline void ReadStudyDescription(Palvoro::TStudy& Study)
{
    const Palvoro::TStudyDescription& desc = Study.GetStudyDescription();
    desc.GetCitation()->GetTitleStatement()->GetTitle();
    const Palvoro::TAccessConditions& access = *desc.GetAccessConditions();
    const Palvoro::TAvailability& a = *access.GetAvailability();
    a.GetMedia();
    for (int k = 0; k < a.GetStorageLocations()->Count(); ++k)
        a.GetStorageLocations()->Get(k);
    const Palvoro::TUseStatement& u = *access.GetUseStatement();
    // Both declarations have the same type, so one loop reads the same fields of each.
    for (const Palvoro::TAccessPermissions* p : {u.GetConfidentialityDeclaration(), u.GetSpecialPermissions()}) {
        p->GetText();
        p->IsRequired();
        p->GetFormNumber();
        p->GetURI();
    }
    for (int k = 0; k < u.GetContacts()->Count(); ++k)
        u.GetContacts()->Get(k);
    for (const Palvoro::TLinkedText& text :
         {a.GetOriginatingArchive(), a.GetStatus(), a.GetExtent(), a.GetCompleteness(), a.GetFileCount(), a.GetNotes(),
          u.GetRestrictions(), u.GetCitationRequirement(), u.GetDepositRequirement(), u.GetConditions(),
          u.GetDisclaimer(), access.GetNotes()})
        text.GetText();
    const Palvoro::TOtherStudyMaterials& related = *desc.GetOtherStudyMaterials();
    for (const Palvoro::TOtherMaterials* list : {related.GetRelatedMaterials(), related.GetRelatedStudies(),
                                                 related.GetRelatedPublications(), related.GetReferences()})
        ReadOtherMaterials(*list);
    WriteBack(Study.GetStudyDescription().GetImpl()->GetElement());
}

// Every bound item through its binding, as the browser's pages read them: the document and study
// items once, the file-description items per dataset, the documentation items per variable.
inline void ReadBoundItems(Palvoro::TStudy& Study)
{
    // Built on the first call and kept for the life of the process, so later inputs reuse it.
    // Nothing read from a study may be stored in it.
    static const std::unique_ptr<Templates::TItemEditManager> manager = Templates::CreateItemEditManager();
    // Has to outlive the loop, because its Owner is what each ItemValueLines call receives in
    // place of the study.
    const StudyDump::TBorrowedStudy borrowed(Study);
    for (const std::string& id : manager->GetIDs()) {
        const Memory::TShared<Templates::TItemEdit> edit = manager->Get(id);
        // The class of the edit decides which ID goes with the item: 0 for study items, the
        // dataset's ID for dataset items, and a variable's ID for all other kinds.
        if (dynamic_cast<const Templates::TStudyItemEdit*>(edit.Get())) {
            READ(StudyDump::ItemValueLines(*edit, borrowed.Owner, 0));
            continue;
        }
        const bool perDataset = dynamic_cast<const Templates::TDatasetItemEdit*>(edit.Get()) != nullptr;
        for (int i = 0; i < Study.DatasetCount(); ++i)
            Guarded([&] {
                Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
                if (perDataset)
                    READ(StudyDump::ItemValueLines(*edit, borrowed.Owner, dataset.GetID()));
                else
                    for (int j = 0; j < dataset.VarCount(); ++j)
                        Guarded([&] {
                            // The variable is fetched again here, so one that cannot be made is
                            // skipped inside its own guard and the next one is still tried.
                            const std::int32_t var = dataset.GetVarAtIndex(j).GetID();
                            READ(StudyDump::ItemValueLines(*edit, borrowed.Owner, var));
                        });
            });
    }
}

// Reads the parts in a fixed order, with the bindings last. Readers that guard their own steps are
// called directly; the others are wrapped here. A new reader without guards needs such a wrapper,
// or damage it meets would escape to the harness.
inline void ReadAll(Palvoro::TStudy& Study)
{
    Guarded([&] { ReadLanguages(Study); });
    Guarded([&] {
        const Palvoro::TDocumentDescription& doc = Study.GetDocumentDescription();
        doc.GetCitation()->GetTitleStatement()->GetTitle();
        doc.GetDocSource()->GetTitleStatement()->GetTitle();
        for (const Palvoro::TLinkedText& text : {doc.GetGuide(), doc.GetStatus(), doc.GetNotes()})
            text.GetText();
        WriteBack(Study.GetDocumentDescription().GetImpl()->GetElement());
    });
    Guarded([&] { ReadStudyDescription(Study); });
    Guarded([&] {
        ReadOtherMaterials(Study.GetOtherMaterials());
        WriteBack(Study.GetOtherMaterials().GetImpl()->GetElement());
    });
    Guarded([&] { ReadExternalResources(Study); });
    Guarded([&] { ReadVarGroups(Study); });
    ReadProgramSpecificData(Study);
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        // Looking up the dataset's ID must return this same object, so two datasets cannot share
        // an ID.
        if (!Study.ContainsDataset(dataset.GetID()) || &Study.GetDataset(dataset.GetID()) != &dataset)
            std::abort();
        ReadDataset(dataset);
    }
    Guarded([&] { Study.ContainsVar(1); });
    ReadBoundItems(Study);
}


// Runs the checks, opens the study read-only when they pass, and reads it all.
inline void CheckOpenAndRead(const FileUtils::TFileName& File)
{
    using Palvoro::TStudy;
    // The checks stop at the first one that turns the file down, and then it is not opened. They
    // stand outside the try, so they have to answer for any file: even an exception that counts as
    // damage would escape from here.
    if (TStudy::IsStudyOpen(File, true) || !TStudy::IsStudy(File) || !TStudy::ValidateStudyFileSize(File) ||
        TStudy::GetStudyStatus(File) == PalvoroImpl::StudyFormat::StatusInvalid ||
        !TStudy::CompatibleStudyVersion(File))
        return;
    std::unique_ptr<TStudy> study;
    try {
        study = std::make_unique<TStudy>(File, true);
    } catch (const std::exception& error) {
        if (!Palvoro::IsStudyReadError(error))
            throw;
        // Refusing a damaged file is a valid outcome, so the input ends here without an error.
        return;
    }
    // Outside the try on purpose of the split: damage must be absorbed by the guards inside
    // ReadAll, and whatever gets past them reaches the harness.
    ReadAll(*study);
}

} // namespace Fuzzing::StudyReading
