// A study file of any bytes: the open checks answer, the open either succeeds or raises the
// model's EInvalidFile, and reading everything the open study offers does the same, never more.
// Every section read is also built back into its element and written as a block that reads again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "palvoro/Dataset.h"
#include "palvoro/DocumentDescription.h"
#include "palvoro/Exceptions.h"
#include "palvoro/ExternalResources.h"
#include "palvoro/FileDescription.h"
#include "palvoro/LinkedText.h"
#include "palvoro/OtherMaterials.h"
#include "palvoro/Study.h"
#include "palvoro/StudyDescription.h"
#include "palvoro/Universe.h"
#include "palvoro/VarGroup.h"
#include "palvoro/VarGroupDef.h"
#include "palvoro/VarGroups.h"
#include "palvoro/impl/CompressedXML.h"
#include "palvoro/impl/DatasetImpl.h"
#include "palvoro/impl/DocumentDescriptionImpl.h"
#include "palvoro/impl/ExtendedDatasetInfo.h"
#include "palvoro/impl/ExtendedStudyInfo.h"
#include "palvoro/impl/ExternalResourcesImpl.h"
#include "palvoro/impl/FileDescriptionImpl.h"
#include "palvoro/impl/OtherMaterialsImpl.h"
#include "palvoro/impl/StudyDescriptionImpl.h"
#include "palvoro/impl/StudyFormat.h"
#include "palvoro/impl/StudyImpl.h"
#include "palvoro/impl/VarGroupsImpl.h"
#include "xml/Element.h"

using Palvoro::TStudy;

namespace {

// Damage found while reading is the model's invalid-file error; everything else escapes.
void Guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const Palvoro::EInvalidFile&) {
    }
}

// What the model would store for a part it read must be a block it reads again.
void WriteBack(const XML::TElement* Element)
{
    if (Element == nullptr)
        return;
    const std::string block = PalvoroImpl::CompressElement(Element);
    try {
        PalvoroImpl::ExpandXMLBlock(block, 1);
    } catch (const Palvoro::EInvalidFile& error) {
        std::fprintf(stderr, "A part read from the study does not read back: %s\n", error.what());
        std::abort();
    }
}

void ReadGroupDef(const Palvoro::TVarGroupDef& Def, int Depth)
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

void ReadVarGroups(TStudy& Study)
{
    Palvoro::TVarGroups& groups = Study.GetVarGroups();
    for (int i = 0; i < groups.VarGroupDefCount(); ++i)
        ReadGroupDef(groups.GetVarGroupDef(i), 0);
    for (int i = 0; i < groups.VarGroupCount(); ++i)
        groups.GetVarGroup(i).GetDef().GetID();
    WriteBack(groups.GetImpl()->GetElement());
}

void ReadLanguages(TStudy& Study)
{
    Study.GetDefaultLang();
    Study.IsDefaultLanguage();
    for (int i = 0; i < Study.LangCount(); ++i) {
        const std::string code = Study.GetLang(i);
        if (!Study.ContainsLang(code))
            std::abort();
        Study.SetActiveLang(code);
        Study.GetLanguage();
    }
    Study.SetActiveLang(Study.GetDefaultLang());
    WriteBack(Study.GetImpl()->GetExtendedStudyInfo().GetElement());
}

void ReadDataset(Palvoro::TDataset& Dataset)
{
    PalvoroImpl::TDatasetImpl& impl = *Dataset.GetImpl();
    Dataset.GetID();
    Dataset.CaseCount();
    impl.GetCaseCapacity();
    for (int j = 0; j < impl.VarCount(); ++j) {
        impl.GetVarClass(j);
        impl.GetVarName(j);
    }
    Guarded([&] {
        for (int j = 0; j < impl.VarCount(); ++j) {
            const int id = impl.GetVarID(j);
            if (!Dataset.ContainsVar(id) || impl.GetVarIndex(id) != j)
                std::abort();
        }
        Dataset.ContainsVar(-1);
    });
    Guarded([&] {
        Dataset.GetFileDescription().GetFileName();
        WriteBack(Dataset.GetFileDescription().GetImpl()->GetElement());
    });
    Guarded([&] { WriteBack(impl.GetExtendedDatasetInfo().GetElement()); });
}

void ReadProgramSpecificData(TStudy& Study)
{
    using namespace PalvoroImpl::StudyFormat;
    for (const char* id : {EmbeddedTemplateID, EmbeddedResDescTemplateID, "OTHER_PROGRAM"}) {
        Guarded([&] {
            if (Study.HasProgramSpecificData(id, 0, 0))
                Study.GetProgramSpecificData(id)->GetSize();
            Study.HasProgramSpecificData(id, 3, 5);
        });
    }
}

void ReadAll(TStudy& Study)
{
    Guarded([&] { ReadLanguages(Study); });
    Guarded([&] { WriteBack(Study.GetDocumentDescription().GetImpl()->GetElement()); });
    Guarded([&] { WriteBack(Study.GetStudyDescription().GetImpl()->GetElement()); });
    Guarded([&] { WriteBack(Study.GetOtherMaterials().GetImpl()->GetElement()); });
    Guarded([&] { WriteBack(Study.GetExternalResources().GetImpl()->GetElement()); });
    Guarded([&] { ReadVarGroups(Study); });
    ReadProgramSpecificData(Study);
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        if (!Study.ContainsDataset(dataset.GetID()) || &Study.GetDataset(dataset.GetID()) != &dataset)
            std::abort();
        ReadDataset(dataset);
    }
    Guarded([&] { Study.ContainsVar(1); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    Fuzzing::WriteScratchFile(Data, Size);
    const FileUtils::TFileName file(Fuzzing::ScratchFile());
    // The checks the browser runs before it opens a study, in its order.
    if (TStudy::IsStudyOpen(file, true) || !TStudy::IsStudy(file) || !TStudy::ValidateStudyFileSize(file) ||
        TStudy::GetStudyStatus(file) == PalvoroImpl::StudyFormat::StatusInvalid ||
        !TStudy::CompatibleStudyVersion(file))
        return 0;
    std::unique_ptr<TStudy> study;
    try {
        study = std::make_unique<TStudy>(file, true);
    } catch (const Palvoro::EInvalidFile&) {
        return 0;
    }
    ReadAll(*study);
    return 0;
}
