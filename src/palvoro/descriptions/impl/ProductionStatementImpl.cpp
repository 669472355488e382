#include "palvoro/descriptions/impl/ProductionStatementImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/lists/impl/FundingsImpl.h"
#include "palvoro/lists/impl/ProducersImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

const TMultilingualForm CopyrightForm = TMultilingualForm::Attribute("Copyright");

// Called from the initializer list, so the tests run before MElement takes the element and before
// Load() looks at it. The null test has to precede the name test, which reads the element.
// Ownership passes in and out again through the return value.
std::unique_ptr<XML::TElement> Tested(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TProductionStatementImpl::TProductionStatementImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TProductionStatementImpl::TProductionStatementImpl");
    TestElementName(Element.get(), "ProdStmt", "TProductionStatementImpl::TProductionStatementImpl", __FILE__,
                    __LINE__);
    return Element;
}

} // namespace

TProductionStatementImpl::TProductionStatementImpl(TLinkManager* Owner) : MOwner(Owner), MElement("ProdStmt")
{
    // Changed() and the setters use MOwner without a null test, so it is checked once here, before
    // any part that could send a notice exists.
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TProductionStatementImpl::TProductionStatementImpl");
    MProdPlace = CreateLinkedText(this);
    MProducers = std::make_unique<Palvoro::TProducers>(std::make_unique<TProducersImpl>(this));
    MFundings = std::make_unique<Palvoro::TFundings>(std::make_unique<TFundingsImpl>(this));
}

TProductionStatementImpl::TProductionStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(Tested(Owner, std::move(Element)))
{
    // All members are constructed by now, so the parts may be given this statement as their owner.
    Load();
}

// Defined here because the header only forward-declares the list and text types, and unique_ptr
// needs them complete to delete them.
TProductionStatementImpl::~TProductionStatementImpl() = default;

void TProductionStatementImpl::Load()
{
    // This pointer is used again after the producers have been taken out, so taking a part must
    // leave the kept element itself in place.
    XML::TElement* kept = MElement.GetKept();
    MProducers = TakePart<Palvoro::TProducers, TProducersImpl>(MElement, "Producers", this);
    // A date that cannot be read stays in the kept element and is written back as it was.
    MProdDate = ExtractDate(kept, "ProdDate", true, true);
    MProdPlace = ExtractLinkedText(this, kept, "ProdPlace");
    MFundings = TakePart<Palvoro::TFundings, TFundingsImpl>(MElement, "Fundings", this);
    MCopyright.LoadDefault(kept, CopyrightForm);
    MCopyright.LoadTranslations(kept, CopyrightForm);
}

void TProductionStatementImpl::SetProducers(const Palvoro::TProducers& Producers)
{
    // The list's assignment reports the change through this statement.
    *MProducers = Producers;
}

void TProductionStatementImpl::SetCopyright(const std::string& Copyright)
{
    // The language can change in the owner without a notice arriving here, so the state is
    // refreshed before each use of the field.
    MLanguageState.Update(MOwner);
    if (MCopyright.Set(MLanguageState, Copyright))
        Changed();
}

void TProductionStatementImpl::SetProductionDate(const Utils::TDate& Date)
{
    // Setting the same date again neither drops the built element nor notifies the owner.
    if (Date == MProdDate)
        return;
    // An unreadable date kept from the file would be read in place of the new one.
    RemoveChildren(MElement.GetKept(), "ProdDate");
    MProdDate = Date;
    Changed();
}

// Assigns into the existing text instead of replacing the object, which keeps this statement as
// its owner. Changed() is not called here, so the notice has to come from the assignment itself.
void TProductionStatementImpl::SetProductionPlace(const Palvoro::TLinkedText& Place)
{
    *MProdPlace = Place;
}

void TProductionStatementImpl::SetFundings(const Palvoro::TFundings& Fundings)
{
    *MFundings = Fundings;
}

bool TProductionStatementImpl::HasContent() const
{
    // A date counts only if it has a year. Unread content in the kept element is enough on its
    // own, so a statement with nothing else is still written.
    return MElement.HasKeptContent() || MProducers->HasContent() || MCopyright.HasContent() || MProdDate.HasYear() ||
           MProdPlace->HasContent() || MFundings->HasContent();
}

std::string TProductionStatementImpl::GetCopyright() const
{
    MLanguageState.Update(MOwner);
    return MCopyright.Get(MLanguageState, CopyrightForm);
}

Palvoro::TLinkedText TProductionStatementImpl::GetProductionPlace() const
{
    // Hands out a copy, so changing the result does not touch the statement, unlike the list
    // getters, which point at the live lists.
    return Palvoro::TLinkedText(*MProdPlace);
}

const XML::TElement* TProductionStatementImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the statement did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        MCopyright.BuildDefault(built, CopyrightForm);
        MCopyright.BuildTranslations(built, CopyrightForm);
        // The list keeps its own element and a copy goes into this one, so each can drop or
        // rebuild its element independently.
        if (MProducers->HasContent())
            AppendCopy(built, MProducers->GetImpl()->GetElement());
        InsertDate(built, "ProdDate", MProdDate);
        InsertLinkedText(this, MProdPlace.get(), built, "ProdPlace");
        if (MFundings->HasContent())
            AppendCopy(built, MFundings->GetImpl()->GetElement());
    }
    return MElement.GetBuilt();
}

bool TProductionStatementImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TProductionStatementImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TProductionStatementImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TProductionStatementImpl::Changed()
{
    // Dropped before the owner is told, so an owner that asks for the element during the notice
    // gets a new one.
    MElement.DropBuilt();
    MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

// Takes over Impl, which must not be null: the methods below forward to it without a test.
TProductionStatement::TProductionStatement(std::unique_ptr<PalvoroImpl::TProductionStatementImpl> Impl)
    : MImpl(std::move(Impl))
{
}
TProductionStatement::~TProductionStatement() = default;

void TProductionStatement::SetProducers(const TProducers& Producers) { MImpl->SetProducers(Producers); }
void TProductionStatement::SetCopyright(const std::string& Copyright) { MImpl->SetCopyright(Copyright); }
void TProductionStatement::SetProductionDate(const Utils::TDate& Date) { MImpl->SetProductionDate(Date); }
void TProductionStatement::SetProductionPlace(const TLinkedText& Place) { MImpl->SetProductionPlace(Place); }
void TProductionStatement::SetFundings(const TFundings& Fundings) { MImpl->SetFundings(Fundings); }
bool TProductionStatement::HasContent() const { return MImpl->HasContent(); }
const TProducers* TProductionStatement::GetProducers() const { return MImpl->GetProducers(); }
std::string TProductionStatement::GetCopyright() const { return MImpl->GetCopyright(); }
Utils::TDate TProductionStatement::GetProductionDate() const { return MImpl->GetProductionDate(); }
TLinkedText TProductionStatement::GetProductionPlace() const { return MImpl->GetProductionPlace(); }
const TFundings* TProductionStatement::GetFundings() const { return MImpl->GetFundings(); }

} // namespace Palvoro
