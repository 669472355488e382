/*
 * Turns a "Scope" element into editable parts and back again; Palvoro::TStudyScope only forwards
 * to the implementation. Both constructors give the parts this object as their owner, so a change
 * in a part comes back through Changed, which drops the element built last and passes the notice
 * up. GetElement then builds a new one on request, from what reading left in the kept element plus
 * the parts. Both constructors fill the part pointers, and later methods follow them without a
 * null test.
 */
#include "palvoro/descriptions/impl/StudyScopeImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/descriptions/impl/SummaryDataDescriptionImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Runs inside the initialiser list, so the owner, the element and its name are checked before
// MElement takes the element over. The null test has to come before TestElementName, which is
// given the raw pointer.
std::unique_ptr<XML::TElement> Tested(TStudyScopeOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStudyScopeImpl::TStudyScopeImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TStudyScopeImpl::TStudyScopeImpl");
    TestElementName(Element.get(), "Scope", "TStudyScopeImpl::TStudyScopeImpl", __FILE__, __LINE__);
    return Element;
}

std::unique_ptr<Palvoro::TKeywords> NewKeywords(TKeywordsOwner* Owner)
{
    return std::make_unique<Palvoro::TKeywords>(std::make_unique<TKeywordsImpl>(Owner));
}

} // namespace

TStudyScopeImpl::TStudyScopeImpl(TStudyScopeOwner* Owner) : MOwner(Owner), MElement("Scope")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStudyScopeImpl::TStudyScopeImpl");
    MKeywords = NewKeywords(KeywordsOwner());
    MTopicClassifications = NewKeywords(KeywordsOwner());
    MAbstract = CreateLinkedText(LinkManager());
    MSummaryDataDescription = std::make_unique<Palvoro::TSummaryDataDescription>(
        std::make_unique<TSummaryDataDescriptionImpl>(LinkManager()));
    MNotes = CreateLinkedText(LinkManager());
}

// Load stays in the body because the parts get this object as their owner and may call it back; by
// then MElement and MLanguageState, which those calls use, are constructed. MOwner is still null
// meanwhile, so Changed stops here and reading does not look like an edit to the owner.
TStudyScopeImpl::TStudyScopeImpl(TStudyScopeOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    Load();
    MOwner = Owner;
}

// Defaulted here because unique_ptr needs the complete type to delete, and the header only
// forward-declares TLinkedText and TSummaryDataDescription.
TStudyScopeImpl::~TStudyScopeImpl() = default;

void TStudyScopeImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MKeywords = TakePart<Palvoro::TKeywords, TKeywordsImpl>(MElement, "Keywords", KeywordsOwner());
    // Of the "Topics" wrapper only its first "Keywords" is kept.
    if (std::unique_ptr<XML::TElement> topics = MElement.TakeWrapped("Topics", "Keywords"))
        MTopicClassifications =
            std::make_unique<Palvoro::TKeywords>(std::make_unique<TKeywordsImpl>(KeywordsOwner(), std::move(topics)));
    else
        MTopicClassifications = NewKeywords(KeywordsOwner());
    MAbstract = ExtractLinkedText(LinkManager(), kept, "Abstract");
    MSummaryDataDescription =
        TakePart<Palvoro::TSummaryDataDescription, TSummaryDataDescriptionImpl>(MElement, "SumDataDesc", LinkManager());
    MNotes = ExtractLinkedText(LinkManager(), kept, "Notes");
}

// Lists and linked texts report their assignment through the scope.
void TStudyScopeImpl::SetKeywords(const Palvoro::TKeywords& Keywords) { *MKeywords = Keywords; }
void TStudyScopeImpl::SetTopicClassifications(const Palvoro::TKeywords& Topics) { *MTopicClassifications = Topics; }
void TStudyScopeImpl::SetAbstract(const Palvoro::TLinkedText& Abstract) { *MAbstract = Abstract; }
void TStudyScopeImpl::SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }

Palvoro::TLinkedText TStudyScopeImpl::GetAbstract() const { return Palvoro::TLinkedText(*MAbstract); }
Palvoro::TLinkedText TStudyScopeImpl::GetNotes() const { return Palvoro::TLinkedText(*MNotes); }

// Unread content in the kept element counts too: a scope whose parts are all empty is still
// written if reading left something over.
bool TStudyScopeImpl::HasContent() const
{
    return MElement.HasKeptContent() || MKeywords->HasContent() || MTopicClassifications->HasContent() ||
           MAbstract->HasContent() || MSummaryDataDescription->HasContent() || MNotes->HasContent();
}

const XML::TElement* TStudyScopeImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        XML::TElement* built = MElement.StartBuild();
        if (MKeywords->HasContent())
            AppendCopy(built, MKeywords->GetImpl()->GetElement());
        // The wrapper keeps topics apart from keywords: with one of each, the result holds a
        // "Keywords" and then a "Topics" around a second "Keywords", and Load can put both back
        // into the right list.
        if (MTopicClassifications->HasContent())
            AppendWrapped(built, "Topics", MTopicClassifications->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MAbstract.get(), built, "Abstract");
        // An empty summary section returns null from its GetElement, so the test keeps that null
        // away from AppendCopy.
        if (MSummaryDataDescription->HasContent())
            AppendCopy(built, MSummaryDataDescription->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

bool TStudyScopeImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TStudyScopeImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TStudyScopeImpl::UseDefaultLanguageFallback() const { return MLanguageState.UseDefaultLanguageFallback(MOwner); }

// The built element goes first, so an owner that calls GetElement while handling the notice gets a
// fresh one. A pointer from an earlier GetElement must not be used after this.
void TStudyScopeImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TStudyScope::TStudyScope(std::unique_ptr<PalvoroImpl::TStudyScopeImpl> Impl) : MImpl(std::move(Impl)) {}
TStudyScope::~TStudyScope() = default;

void TStudyScope::SetKeywords(const TKeywords& Keywords) { MImpl->SetKeywords(Keywords); }
void TStudyScope::SetTopicClassifications(const TKeywords& Topics) { MImpl->SetTopicClassifications(Topics); }
void TStudyScope::SetAbstract(const TLinkedText& Abstract) { MImpl->SetAbstract(Abstract); }
void TStudyScope::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
bool TStudyScope::HasContent() const { return MImpl->HasContent(); }
const TKeywords* TStudyScope::GetKeywords() const { return MImpl->GetKeywords(); }
const TKeywords* TStudyScope::GetTopicClassifications() const { return MImpl->GetTopicClassifications(); }
TLinkedText TStudyScope::GetAbstract() const { return MImpl->GetAbstract(); }
// The summary section has no setter here: callers edit it in place through this pointer, and its
// own Changed reports to the scope.
TSummaryDataDescription* TStudyScope::GetSummaryDataDescription() { return MImpl->GetSummaryDataDescription(); }
const TSummaryDataDescription* TStudyScope::GetSummaryDataDescription() const
{
    return MImpl->GetSummaryDataDescription();
}
TLinkedText TStudyScope::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
