/*
 * Reads a "UseStmt" element into two sets of access permissions, a contact list and five linked
 * texts, and writes them back into one element; Palvoro::TUseStatement only forwards to the
 * implementation. The parts are created with this statement as their owner. Changed therefore sees
 * their notices, drops the built element and passes the notice on. GetElement builds again on the
 * next request, starting from what reading left over. Load and GetElement must use the same names,
 * or a written statement would not be read back in full.
 */
#include "palvoro/descriptions/impl/UseStatementImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/descriptions/impl/AccessPermissionsImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Gives the element back after checking it, so that the reading constructor can test its arguments
// inside the initialiser list, before MElement takes the element over.
std::unique_ptr<XML::TElement> Tested(TUseStatementOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TUseStatementImpl::TUseStatementImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TUseStatementImpl::TUseStatementImpl");
    TestElementName(Element.get(), "UseStmt", "TUseStatementImpl::TUseStatementImpl", __FILE__, __LINE__);
    return Element;
}

// Used for a new statement and for a missing wrapper alike, so both permission pointers are set
// after construction and HasContent can follow them without a null test.
std::unique_ptr<Palvoro::TAccessPermissions> NewPermissions(TLinkManager* Owner)
{
    return std::make_unique<Palvoro::TAccessPermissions>(std::make_unique<TAccessPermissionsImpl>(Owner));
}

} // namespace

TUseStatementImpl::TUseStatementImpl(TUseStatementOwner* Owner) : MOwner(Owner), MElement("UseStmt")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TUseStatementImpl::TUseStatementImpl");
    // MOwner is already set at this point, unlike in the reading constructor. The parts still get
    // this statement and not the outer owner, because a change has to drop the element built here
    // before it travels on.
    MConfidentialityDeclaration = NewPermissions(LinkManager());
    MSpecialPermissions = NewPermissions(LinkManager());
    MRestrictions = CreateLinkedText(LinkManager());
    MContacts = std::make_unique<Palvoro::TContacts>(std::make_unique<TContactsImpl>(ContactsOwner()));
    MCitationRequirement = CreateLinkedText(LinkManager());
    MDepositRequirement = CreateLinkedText(LinkManager());
    MConditions = CreateLinkedText(LinkManager());
    MDisclaimer = CreateLinkedText(LinkManager());
}

TUseStatementImpl::TUseStatementImpl(TUseStatementOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches it.
    Load();
    // From here on Changed passes notices up. Setting it in the initialiser list instead would let
    // a part created by Load report to an owner that may itself still be reading.
    MOwner = Owner;
}

TUseStatementImpl::~TUseStatementImpl() = default;

// Both permission sets are stored under the element name "AccessPerm", so only the wrapper tells
// them apart. With "ConfDecl" present and "SpecialPerm" missing, the first call returns the
// permissions read and the second an empty set.
std::unique_ptr<Palvoro::TAccessPermissions> TUseStatementImpl::LoadPermissions(const std::string& Wrapper)
{
    // Of the wrapper only its first "AccessPerm" is kept.
    if (std::unique_ptr<XML::TElement> permissions = MElement.TakeWrapped(Wrapper, "AccessPerm"))
        return std::make_unique<Palvoro::TAccessPermissions>(
            std::make_unique<TAccessPermissionsImpl>(LinkManager(), std::move(permissions)));
    return NewPermissions(LinkManager());
}

// Permissions and contacts are taken through MElement, the texts through the pointer to its kept
// element. A part added to this statement needs a step here, in the other constructor, in
// HasContent and in GetElement.
void TUseStatementImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MConfidentialityDeclaration = LoadPermissions("ConfDecl");
    MSpecialPermissions = LoadPermissions("SpecialPerm");
    MRestrictions = ExtractLinkedText(LinkManager(), kept, "Restrictions");
    MContacts = TakePart<Palvoro::TContacts, TContactsImpl>(MElement, "Contacts", ContactsOwner());
    MCitationRequirement = ExtractLinkedText(LinkManager(), kept, "CitationReq");
    MDepositRequirement = ExtractLinkedText(LinkManager(), kept, "DepositReq");
    MConditions = ExtractLinkedText(LinkManager(), kept, "Conditions");
    MDisclaimer = ExtractLinkedText(LinkManager(), kept, "Disclaimer");
}

// The texts' and the list's assignments report the change through this statement.
void TUseStatementImpl::SetRestrictions(const Palvoro::TLinkedText& Restrictions) { *MRestrictions = Restrictions; }
void TUseStatementImpl::SetContacts(const Palvoro::TContacts& Contacts) { *MContacts = Contacts; }
// The assignment goes into the text already held, which was created with this statement as its
// owner; that is how the change gets to Changed without a call here.
void TUseStatementImpl::SetCitationRequirement(const Palvoro::TLinkedText& Requirement)
{
    *MCitationRequirement = Requirement;
}
void TUseStatementImpl::SetDepositRequirement(const Palvoro::TLinkedText& Requirement)
{
    *MDepositRequirement = Requirement;
}
void TUseStatementImpl::SetConditions(const Palvoro::TLinkedText& Conditions) { *MConditions = Conditions; }
void TUseStatementImpl::SetDisclaimer(const Palvoro::TLinkedText& Disclaimer) { *MDisclaimer = Disclaimer; }

