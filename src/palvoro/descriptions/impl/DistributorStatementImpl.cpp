#include "palvoro/descriptions/impl/DistributorStatementImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/lists/impl/DistributorsImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

std::unique_ptr<XML::TElement> Tested(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDistributorStatementImpl::TDistributorStatementImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TDistributorStatementImpl::TDistributorStatementImpl");
    TestElementName(Element.get(), "DistributorStmt", "TDistributorStatementImpl::TDistributorStatementImpl",
                    __FILE__, __LINE__);
    return Element;
}

void InsertWrappedDate(XML::TElement* Built, const std::string& Wrapper, const Utils::TDate& Date)
{
    if (Date.HasYear())
        InsertDate(Built->AddElement(Wrapper), "Date", Date);
}

} // namespace

TDistributorStatementImpl::TDistributorStatementImpl(TLinkManager* Owner)
    : MOwner(Owner), MElement("DistributorStmt")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDistributorStatementImpl::TDistributorStatementImpl");
    MDistributors = std::make_unique<Palvoro::TDistributors>(std::make_unique<TDistributorsImpl>(LinkManager()));
    MContacts = std::make_unique<Palvoro::TContacts>(std::make_unique<TContactsImpl>(ContactsOwner()));
}

TDistributorStatementImpl::TDistributorStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches it.
    Load();
    MOwner = Owner;
}

TDistributorStatementImpl::~TDistributorStatementImpl() = default;

void TDistributorStatementImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MDistributors = TakePart<Palvoro::TDistributors, TDistributorsImpl>(MElement, "Distributors", LinkManager());
    MContacts = TakePart<Palvoro::TContacts, TContactsImpl>(MElement, "Contacts", ContactsOwner());
    MDepositorName = ExtractAttribute(kept, "DepositorName");
    MDepositorAbbr = ExtractAttribute(kept, "DepositorAbbr");
    MDepositorAff = ExtractAttribute(kept, "DepositorAff");
    MDepositDate = LoadWrappedDate("DepositDate");
    MDistributionDate = LoadWrappedDate("DistributionDate");
}

Utils::TDate TDistributorStatementImpl::LoadWrappedDate(const std::string& Wrapper)
{
    XML::TElement* kept = MElement.GetKept();
    if (!kept->HasElement(Wrapper))
        return Utils::TDate();
    XML::TElement* wrapper = kept->GetElement(Wrapper);
    // A wrapper with a date that cannot be read stays whole and is written back; one without a
    // date has nothing worth keeping.
    const bool hasDate = wrapper->HasElement("Date");
    const Utils::TDate date = hasDate ? ExtractDate(wrapper, "Date", false) : Utils::TDate();
    if (!hasDate || date.HasYear())
        kept->RemoveElement(wrapper);
    return date;
}

void TDistributorStatementImpl::SetDistributors(const Palvoro::TDistributors& Distributors)
{
    // The list's assignment reports the change through this statement.
    *MDistributors = Distributors;
}

void TDistributorStatementImpl::SetContacts(const Palvoro::TContacts& Contacts)
{
    *MContacts = Contacts;
}

void TDistributorStatementImpl::SetText(std::string& Field, const std::string& Value)
{
    if (Value == Field)
        return;
    Field = Value;
    Changed();
}

void TDistributorStatementImpl::SetDepositorName(const std::string& Name) { SetText(MDepositorName, Name); }
void TDistributorStatementImpl::SetDepositorAbbreviation(const std::string& Abbreviation)
{
    SetText(MDepositorAbbr, Abbreviation);
}
void TDistributorStatementImpl::SetDepositorAffiliation(const std::string& Affiliation)
{
    SetText(MDepositorAff, Affiliation);
}

void TDistributorStatementImpl::SetWrappedDate(Utils::TDate& Field, const std::string& Wrapper,
                                               const Utils::TDate& Date)
{
    if (Date == Field)
        return;
    // An unreadable date kept from the file would be read in place of the new one.
    RemoveChildren(MElement.GetKept(), Wrapper);
    Field = Date;
    Changed();
}

void TDistributorStatementImpl::SetDepositDate(const Utils::TDate& Date)
{
    SetWrappedDate(MDepositDate, "DepositDate", Date);
}

void TDistributorStatementImpl::SetDistributionDate(const Utils::TDate& Date)
{
    SetWrappedDate(MDistributionDate, "DistributionDate", Date);
}

bool TDistributorStatementImpl::HasContent() const
{
    return MElement.HasKeptContent() || MDistributors->HasContent() || MContacts->HasContent() ||
           !MDepositorName.empty() || !MDepositorAbbr.empty() || !MDepositorAff.empty() || MDepositDate.HasYear() ||
           MDistributionDate.HasYear();
}

const XML::TElement* TDistributorStatementImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the statement did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        if (MDistributors->HasContent())
            AppendCopy(built, MDistributors->GetImpl()->GetElement());
        if (MContacts->HasContent())
            AppendCopy(built, MContacts->GetImpl()->GetElement());
        UpdateAttribute(built, "DepositorName", MDepositorName);
        UpdateAttribute(built, "DepositorAbbr", MDepositorAbbr);
        UpdateAttribute(built, "DepositorAff", MDepositorAff);
        InsertWrappedDate(built, "DepositDate", MDepositDate);
        InsertWrappedDate(built, "DistributionDate", MDistributionDate);
    }
    return MElement.GetBuilt();
}

bool TDistributorStatementImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TDistributorStatementImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TDistributorStatementImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TDistributorStatementImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TDistributorStatement::TDistributorStatement(std::unique_ptr<PalvoroImpl::TDistributorStatementImpl> Impl)
    : MImpl(std::move(Impl))
{
}
TDistributorStatement::~TDistributorStatement() = default;

void TDistributorStatement::SetDistributors(const TDistributors& Distributors) { MImpl->SetDistributors(Distributors); }
void TDistributorStatement::SetContacts(const TContacts& Contacts) { MImpl->SetContacts(Contacts); }
void TDistributorStatement::SetDepositorName(const std::string& Name) { MImpl->SetDepositorName(Name); }
void TDistributorStatement::SetDepositorAbbreviation(const std::string& Abbreviation)
{
    MImpl->SetDepositorAbbreviation(Abbreviation);
}
void TDistributorStatement::SetDepositorAffiliation(const std::string& Affiliation)
{
    MImpl->SetDepositorAffiliation(Affiliation);
}
void TDistributorStatement::SetDepositDate(const Utils::TDate& Date) { MImpl->SetDepositDate(Date); }
void TDistributorStatement::SetDistributionDate(const Utils::TDate& Date) { MImpl->SetDistributionDate(Date); }
bool TDistributorStatement::HasContent() const { return MImpl->HasContent(); }
const TDistributors* TDistributorStatement::GetDistributors() const { return MImpl->GetDistributors(); }
const TContacts* TDistributorStatement::GetContacts() const { return MImpl->GetContacts(); }
std::string TDistributorStatement::GetDepositorName() const { return MImpl->GetDepositorName(); }
std::string TDistributorStatement::GetDepositorAbbreviation() const { return MImpl->GetDepositorAbbreviation(); }
std::string TDistributorStatement::GetDepositorAffiliation() const { return MImpl->GetDepositorAffiliation(); }
Utils::TDate TDistributorStatement::GetDepositDate() const { return MImpl->GetDepositDate(); }
Utils::TDate TDistributorStatement::GetDistributionDate() const { return MImpl->GetDistributionDate(); }

} // namespace Palvoro
