// Formats, identifiers, sources, languages and relations: their bindings and their installation.
#include "itemedits/impl/ResDescBinding.h"
#include "itemedits/impl/ResDescInstall.h"

// A PART row gives class stem, identifier, base, part and field; a TOP row has no part, because
// Languages and Sources sit on the description itself. Part and field are pasted after Get and
// Set, so they follow the model's accessor names and not the identifier: "Relations_Relations"
// reads GetRelations().GetRelation(), and "Format_Format" reads GetFormat().GetText(). Every row
// but the last needs its closing backslash, and a line comment inside the list would swallow the
// rows after it.
#define PALVORO_BINDINGS(PART, TOP) \
    PART(RelationsRelations, "Relations_Relations", TSingleLineListEdit, Relations, Relation) \
    PART(RelationsConformsTo, "Relations_ConformsTo", TSingleLineListEdit, Relations, ConformsTo) \
    PART(RelationsHasFormat, "Relations_HasFormat", TSingleLineListEdit, Relations, HasFormat) \
    PART(RelationsHasVersion, "Relations_HasVersion", TSingleLineListEdit, Relations, HasVersion) \
    PART(RelationsHasPart, "Relations_HasPart", TSingleLineListEdit, Relations, HasPart) \
    PART(RelationsIsDefinedBy, "Relations_IsDefinedBy", TSingleLineListEdit, Relations, IsDefinedBy) \
    PART(RelationsIsFormatOf, "Relations_IsFormatOf", TSingleLineListEdit, Relations, IsFormatOf) \
    PART(RelationsIsPartOf, "Relations_IsPartOf", TSingleLineListEdit, Relations, IsPartOf) \
    PART(RelationsIsReferencedBy, "Relations_IsReferencedBy", TSingleLineListEdit, Relations, IsReferencedBy) \
    PART(RelationsIsReplacedBy, "Relations_IsReplacedBy", TSingleLineListEdit, Relations, IsReplacedBy) \
    PART(RelationsIsRequiredBy, "Relations_IsRequiredBy", TSingleLineListEdit, Relations, IsRequiredBy) \
    PART(RelationsIsVersionOf, "Relations_IsVersionOf", TSingleLineListEdit, Relations, IsVersionOf) \
    PART(RelationsProvidesDefinitionOf, "Relations_ProvidesDefinitionOf", TSingleLineListEdit, Relations, ProvidesDefinitionOf) \
    PART(RelationsReasonForRedaction, "Relations_ReasonForRedaction", TMultiLineEdit, Relations, ReasonForRedaction) \
    PART(RelationsRedaction, "Relations_Redaction", TSingleLineEdit, Relations, Redaction) \
    PART(RelationsReferences, "Relations_References", TSingleLineListEdit, Relations, References) \
    PART(RelationsRequires, "Relations_Requires", TSingleLineListEdit, Relations, Requires) \
    PART(RelationsReplaces, "Relations_Replaces", TSingleLineListEdit, Relations, Replaces) \
    TOP(Languages, "Languages", TSingleLineListEdit, Languages) \
    TOP(Sources, "Sources", TMultiLineListEdit, Sources) \
    PART(IdentifiersIdentifiers, "Identifiers_Identifiers", TSingleLineListEdit, Identifiers, Identifier) \
    PART(IdentifiersBibliographicCitation, "Identifiers_BibliographicCitation", TMultiLineEdit, Identifiers, BibliographicCitation) \
    PART(IdentifiersCaseID, "Identifiers_CaseID", TSingleLineEdit, Identifiers, CaseID) \
    PART(IdentifiersFileplanID, "Identifiers_FileplanID", TSingleLineEdit, Identifiers, FileplanID) \
    PART(IdentifiersSystemID, "Identifiers_SystemID", TSingleLineEdit, Identifiers, SystemID) \
    PART(FormatFormat, "Format_Format", TSingleLineEdit, Format, Text) \
    PART(FormatFormatExtent, "Format_FormatExtent", TSingleLineEdit, Format, FormatExtent) \
    PART(FormatFormatMedium, "Format_FormatMedium", TSingleLineEdit, Format, FormatMedium)

namespace {
// Defines one class per row, local to this file through the unnamed namespace, so other files meet
// them only as installed objects. A stem used twice stops here as a class redefinition, but a
// repeated identifier still compiles.
PALVORO_BINDINGS(PALVORO_PART_BINDING, PALVORO_TOP_BINDING)
} // namespace

namespace ResDescTemplatesImpl {

// The classes live in the unnamed namespace above and are found from here by ordinary outward name
// lookup.
void InstallRelationsBindings(ResDescTemplates::TItemEditManager& Manager)
{
    // One Install statement per row, in list order; the Languages row becomes an Install of a new
    // TLanguagesEdit.
    PALVORO_BINDINGS(PALVORO_INSTALL_PART_BINDING, PALVORO_INSTALL_TOP_BINDING)
}

} // namespace ResDescTemplatesImpl
