// The document description and the file descriptions of the codebook.
#include "core/TypeConversion.h"
#include "fileutils/FileName.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "xml/Element.h"

namespace DDI {

// Both citations go through AddCitation with an empty IDText, so an IDNo appears only where the
// title statement has its own number. The first is a main citation and is written in every case;
// docSrc is left out when it has no content.
void AddDocDscr(const Palvoro::TStudy& Study, const TParams& Params, XML::TElement* Parent)
{
    const Palvoro::TDocumentDescription& description = Study.GetDocumentDescription();
    XML::TElement* element = Parent->AddElement("docDscr");
    AddCitation(Study, Params, std::string(), element, "citation", *description.GetCitation(), true);
    AddLinkedTextElement(element, "guide", description.GetGuide(), false);
    AddLinkedTextElement(element, "docStatus", description.GetStatus(), false);
    AddCitation(Study, Params, std::string(), element, "docSrc", *description.GetDocSource(), false);
    AddLinkedTextElement(element, "notes", description.GetNotes(), false);
}

// Any one of the three lists is enough, so a dataset with keys but no relations counts as well.
bool IsRelationalDataset(const Palvoro::TDataset& Dataset)
{
    return !Dataset.GetRelations().empty() || !Dataset.GetBaseKeys().empty() || !Dataset.GetExternalKeys().empty();
}

namespace {

// Builds a list of references separated by single spaces, with none before the first: 3 and 7 with
// the prefix "F" give "F3 F7". The prefix has to match the one used where the ID is written, as
// AddFileDscr does for datasets.
void AppendRef(std::string& Refs, const char* Prefix, std::int32_t ID)
{
    if (!Refs.empty())
        Refs += ' ';
    Refs += Prefix + TypeConversion::ToString(ID);
}

} // namespace

std::string GetRecGrpText(const Palvoro::TDataset& Dataset)
{
    std::string text;
    for (const int id : Dataset.GetRelations())
        AppendRef(text, "F", id);
    return text;
}

// Base keys come before external keys in one common list: base key 1 and external key 4 give "V1
// V4".
std::string GetKeyVarText(const Palvoro::TDataset& Dataset)
{
    std::string text;
    for (const int id : Dataset.GetBaseKeys())
        AppendRef(text, "V", id);
    for (const int id : Dataset.GetExternalKeys())
        AppendRef(text, "V", id);
    return text;
}

std::string GetDDIFileName(const std::string& FileName, const std::string& Extension)
{
    // File names are UTF-8 on this platform, so no code-page step comes between.
    try {
        FileUtils::TFileName name(FileName);
        name.SetExtension(Extension);
        return name.GetNameAndExtension();
    } catch (const std::exception&) {
        // A name that the file name class rejects with a standard exception becomes this fixed
        // text, so one bad name does not end the whole export.
        return "Illegal.FileName";
    }
}

void AddFileDscr(const Palvoro::TStudy& Study, const Palvoro::TDataset& Dataset, const std::string& DataFileExtension,
                 const TParams& Params, XML::TElement* Parent)
{
    const Palvoro::TFileDescription& description = Dataset.GetFileDescription();
    // These are the IDs that the recGrp references of other datasets point to. The ID is written
    // once, on fileDscr or on fileName, since an XML ID may occur only once in a document.
    const std::string fileID = "F" + TypeConversion::ToString(Dataset.GetID());
    XML::TElement* file = Parent->AddElement("fileDscr");
    if (!Params.FileIDOnFileName)
        file->AddAttribute("ID", fileID);
    // The URI names the study file and the dataset in it by index, not by the ID used above, and
    // gives the stored file name without the new extension.
    file->AddAttribute("URI", Study.GetStudyFileName().GetNameAndExtension() + "?Index=" +
                                  TypeConversion::ToString(Dataset.GetIndex()) + "&Name=" + description.GetFileName());
    XML::TElement* text = file->AddElement("fileTxt");
    XML::TElement* name = AddPlainTextElement(text, "fileName", GetDDIFileName(description.GetFileName(), DataFileExtension));
    if (Params.FileIDOnFileName)
        name->AddAttribute("ID", fileID);
    AddLinkedTextElement(text, "fileCont", description.GetFileContents(), false);
    if (IsRelationalDataset(Dataset)) {
        XML::TElement* structure = text->AddElement("fileStrc");
        structure->AddAttribute("type", "relational");
        XML::TElement* group = structure->AddElement("recGrp");
        // A dataset can be relational through its keys alone; recGrp then has no recGrp attribute,
        // only keyvar.
        if (const std::string related = GetRecGrpText(Dataset); !related.empty())
            group->AddAttribute("recGrp", related);
        if (const std::string keys = GetKeyVarText(Dataset); !keys.empty())
            group->AddAttribute("keyvar", keys);
    }
    XML::TElement* dimensions = text->AddElement("dimensns");
    dimensions->AddElement("caseQnty", TypeConversion::ToString(Dataset.CaseCount()));
    dimensions->AddElement("varQnty", TypeConversion::ToString(Dataset.VarCount()));
    // The type tells the version of the study, so it is the same for every dataset of one
    // codebook.
    text->AddElement("fileType", "Palvoro " + TypeConversion::ToString(Study.GetVersion()));
    AddLinkedTextElement(text, "filePlac", description.GetProductionPlace(), false);
    AddLinkedTextElement(text, "dataChck", description.GetProcessingChecks(), false);
    AddLinkedTextElement(text, "ProcStat", description.GetProcessingStatus(), false);
    AddLinkedTextElement(text, "dataMsng", description.GetMissingData(), false);
    AddVerStmt(text, *description.GetVersion());
    AddLinkedTextElement(file, "notes", description.GetNotes(), false);
}

// Writes the file descriptions in index order; a study without datasets adds none.
void AddFileDscrs(const Palvoro::TStudy& Study, const std::string& DataFileExtension, const TParams& Params,
                  XML::TElement* Parent)
{
    for (int i = 0; i < Study.DatasetCount(); ++i)
        AddFileDscr(Study, Study.GetDatasetAtIndex(i), DataFileExtension, Params, Parent);
}

} // namespace DDI
