/*
 * Prints a study's descriptive items and its lists of other materials in a fixed order. The bound
 * items go through PrintItems, chosen by identifier prefix, while the materials are read straight
 * from the model. The two calls of PrintItems put the file descriptions after the materials.
 */
#include "study-dump/DescriptionsDump.h"

#include "palvoro/container/Study.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "study-dump/BindingsDump.h"
#include "study-dump/StudyDump.h"

namespace StudyDump {

namespace {

// List only labels the lines, so that equal indexes from different lists can be told apart; an
// empty list prints nothing.
void PrintOtherMaterials(std::ostream& Out, const char* List, const Palvoro::TOtherMaterials& Materials)
{
    for (int index = 0; index < Materials.Count(); ++index) {
        const Palvoro::TOtherMaterial& m = *Materials.Get(index);
        Out << "othermaterial list=" << List << " index=" << index << " uri=" << Quote(m.GetURI())
            << " title=" << Quote(m.GetTitle()) << " desc=" << Quote(m.GetDescription())
            << " notes=" << Quote(m.GetNotes()) << "\n";
    }
}

} // namespace

void PrintDescriptions(Palvoro::TStudy& Study, std::ostream& Out)
{
    PrintItems(Study, Out, {"DocumentDescription_", "StudyDescription_Citation_", "StudyDescription_AccessConditions_"});
    const Palvoro::TOtherStudyMaterials& related = *Study.GetStudyDescription().GetOtherStudyMaterials();
    PrintOtherMaterials(Out, "related-materials", *related.GetRelatedMaterials());
    PrintOtherMaterials(Out, "related-studies", *related.GetRelatedStudies());
    PrintOtherMaterials(Out, "related-publications", *related.GetRelatedPublications());
    PrintOtherMaterials(Out, "references", *related.GetReferences());
    PrintOtherMaterials(Out, "study", Study.GetOtherMaterials());
    // Kept apart from the first call, which would print these items before the materials.
    PrintItems(Study, Out, {"FileDescription_"});
}

} // namespace StudyDump
