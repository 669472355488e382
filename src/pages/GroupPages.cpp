/*
 * Turns variable groups, other materials and dataset counts into HTML pages. Each function that
 * returns a string opens the page frame in a local stream, writes its blocks, closes the frame and
 * hands back the text. The functions that take a stream write content without a frame, so they can
 * be nested: the page of the study's materials calls the list content once per section, and the
 * list content calls the single-material content once per entry.
 */
#include "pages/GroupPages.h"

#include <sstream>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "translation/CommonKeys.h"
#include "translation/ProgramKeys.h"

namespace Pages {

namespace Program = Translation::Keys::Program;
namespace Common = Translation::Keys::Common;

namespace {

// Drops heading and value together, so an empty text leaves no bare heading on the page. The text
// is escaped here because WriteFieldBlock writes its value as given.
void WriteTextField(std::ostream& Out, const TLabelDBs& DBs, const Translation::Keys::TKey& Key,
                    const std::string& Text)
{
    if (!Text.empty())
        WriteFieldBlock(Out, DBs, Key, TextToHTMLUTF8(Text));
}

} // namespace

std::string GetVarGroupInfoAsHTML(const Palvoro::TVarGroupDef& Def, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetVarGroupInfoAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    // Written without a test for emptiness, so a group with no texts at all still gets this one
    // block.
    WriteFieldBlock(out, DBs, Program::VGIH_TYPE, VarGroupTypeToString(Def.GetType(), DBs));
    WriteTextField(out, DBs, Program::VGIH_LABEL, Def.GetLabel());
    WriteTextField(out, DBs, Program::VGIH_TEXT, Def.GetText().GetText());
    WriteTextField(out, DBs, Program::VGIH_DEFINITION, Def.GetDefinition().GetText());
    // The universe wraps a text object of its own, hence one GetText more than for the other
    // fields.
    WriteTextField(out, DBs, Program::VGIH_UNIVERSE, Def.GetUniverse().GetText().GetText());
    WriteTextField(out, DBs, Program::VGIH_NOTES, Def.GetNotes().GetText());
    WriteFrameClosing(out);
    return out.str();
}

void GetOtherMaterialContent(std::ostream& Out, const Palvoro::TOtherMaterial& Material, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetOtherMaterialContent");
    WriteTextField(Out, DBs, Program::OMIH_TITLE, Material.GetTitle());
    WriteTextField(Out, DBs, Program::OMIH_URI, Material.GetURI());
    WriteTextField(Out, DBs, Program::OMIH_DESCRIPTION, Material.GetDescription());
    WriteTextField(Out, DBs, Program::OMIH_NOTES, Material.GetNotes());
}

std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial& Material, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetOtherMaterialAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    GetOtherMaterialContent(out, Material, DBs);
    WriteFrameClosing(out);
    return out.str();
}

void GetOtherMaterialsContent(std::ostream& Out, const Palvoro::TOtherMaterials& Materials, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetOtherMaterialsContent");
    for (int i = 0; i < Materials.Count(); ++i) {
        GetOtherMaterialContent(Out, *Materials.Get(i), DBs);
        // Comes on top of the break that ends each value line, which leaves a gap between
        // materials. It also follows the last material and one whose fields are all empty: two
        // materials give two of these lines.
        Out << "<br/>\n";
    }
}

std::string GetOtherMaterialsAsHTML(const Palvoro::TOtherMaterials& Materials, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetOtherMaterialsAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    GetOtherMaterialsContent(out, Materials, DBs);
    WriteFrameClosing(out);
    return out.str();
}

std::string GetOtherStudyMaterialsAsHTML(const Palvoro::TOtherStudyMaterials& Materials, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetOtherStudyMaterialsAsHTML");
    // The order of these pairs is the order of the sections on the page. Each list sits beside its
    // heading key, so the loop below can skip both when the list has no content.
    const std::pair<const Palvoro::TOtherMaterials*, const Translation::Keys::TKey*> lists[] = {
        {Materials.GetRelatedMaterials(), &Common::RELATED_MATERIALS},
        {Materials.GetRelatedStudies(), &Common::RELATED_STUDIES},
        {Materials.GetRelatedPublications(), &Common::RELATED_PUBLICATIONS},
        {Materials.GetReferences(), &Common::REFERENCES},
    };
    std::ostringstream out;
    WriteFrameOpening(out);
    for (const auto& [list, key] : lists)
        if (list->HasContent()) {
            WriteSectionHeading(out, DBs, *key);
            GetOtherMaterialsContent(out, *list, DBs);
        }
    WriteFrameClosing(out);
    return out.str();
}

std::string GetDatasetInfoAsHTML(const Palvoro::TDataset& Dataset, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetDatasetInfoAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    // The counts are bare digits, which need no escaping, and a count of zero is shown as 0 rather
    // than left out.
    WriteFieldBlock(out, DBs, Program::DIH_VARIABLE_COUNT, std::to_string(Dataset.VarCount()));
    WriteFieldBlock(out, DBs, Program::DIH_CASE_COUNT, std::to_string(Dataset.CaseCount()));
    WriteFrameClosing(out);
    return out.str();
}

} // namespace Pages
