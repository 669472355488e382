/*
 * Declares the routines that fill a new Jovstat dataset from an open Palvoro study, each taking
 * the source part first and writing to the target or returning a new value. The conversion copies
 * descriptions first, then variables, then groups and cell notes, and saves last.
 */
#pragma once
// The copy routines of the conversion: study model parts into their statistics dataset twins.
// Texts are the study's active language; variable references become ANSI names.
#include <cstdint>
#include <set>
#include <string>

#include "core/Progress.h"
#include "jovstat/Dataset.h"
#include "jovstat/Link.h"
#include "jovstat/Variable.h"
#include "palvoroconvert/JovstatExport.h"

namespace Jovstat {
// Used below only by reference, so declarations are enough; types returned by value need the
// included headers.
class TCitation;
class TDocumentDescription;
class TFileDescription;
class TItemLevelMetadata;
class TKeywords;
class TOtherMaterials;
class TStudyDescription;
class TVarGroups;
class TVersion;
} // namespace Jovstat

namespace Palvoro {
class TCitation;
class TDataset;
class TDocumentDescription;
class TFileDescription;
class TItemLevelMetadata;
class TKeywords;
class TLinkedText;
class TLinkedTextList;
class TNumericVar;
class TOtherMaterials;
class TStudyDescription;
class TUniverse;
class TVarGroups;
class TVersion;
class TVariable;
} // namespace Palvoro

namespace PalvoroConvert {

// Descriptions.
Jovstat::TLinkedText ConvertLinkedText(const Palvoro::TLinkedText& Source);
// A null Source gives an empty list.
Jovstat::TLinkedTextList ConvertLinkedTextList(const Palvoro::TLinkedTextList* Source);
Jovstat::TUniverse ConvertUniverse(const Palvoro::TUniverse& Source);
void CopyVersion(const Palvoro::TVersion& Source, Jovstat::TVersion& Target);
// A null Source leaves Target as it was; CopyOtherMaterials behaves the same way.
void CopyKeywords(const Palvoro::TKeywords* Source, Jovstat::TKeywords& Target);
void CopyCitation(const Palvoro::TCitation& Source, Jovstat::TCitation& Target);
void CopyDocumentDescription(const Palvoro::TDocumentDescription& Source, Jovstat::TDocumentDescription& Target);
void CopyStudyDescription(const Palvoro::TStudyDescription& Source, Jovstat::TStudyDescription& Target);
void CopyFileDescription(const Palvoro::TFileDescription& Source, Jovstat::TFileDescription& Target);
void CopyOtherMaterials(const Palvoro::TOtherMaterials* Source, Jovstat::TOtherMaterials& Target);

// Variables.
std::string AnsiName(const Palvoro::TVariable& Variable);
// The result is a set, so IDs whose names are equal share one entry.
std::set<std::string> GetVariableNames(const std::set<std::int32_t>& IDs, const Palvoro::TDataset& Source);
Jovstat::TNewVarInfo GetNumericVarInfo(const Palvoro::TNumericVar& Variable, std::int32_t CaseCount);
// False ends the conversion before the save. The caller's progress level leaves five steps per
// variable to this call: 20 variables make 104 steps, of which the caller takes 4.
bool CopyVariables(Palvoro::TDataset& Source, Jovstat::TDataset& Target, Progress::TProgress& Progress,
                   const TDescribedVariables& Described = TDescribedVariables());

// Groups and cell notes.
void CopyVarGroups(const Palvoro::TVarGroups& Source, Jovstat::TVarGroups& Target, const Palvoro::TDataset& Dataset);
// Called once the target has its variables and groups.
void CopyItemLevelMetadata(const Palvoro::TItemLevelMetadata& Source, Jovstat::TItemLevelMetadata& Target,
                           Palvoro::TDataset& Dataset);

} // namespace PalvoroConvert
