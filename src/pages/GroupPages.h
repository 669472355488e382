#pragma once
// The pages of a variable group, of the study's other materials and of a dataset's counts.
#include <ostream>
#include <string>

#include "pages/PageHelpers.h"

namespace Palvoro {
class TDataset;
class TOtherMaterial;
class TOtherMaterials;
class TOtherStudyMaterials;
class TVarGroupDef;
} // namespace Palvoro

namespace Pages {

// The type always; label, text, definition, universe and notes when not empty.
std::string GetVarGroupInfoAsHTML(const Palvoro::TVarGroupDef& Def, const TLabelDBs& DBs = ProgramLabelDBs());

// Title, URI (as text, never a link), description and notes, each when not empty.
void GetOtherMaterialContent(std::ostream& Out, const Palvoro::TOtherMaterial& Material,
                             const TLabelDBs& DBs = ProgramLabelDBs());
std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial& Material, const TLabelDBs& DBs = ProgramLabelDBs());
// Each material's content followed by a "<br/>" line.
void GetOtherMaterialsContent(std::ostream& Out, const Palvoro::TOtherMaterials& Materials,
                              const TLabelDBs& DBs = ProgramLabelDBs());
std::string GetOtherMaterialsAsHTML(const Palvoro::TOtherMaterials& Materials,
                                    const TLabelDBs& DBs = ProgramLabelDBs());
// The four lists that have content, each under its section heading.
std::string GetOtherStudyMaterialsAsHTML(const Palvoro::TOtherStudyMaterials& Materials,
                                         const TLabelDBs& DBs = ProgramLabelDBs());

// The variable and case counts.
std::string GetDatasetInfoAsHTML(const Palvoro::TDataset& Dataset, const TLabelDBs& DBs = ProgramLabelDBs());

} // namespace Pages