Palvoro::TLinkedText TUseStatementImpl::GetRestrictions() const { return Palvoro::TLinkedText(*MRestrictions); }
// The caller gets a new object made from the held text, whereas contacts and permissions are lent
// as pointers to the held parts.
Palvoro::TLinkedText TUseStatementImpl::GetCitationRequirement() const
{
    return Palvoro::TLinkedText(*MCitationRequirement);
}
Palvoro::TLinkedText TUseStatementImpl::GetDepositRequirement() const
{
    return Palvoro::TLinkedText(*MDepositRequirement);
}
Palvoro::TLinkedText TUseStatementImpl::GetConditions() const { return Palvoro::TLinkedText(*MConditions); }
Palvoro::TLinkedText TUseStatementImpl::GetDisclaimer() const { return Palvoro::TLinkedText(*MDisclaimer); }

// GetElement relies on this to decide whether to build at all. Unread content alone is enough, so
// a statement with nothing but unknown children is still written out.
bool TUseStatementImpl::HasContent() const
{
    return MElement.HasKeptContent() || MConfidentialityDeclaration->HasContent() ||
           MSpecialPermissions->HasContent() || MRestrictions->HasContent() || MContacts->HasContent() ||
           MCitationRequirement->HasContent() || MDepositRequirement->HasContent() || MConditions->HasContent() ||
           MDisclaimer->HasContent();
}

const XML::TElement* TUseStatementImpl::GetElement()
{
    // A build that still exists is returned as it is; only after Changed has dropped it is the
    // work done again. Without content no build starts and the result is null.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the statement did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        // The test avoids an empty wrapper: if only the special permissions are filled,
        // "SpecialPerm" is added and "ConfDecl" is left out.
        if (MConfidentialityDeclaration->HasContent())
            AppendWrapped(built, "ConfDecl", MConfidentialityDeclaration->GetImpl()->GetElement());
        if (MSpecialPermissions->HasContent())
            AppendWrapped(built, "SpecialPerm", MSpecialPermissions->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MRestrictions.get(), built, "Restrictions");
        // Contacts need no wrapper, since this statement has a single list of them and Load finds
        // it by the name "Contacts".
        if (MContacts->HasContent())
            AppendCopy(built, MContacts->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MCitationRequirement.get(), built, "CitationReq");
        InsertLinkedText(LinkManager(), MDepositRequirement.get(), built, "DepositReq");
        InsertLinkedText(LinkManager(), MConditions.get(), built, "Conditions");
        InsertLinkedText(LinkManager(), MDisclaimer.get(), built, "Disclaimer");
    }
    return MElement.GetBuilt();
}

// The language questions of the parts end up here and are answered from MLanguageState with the
// help of the owner, which is still null while Load runs.
bool TUseStatementImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TUseStatementImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TUseStatementImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

// Dropping the build comes before the notice, so an owner that calls GetElement in response does
// not get the old element. Elements fetched earlier are invalid afterwards. The null test covers
// the time in which Load runs.
void TUseStatementImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TUseStatement::TUseStatement(std::unique_ptr<PalvoroImpl::TUseStatementImpl> Impl) : MImpl(std::move(Impl)) {}
// Defaulted where TUseStatementImpl is a complete type, as unique_ptr requires for deleting it.
TUseStatement::~TUseStatement() = default;

void TUseStatement::SetRestrictions(const TLinkedText& Restrictions) { MImpl->SetRestrictions(Restrictions); }
void TUseStatement::SetContacts(const TContacts& Contacts) { MImpl->SetContacts(Contacts); }
void TUseStatement::SetCitationRequirement(const TLinkedText& Requirement)
{
    MImpl->SetCitationRequirement(Requirement);
}
void TUseStatement::SetDepositRequirement(const TLinkedText& Requirement) { MImpl->SetDepositRequirement(Requirement); }
void TUseStatement::SetConditions(const TLinkedText& Conditions) { MImpl->SetConditions(Conditions); }
void TUseStatement::SetDisclaimer(const TLinkedText& Disclaimer) { MImpl->SetDisclaimer(Disclaimer); }
bool TUseStatement::HasContent() const { return MImpl->HasContent(); }
// Permissions have no setter: a caller with a non-const statement edits them in place through this
// pointer, while a const statement lends them for reading only. The statement keeps ownership, so
// the pointer must not outlive it.
TAccessPermissions* TUseStatement::GetConfidentialityDeclaration() { return MImpl->GetConfidentialityDeclaration(); }
const TAccessPermissions* TUseStatement::GetConfidentialityDeclaration() const
{
    return MImpl->GetConfidentialityDeclaration();
}
TAccessPermissions* TUseStatement::GetSpecialPermissions() { return MImpl->GetSpecialPermissions(); }
const TAccessPermissions* TUseStatement::GetSpecialPermissions() const { return MImpl->GetSpecialPermissions(); }
TLinkedText TUseStatement::GetRestrictions() const { return MImpl->GetRestrictions(); }
const TContacts* TUseStatement::GetContacts() const { return MImpl->GetContacts(); }
TLinkedText TUseStatement::GetCitationRequirement() const { return MImpl->GetCitationRequirement(); }
TLinkedText TUseStatement::GetDepositRequirement() const { return MImpl->GetDepositRequirement(); }
TLinkedText TUseStatement::GetConditions() const { return MImpl->GetConditions(); }
TLinkedText TUseStatement::GetDisclaimer() const { return MImpl->GetDisclaimer(); }

} // namespace Palvoro
