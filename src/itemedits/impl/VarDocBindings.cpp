// The documentation of a variable and its version statement: their bindings and their
// installation.
#include "itemedits/impl/StudyBinding.h"
#include "itemedits/impl/StudyInstall.h"

#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "palvoro/variables/VariableDocumentation.h"

namespace {

using TemplatesImpl::Deref;

// Serves as the path column of the table below: from the variable an edit starts at to its
// documentation, on which the row's getter and setter are then called. The auto& return hands back
// the object itself rather than a copy, so what a setter changes is the variable's own
// documentation; it also keeps a const result const.
template <typename TStart>
auto& VarDoc(TStart& Start)
{
    return Deref(Start.GetDocumentation());
}

// Goes one step further than VarDoc, to the version statement inside the documentation. The path
// is what tells rows with equal accessors apart: VarDocText and VarDocVersionText both name
// GetText and SetText, but the first reaches the documentation's text and the second the
// version's.
template <typename TStart>
auto& VarDocVersion(TStart& Start)
{
    return Deref(Deref(Start.GetDocumentation()).GetVersion());
}

} // namespace

// One row per binding: identifier, item name, edit type, path function, getter, setter. The list
// is expanded twice with different row macros, so a row added here is both defined and installed,
// and the two cannot drift apart. No separator stands between rows, so a row macro must bring its
// own terminators, and each line but the last needs its backslash.
#define PALVORO_BINDINGS(ROW) \
    ROW(VarDocImputation, "VarDoc_Imputation", TVarTextEdit, VarDoc, GetImputation, SetImputation) \
    ROW(VarDocSecurity, "VarDoc_Security", TVarTextEdit, VarDoc, GetSecurity, SetSecurity) \
    ROW(VarDocEmbargo, "VarDoc_Embargo", TVarLinkedTextEdit, VarDoc, GetEmbargo, SetEmbargo) \
    ROW(VarDocEmbargoDate, "VarDoc_EmbargoDate", TVarDateEdit, VarDoc, GetEmbargoDate, SetEmbargoDate) \
    ROW(VarDocResponseUnit, "VarDoc_ResponseUnit", TVarTextEdit, VarDoc, GetResponseUnit, SetResponseUnit) \
    ROW(VarDocAnalysisUnit, "VarDoc_AnalysisUnit", TVarTextEdit, VarDoc, GetAnalysisUnit, SetAnalysisUnit) \
    ROW(VarDocPreQuestion, "VarDoc_PreQuestion", TVarTextEdit, VarDoc, GetPreQuestion, SetPreQuestion) \
    ROW(VarDocLiteralQuestion, "VarDoc_LiteralQuestion", TVarTextEdit, VarDoc, GetLiteralQuestion, SetLiteralQuestion) \
    ROW(VarDocPostQuestion, "VarDoc_PostQuestion", TVarTextEdit, VarDoc, GetPostQuestion, SetPostQuestion) \
    ROW(VarDocInterviewerInstructions, "VarDoc_InterviewerInstructions", TVarTextEdit, VarDoc, GetInterviewerInstructions, SetInterviewerInstructions) \
    ROW(VarDocUndocumentedCodes, "VarDoc_UndocumentedCodes", TVarTextEdit, VarDoc, GetUndocumentedCodes, SetUndocumentedCodes) \
    ROW(VarDocUniverse, "VarDoc_Universe", TVarUniverseEdit, VarDoc, GetUniverse, SetUniverse) \
    ROW(VarDocTotalResponses, "VarDoc_TotalResponses", TVarTextEdit, VarDoc, GetTotalResponses, SetTotalResponses) \
    ROW(VarDocText, "VarDoc_Text", TVarTextEdit, VarDoc, GetText, SetText) \
    ROW(VarDocStdCategories, "VarDoc_StdCategories", TVarLinkedTextEdit, VarDoc, GetStdCategories, SetStdCategories) \
    ROW(VarDocStdCategoriesDate, "VarDoc_StdCategoriesDate", TVarDateEdit, VarDoc, GetStdCategoriesDate, SetStdCategoriesDate) \
    ROW(VarDocCodingInstructions, "VarDoc_CodingInstructions", TVarTextEdit, VarDoc, GetCodingInstructions, SetCodingInstructions) \
    ROW(VarDocConcepts, "VarDoc_Concepts", TVarKeywordsEdit, VarDoc, GetConcepts, SetConcepts) \
    ROW(VarDocNotes, "VarDoc_Notes", TVarLinkedTextEdit, VarDoc, GetNotes, SetNotes) \
    ROW(VarDocVersionText, "VarDoc_Version_Text", TVarLinkedTextEdit, VarDocVersion, GetText, SetText) \
    ROW(VarDocVersionType, "VarDoc_Version_Type", TVarAttributeEdit, VarDocVersion, GetType, SetType) \
    ROW(VarDocVersionDate, "VarDoc_Version_Date", TVarDateEdit, VarDocVersion, GetDate, SetDate) \
    ROW(VarDocVersionResponsibility, "VarDoc_Version_Responsibility", TVarLinkedTextEdit, VarDocVersion, GetResponsibility, SetResponsibility) \
    ROW(VarDocVersionAffiliation, "VarDoc_Version_Affiliation", TVarAttributeEdit, VarDocVersion, GetAffiliation, SetAffiliation) \
    ROW(VarDocVersionNotes, "VarDoc_Version_Notes", TVarLinkedTextEdit, VarDocVersion, GetNotes, SetNotes)

namespace {
// Must stay ahead of the installer, whose expansion of the same rows relies on what is declared
// here.
PALVORO_BINDINGS(PALVORO_VAR_BINDING)
} // namespace

namespace TemplatesImpl {

// Manager is not an argument of the table, so the row macro can reach it just by this name;
// renaming the parameter would break the expansion. Rows are expanded in table order.
void InstallVarDocEdits(Templates::TItemEditManager& Manager)
{
    PALVORO_BINDINGS(PALVORO_INSTALL_BINDING)
}

} // namespace TemplatesImpl
