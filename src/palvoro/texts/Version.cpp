/*
 * Hands the setters and getters of a version statement to the implementation object passed in at
 * construction. There is no default constructor and copying is deleted, so that object stays with
 * this one holder for life.
 */
#include "palvoro/texts/Version.h"

#include "core/Date.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/VersionImpl.h"

namespace Palvoro {

// MImpl is used without a null test in the calls below, so Impl has to point to an object.
TVersion::TVersion(std::unique_ptr<PalvoroImpl::TVersionImpl> Impl) : MImpl(std::move(Impl)) {}
TVersion::~TVersion() = default;

void TVersion::SetText(const TLinkedText& Text) { MImpl->SetText(Text); }
void TVersion::SetType(const std::string& Type) { MImpl->SetType(Type); }
void TVersion::SetDate(const Utils::TDate& Date) { MImpl->SetDate(Date); }
void TVersion::SetResponsibility(const TLinkedText& Responsibility) { MImpl->SetResponsibility(Responsibility); }
void TVersion::SetAffiliation(const std::string& Affiliation) { MImpl->SetAffiliation(Affiliation); }
void TVersion::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
bool TVersion::HasContent() const { return MImpl->HasContent(); }
TLinkedText TVersion::GetText() const { return MImpl->GetText(); }
std::string TVersion::GetType() const { return MImpl->GetType(); }
Utils::TDate TVersion::GetDate() const { return MImpl->GetDate(); }
TLinkedText TVersion::GetResponsibility() const { return MImpl->GetResponsibility(); }
std::string TVersion::GetAffiliation() const { return MImpl->GetAffiliation(); }
TLinkedText TVersion::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
