/*
 * Forwards the getters and setters of a variable's documentation to the implementation object held
 * in MImpl. The plain string texts share one pair of calls, SetTextField and GetTextField, and
 * differ just in the constant that names the field; linked texts, dates, universe, concepts and
 * version have calls of their own. Nothing is checked, cached or converted here, so the choice of
 * language and the reporting of changes lie behind MImpl. The includes supply the complete types
 * that the header merely declares, which returning by value and calling into MImpl need.
 */
#include "palvoro/variables/VariableDocumentation.h"

#include "core/Date.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"

namespace Palvoro {

using TImpl = PalvoroImpl::TVariableDocumentationImpl;

// Takes over the implementation object. Impl must not be null: the methods below dereference MImpl
// without a check.
TVariableDocumentation::TVariableDocumentation(std::unique_ptr<TImpl> Impl) : MImpl(std::move(Impl)) {}
// Defined here because unique_ptr needs the complete implementation type to delete it, and the
// header only declares that type. Defaulting the destructor in the header would not compile for
// its users.
TVariableDocumentation::~TVariableDocumentation() = default;

// A setter and its getter are tied together by nothing but the constant they pass, so a new text
// needs the same TImpl constant in both; a mismatch would compile and quietly read or overwrite
// another field.
void TVariableDocumentation::SetImputation(const std::string& Text) { MImpl->SetTextField(TImpl::Imputation, Text); }
void TVariableDocumentation::SetSecurity(const std::string& Text) { MImpl->SetTextField(TImpl::Security, Text); }
void TVariableDocumentation::SetResponseUnit(const std::string& Text) { MImpl->SetTextField(TImpl::ResponseUnit, Text); }
void TVariableDocumentation::SetAnalysisUnit(const std::string& Text) { MImpl->SetTextField(TImpl::AnalysisUnit, Text); }
void TVariableDocumentation::SetPreQuestion(const std::string& Text) { MImpl->SetTextField(TImpl::PreQuestion, Text); }
void TVariableDocumentation::SetLiteralQuestion(const std::string& Text) { MImpl->SetTextField(TImpl::LiteralQuestion, Text); }
void TVariableDocumentation::SetPostQuestion(const std::string& Text) { MImpl->SetTextField(TImpl::PostQuestion, Text); }
void TVariableDocumentation::SetInterviewerInstructions(const std::string& Text) { MImpl->SetTextField(TImpl::InterviewerInstructions, Text); }
void TVariableDocumentation::SetUndocumentedCodes(const std::string& Text) { MImpl->SetTextField(TImpl::UndocumentedCodes, Text); }
void TVariableDocumentation::SetTotalResponses(const std::string& Text) { MImpl->SetTextField(TImpl::TotalResponses, Text); }
void TVariableDocumentation::SetText(const std::string& Text) { MImpl->SetTextField(TImpl::Text, Text); }
void TVariableDocumentation::SetCodingInstructions(const std::string& Text) { MImpl->SetTextField(TImpl::CodingInstructions, Text); }

// The texts come back by value, so a string obtained here stays as it is when the field is set
// again later.
std::string TVariableDocumentation::GetImputation() const { return MImpl->GetTextField(TImpl::Imputation); }
std::string TVariableDocumentation::GetSecurity() const { return MImpl->GetTextField(TImpl::Security); }
std::string TVariableDocumentation::GetResponseUnit() const { return MImpl->GetTextField(TImpl::ResponseUnit); }
std::string TVariableDocumentation::GetAnalysisUnit() const { return MImpl->GetTextField(TImpl::AnalysisUnit); }
std::string TVariableDocumentation::GetPreQuestion() const { return MImpl->GetTextField(TImpl::PreQuestion); }
std::string TVariableDocumentation::GetLiteralQuestion() const { return MImpl->GetTextField(TImpl::LiteralQuestion); }
std::string TVariableDocumentation::GetPostQuestion() const { return MImpl->GetTextField(TImpl::PostQuestion); }
std::string TVariableDocumentation::GetInterviewerInstructions() const { return MImpl->GetTextField(TImpl::InterviewerInstructions); }
std::string TVariableDocumentation::GetUndocumentedCodes() const { return MImpl->GetTextField(TImpl::UndocumentedCodes); }
std::string TVariableDocumentation::GetTotalResponses() const { return MImpl->GetTextField(TImpl::TotalResponses); }
std::string TVariableDocumentation::GetText() const { return MImpl->GetTextField(TImpl::Text); }
std::string TVariableDocumentation::GetCodingInstructions() const { return MImpl->GetTextField(TImpl::CodingInstructions); }

void TVariableDocumentation::SetEmbargo(const TLinkedText& Embargo) { MImpl->SetEmbargo(Embargo); }
void TVariableDocumentation::SetEmbargoDate(const Utils::TDate& Date) { MImpl->SetEmbargoDate(Date); }
void TVariableDocumentation::SetUniverse(const TUniverse& Universe) { MImpl->SetUniverse(Universe); }
void TVariableDocumentation::SetStdCategories(const TLinkedText& StdCategories) { MImpl->SetStdCategories(StdCategories); }
void TVariableDocumentation::SetStdCategoriesDate(const Utils::TDate& Date) { MImpl->SetStdCategoriesDate(Date); }
void TVariableDocumentation::SetConcepts(const TKeywords& Concepts) { MImpl->SetConcepts(Concepts); }
void TVariableDocumentation::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }

// These return by value: editing the returned object leaves the documentation alone until it is
// passed to the matching setter.
TLinkedText TVariableDocumentation::GetEmbargo() const { return MImpl->GetEmbargo(); }
Utils::TDate TVariableDocumentation::GetEmbargoDate() const { return MImpl->GetEmbargoDate(); }
TLinkedText TVariableDocumentation::GetStdCategories() const { return MImpl->GetStdCategories(); }
Utils::TDate TVariableDocumentation::GetStdCategoriesDate() const { return MImpl->GetStdCategoriesDate(); }
TLinkedText TVariableDocumentation::GetNotes() const { return MImpl->GetNotes(); }
// A reference, unlike the linked texts above, so the caller edits the documentation in place and
// must not use the reference once this object is gone.
TUniverse& TVariableDocumentation::GetUniverse() { return MImpl->GetUniverse(); }
// A unique_ptr does not pass its constness on to what it points to, so the const in the return
// type is what keeps callers from changing the universe here. The same holds for the concepts and
// the version below.
const TUniverse& TVariableDocumentation::GetUniverse() const { return MImpl->GetUniverse(); }
TKeywords& TVariableDocumentation::GetConcepts() { return MImpl->GetConcepts(); }
const TKeywords& TVariableDocumentation::GetConcepts() const { return MImpl->GetConcepts(); }
// The version has no setter in this class; it is edited through this reference.
TVersion& TVariableDocumentation::GetVersion() { return MImpl->GetVersion(); }
const TVersion& TVariableDocumentation::GetVersion() const { return MImpl->GetVersion(); }

} // namespace Palvoro
