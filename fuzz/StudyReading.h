#pragma once
// Shared by the study harnesses: the checks the browser runs before it opens a study, the open,
// and reading everything the open study offers. Damage is the model's EInvalidFile, found at the
// open or on the way; any other exception escapes to the harness, and a broken promise of the
// model aborts. Every part read is also built back into its element and written as a block that
// must read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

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

namespace Fuzzing::StudyReading {

// Damage found while reading is the model's invalid-file error; everything else escapes.
inline void Guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const Palvoro::EInvalidFile&) {
    }
}

// What the model would store for a part it read must be a block it reads again.
inline void WriteBack(const XML::TElement* Element)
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

inline void ReadVarGroups(Palvoro::TStudy& Study)
{
    Palvoro::TVarGroups& groups = Study.GetVarGroups();
    for (int i = 0; i < groups.VarGroupDefCount(); ++i)
        ReadGroupDef(groups.GetVarGroupDef(i), 0);
    for (int i = 0; i < groups.VarGroupCount(); ++i)
        groups.GetVarGroup(i).GetDef().GetID();
    WriteBack(groups.GetImpl()->GetElement());
}

inline void ReadLanguages(Palvoro::TStudy& Study)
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

inline void ReadDataset(Palvoro::TDataset& Dataset)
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

inline void ReadProgramSpecificData(Palvoro::TStudy& Study)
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

inline void ReadAll(Palvoro::TStudy& Study)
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


// Runs the checks, opens the study read-only when they pass, and reads it all.
inline void CheckOpenAndRead(const FileUtils::TFileName& File)
{
    using Palvoro::TStudy;
    if (TStudy::IsStudyOpen(File, true) || !TStudy::IsStudy(File) || !TStudy::ValidateStudyFileSize(File) ||
        TStudy::GetStudyStatus(File) == PalvoroImpl::StudyFormat::StatusInvalid ||
        !TStudy::CompatibleStudyVersion(File))
        return;
    std::unique_ptr<TStudy> study;
    try {
        study = std::make_unique<TStudy>(File, true);
    } catch (const Palvoro::EInvalidFile&) {
        return;
    }
    ReadAll(*study);
}

} // namespace Fuzzing::StudyReading
