/*
 * Holds the access conditions as separate parts and turns them back into one XML element on
 * request. Reading splits the given element into availability, use statement and notes, and
 * MElement keeps the rest. The parts have this object as their link manager, so a change in one of
 * them arrives in Changed(), which discards the built element and passes the news to the owner.
 * GetElement() then builds afresh from the parts' current state. The public class at the end only
 * forwards to the implementation.
 */
#include "palvoro/descriptions/impl/AccessConditionsImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/descriptions/impl/AvailabilityImpl.h"
#include "palvoro/descriptions/impl/UseStatementImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Runs inside the initializer list, so the arguments are tested before MElement takes the element
// over. Ownership passes straight through to the caller.
std::unique_ptr<XML::TElement> Tested(TAccessConditionsOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    // Tested here although the owner is stored later: MOwner stays null until Load() has finished.
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAccessConditionsImpl::TAccessConditionsImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TAccessConditionsImpl::TAccessConditionsImpl");
    TestElementName(Element.get(), "AccessConditions", "TAccessConditionsImpl::TAccessConditionsImpl", __FILE__,
                    __LINE__);
    return Element;
}

} // namespace

TAccessConditionsImpl::TAccessConditionsImpl(TAccessConditionsOwner* Owner)
    : MOwner(Owner), MElement("AccessConditions")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAccessConditionsImpl::TAccessConditionsImpl");
    // The parts get this section as their manager, not Owner. Given Owner directly, their changes
    // would bypass Changed() here and a stale built element would survive.
    MAvailability = std::make_unique<Palvoro::TAvailability>(std::make_unique<TAvailabilityImpl>(LinkManager()));
    MUseStatement = std::make_unique<Palvoro::TUseStatement>(std::make_unique<TUseStatementImpl>(LinkManager()));
    MNotes = CreateLinkedText(LinkManager());
}

TAccessConditionsImpl::TAccessConditionsImpl(TAccessConditionsOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches it.
    Load();
    // If Load() throws, this line is never reached and the owner has heard nothing of the section.
    MOwner = Owner;
}

// Defined here because the header only forward-declares the part classes, and unique_ptr needs the
// complete types to delete them.
TAccessConditionsImpl::~TAccessConditionsImpl() = default;

void TAccessConditionsImpl::Load()
{
    // HasContent() and GetElement() use all three parts without a null test, so each has to be set
    // when Load() returns.
    MAvailability = TakePart<Palvoro::TAvailability, TAvailabilityImpl>(MElement, "Availability", LinkManager());
    MUseStatement = TakePart<Palvoro::TUseStatement, TUseStatementImpl>(MElement, "UseStmt", LinkManager());
    MNotes = ExtractLinkedText(LinkManager(), MElement.GetKept(), "Notes");
}

void TAccessConditionsImpl::SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }
Palvoro::TLinkedText TAccessConditionsImpl::GetNotes() const { return Palvoro::TLinkedText(*MNotes); }

bool TAccessConditionsImpl::HasContent() const
{
    // Kept content counts as well, so a section holding nothing but unread children is still
    // written.
    return MElement.HasKeptContent() || MAvailability->HasContent() || MUseStatement->HasContent() ||
           MNotes->HasContent();
}

const XML::TElement* TAccessConditionsImpl::GetElement()
{
    // Two calls without a change in between return the same pointer. After Changed() the next call
    // builds a new element, so callers must not hold the old one.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the section did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        // The part's element stays owned by the part; only a copy goes into the section.
        if (MAvailability->HasContent())
            AppendCopy(built, MAvailability->GetImpl()->GetElement());
        if (MUseStatement->HasContent())
            AppendCopy(built, MUseStatement->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

bool TAccessConditionsImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TAccessConditionsImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TAccessConditionsImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TAccessConditionsImpl::Changed()
{
    // Dropped before the owner is told, so that an owner asking for the element during its own
    // Changed() gets a fresh one.
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TAccessConditions::TAccessConditions(std::unique_ptr<PalvoroImpl::TAccessConditionsImpl> Impl)
    : MImpl(std::move(Impl))
{
}
// The implementation class is complete here, as deleting it through the unique_ptr requires.
TAccessConditions::~TAccessConditions() = default;

void TAccessConditions::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
bool TAccessConditions::HasContent() const { return MImpl->HasContent(); }
// The part remains owned by the section. Edits made through this pointer need no setter here,
// since they are reported through the section's Changed().
TAvailability* TAccessConditions::GetAvailability() { return MImpl->GetAvailability(); }
const TAvailability* TAccessConditions::GetAvailability() const { return MImpl->GetAvailability(); }
TUseStatement* TAccessConditions::GetUseStatement() { return MImpl->GetUseStatement(); }
const TUseStatement* TAccessConditions::GetUseStatement() const { return MImpl->GetUseStatement(); }
TLinkedText TAccessConditions::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
