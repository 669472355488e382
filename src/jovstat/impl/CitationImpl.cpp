/*
 * Turns the XML of a citation into fields and part objects, and builds XML from them again on
 * demand. Loading works by subtraction: each reading constructor takes what it knows out of its
 * element, and the rest stays in MElement as the base of every later build. A setter that alters a
 * field calls Changed, which drops the built element and then tells the owner, because an owner's
 * built element contains copies of its parts' elements. GetElement rebuilds only where a build was
 * dropped, so an untouched part hands over its earlier one.
 */
#include "jovstat/impl/CitationImpl.h"

#include "jovstat/Exceptions.h"
#include "jovstat/impl/SectionSupport.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Element.h"

namespace JovstatImpl {

namespace {

// Texts given to the owner and element checks, one for each class and shared by its two
// constructors. They are plain strings, so renaming a class does not change them.
constexpr const char* TitleFunction = "TTitleStatementImpl::InvalidOp";
constexpr const char* ProductionFunction = "TProductionStatementImpl::InvalidOp";
constexpr const char* DistributorFunction = "TDistributorStatementImpl::InvalidOp";
constexpr const char* HoldingsFunction = "THoldingsImpl::InvalidOp";
constexpr const char* CitationFunction = "TCitationImpl::InvalidOp";

// A list read from its child of the owner's element, or new when there is none.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> TakeList(XML::TElement& Element, const char* Name, TOwner* Owner)
{
    // TakeChild gives the child away as an owned element, so the caller's element no longer holds
    // it. Left there, it would count as unread content and be written a second time beside the
    // part's own element. Single statements are read this way as well as lists; TOwner is deduced
    // from the pointer passed.
    if (std::unique_ptr<XML::TElement> child = TakeChild(Element, Name))
        return std::make_unique<THandle>(new TImpl(Owner, std::move(child)));
    // An absent child gives an empty part and not a null one, which is what lets HasContent ask
    // its parts without testing the pointers.
    return std::make_unique<THandle>(new TImpl(Owner));
}

// Asks for content first, because the statements here return null from GetElement when they have
// none. Parent gets a copy, so the part keeps its built element for the next call.
template <typename THandle>
void AppendIfContent(XML::TElement& Parent, THandle* Part)
{
    if (Part->HasContent())
        AppendCopy(Parent, Part->GetImpl().GetElement());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Title statement

TTitleStatementImpl::TTitleStatementImpl(TCitationImpl* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::ECitationError>(TitleFunction, Owner);
    MElement = std::make_unique<XML::TElement>("TitleStmt");
}

TTitleStatementImpl::TTitleStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    // The check looks at the element while the caller still owns it; the move into MElement comes
    // after, so a check that raises takes nothing over.
    TestReadElement<Jovstat::ECitationError>(TitleFunction, Owner, Element, "TitleStmt", "Element==NULL");
    MOwner = Owner;
    MElement = std::move(Element);
    // Each known attribute becomes a field and leaves the element. With Title "A" and an unknown
    // attribute X, MTitle becomes "A" and X alone remains in MElement, to be written back with
    // every build.
    MTitle = ReadAttribute(*MElement, "Title");
    MSubTitle = ReadAttribute(*MElement, "SubTitle");
    MAltTitle = ReadAttribute(*MElement, "AltTitle");
    MParaTitle = ReadAttribute(*MElement, "ParaTitle");
    MIDNo = ReadAttribute(*MElement, "IDNo");
}

// Defaulted here, where xml/Element.h is included, because the unique_ptr members need the
// complete XML::TElement to delete it.
TTitleStatementImpl::~TTitleStatementImpl() = default;

// Field is one of this object's own strings. Setting the text it already has returns early, so the
// built element, and pointers to it that callers hold, stay valid and the owner hears nothing.
void TTitleStatementImpl::Set(std::string& Field, const std::string& Text)
{
    if (Field == Text)
        return;
    Field = Text;
    Changed();
}

// True when a field is filled or when the element read had something this class does not know. The
// second case keeps a statement with only unknown content from being lost on saving.
bool TTitleStatementImpl::HasContent() const
{
    return HasKeptContent(*MElement) || !MTitle.empty() || !MSubTitle.empty() || !MAltTitle.empty() ||
           !MParaTitle.empty() || !MIDNo.empty();
}

// Gives null when there is no content, otherwise the element built since the last change. The
// object owns it, and the next change deletes it.
XML::TElement* TTitleStatementImpl::GetElement()
{
    if (!MCachedElement && HasContent()) {
        // The fields are written into a clone, so MElement goes on holding only what was not read.
        // HasContent judges by that remainder, and each build starts from it afresh.
        std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
        WriteAttribute(*built, "Title", MTitle);
        WriteAttribute(*built, "SubTitle", MSubTitle);
        WriteAttribute(*built, "AltTitle", MAltTitle);
        WriteAttribute(*built, "ParaTitle", MParaTitle);
        WriteAttribute(*built, "IDNo", MIDNo);
        // Stored only once complete: if a write above raises, the cache stays null and the next
        // call builds again.
        MCachedElement = std::move(built);
    }
    return MCachedElement.get();
}

void TTitleStatementImpl::Changed()
{
    // The own build is dropped before the owner is told, so an owner that asks for the element at
    // once gets a new one and not the outdated one.
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// Production statement

TProductionStatementImpl::TProductionStatementImpl(TCitationImpl* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::ECitationError>(ProductionFunction, Owner);
    MElement = std::make_unique<XML::TElement>("ProdStmt");
    // The lists and the place receive this object as their owner while it is still being
    // constructed. All members are initialized before the constructor body runs, so a call to
    // Changed from one of them already finds a valid, empty cache.
    MProducers = std::make_unique<Jovstat::TProducers>(new TProducersImpl(this));
    MProdPlace = CreateLinkedText(this);
    MFundings = std::make_unique<Jovstat::TFundings>(new TFundingsImpl(this));
}

TProductionStatementImpl::TProductionStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<Jovstat::ECitationError>(ProductionFunction, Owner, Element, "ProdStmt", "Element==NULL");
    MOwner = Owner;
    MElement = std::move(Element);
    MProducers = TakeList<Jovstat::TProducers, TProducersImpl>(*MElement, "Producers", this);
    MCopyright = ReadAttribute(*MElement, "Copyright");
    MProdDate = ReadDateElement(*MElement, "ProdDate", true);
    MProdPlace = ReadLinkedText(this, *MElement, "ProdPlace");
    MFundings = TakeList<Jovstat::TFundings, TFundingsImpl>(*MElement, "Fundings", this);
}

TProductionStatementImpl::~TProductionStatementImpl() = default;

void TProductionStatementImpl::SetCopyright(const std::string& Text)
{
    if (Text == MCopyright)
        return;
    MCopyright = Text;
    Changed();
}

// Any different date is stored and announced, also one without a year; such a date is how an
// earlier one is taken back, since HasContent does not count it.
void TProductionStatementImpl::SetProductionDate(const Utils::TDate& Date)
{
    if (Date == MProdDate)
        return;
    MProdDate = Date;
    Changed();
}

// The date counts only by its year. A statement whose sole entry is a date without one has no
// content, and its GetElement returns null.
bool TProductionStatementImpl::HasContent() const
{
    return HasKeptContent(*MElement) || MProducers->HasContent() || !MCopyright.empty() || MProdDate.HasYear() ||
           MProdPlace->HasContent() || MFundings->HasContent();
}

XML::TElement* TProductionStatementImpl::GetElement()
{
    if (!MCachedElement && HasContent()) {
        // The clone is the starting point, so children that were not read stand before the lists
        // appended to it.
        std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
        AppendIfContent(*built, MProducers.get());
        WriteAttribute(*built, "Copyright", MCopyright);
        WriteDateElement(*built, "ProdDate", MProdDate);
        WriteLinkedText(this, MProdPlace.get(), built.get(), "ProdPlace");
        AppendIfContent(*built, MFundings.get());
        MCachedElement = std::move(built);
    }
    return MCachedElement.get();
}

// Reached from this class's setters and, as the override of the manager's method, from the parts
// created with this object as well.
void TProductionStatementImpl::Changed()
{
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// Distributor statement

TDistributorStatementImpl::TDistributorStatementImpl(TCitationImpl* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::ECitationError>(DistributorFunction, Owner);
    MElement = std::make_unique<XML::TElement>("DistributorStmt");
    MDistributors = std::make_unique<Jovstat::TDistributors>(new TDistributorsImpl(this));
    MContacts = CreatePart();
}

TDistributorStatementImpl::TDistributorStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<Jovstat::ECitationError>(DistributorFunction, Owner, Element, "DistributorStmt",
                                             "Element==NULL.");
    // MOwner is still null while Load runs, so a part that calls Changed during reading stops at
    // this object. Storing the owner first would pass such calls on to the citation.
    MElement = std::move(Element);
    Load();
    MOwner = Owner;
}

TDistributorStatementImpl::~TDistributorStatementImpl() = default;

// Needs MElement set and empties it of everything known, so it can run only once for an element.
void TDistributorStatementImpl::Load()
{
    MDistributors = TakeList<Jovstat::TDistributors, TDistributorsImpl>(*MElement, "Distributors", this);
    if (std::unique_ptr<XML::TElement> contacts = TakeChild(*MElement, "Contacts"))
        MContacts = CreatePart(std::move(contacts));
    else
        MContacts = CreatePart();
    MDepositorName = ReadAttribute(*MElement, "DepositorName");
    MDepositorAbbr = ReadAttribute(*MElement, "DepositorAbbr");
    MDepositorAff = ReadAttribute(*MElement, "DepositorAff");
    // The dates sit on an inner "Date"; whatever else the wrapper held goes with it.
    if (MElement->HasElement("DepositDate")) {
        // The date is read before the removal, because GetElement points into MElement. The
        // removal is needed as well: a wrapper left in place would be cloned into the build, next
        // to the one AddElement makes there.
        MDepositDate = ReadDate(*MElement->GetElement("DepositDate"));
        MElement->RemoveElement("DepositDate");
    }
    if (MElement->HasElement("DistributionDate")) {
        MDistributionDate = ReadDate(*MElement->GetElement("DistributionDate"));
        MElement->RemoveElement("DistributionDate");
    }
}

void TDistributorStatementImpl::Set(std::string& Field, const std::string& Text)
{
    if (Field == Text)
        return;
    Field = Text;
    Changed();
}

// The date counterpart of the text overload; the type of the field picks between them.
void TDistributorStatementImpl::Set(Utils::TDate& Field, const Utils::TDate& Date)
{
    if (Field == Date)
        return;
    Field = Date;
    Changed();
}

bool TDistributorStatementImpl::HasContent() const
{
    return HasKeptContent(*MElement) || MDistributors->HasContent() || MContacts->HasContent() ||
           !MDepositorName.empty() || !MDepositorAbbr.empty() || !MDepositorAff.empty() || MDepositDate.HasYear() ||
           MDistributionDate.HasYear();
}

XML::TElement* TDistributorStatementImpl::GetElement()
{
    if (!MCachedElement && HasContent()) {
        std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
        AppendIfContent(*built, MDistributors.get());
        // Contacts are a part made by CreatePart, so their element comes from GetPartElement and
        // not through GetImpl as in AppendIfContent.
        if (MContacts->HasContent())
            AppendCopy(*built, GetPartElement(MContacts.get()));
        WriteAttribute(*built, "DepositorName", MDepositorName);
        WriteAttribute(*built, "DepositorAbbr", MDepositorAbbr);
        WriteAttribute(*built, "DepositorAff", MDepositorAff);
        // The same test as in HasContent. Without it, AddElement would leave a "DepositDate"
        // wrapper behind for a date that was never set.
        if (MDepositDate.HasYear())
            WriteDate(*built->AddElement("DepositDate"), MDepositDate);
        if (MDistributionDate.HasYear())
            WriteDate(*built->AddElement("DistributionDate"), MDistributionDate);
        MCachedElement = std::move(built);
    }
    return MCachedElement.get();
}

void TDistributorStatementImpl::Changed()
{
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// Holdings

THoldingsImpl::THoldingsImpl(TCitationImpl* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::ECitationError>(HoldingsFunction, Owner);
    MElement = std::make_unique<XML::TElement>("Holdings");
}

THoldingsImpl::THoldingsImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<Jovstat::ECitationError>(HoldingsFunction, Owner, Element, "Holdings", "Element==NULL");
    MOwner = Owner;
    MElement = std::move(Element);
    // The element's own text is a field here, so it moves to MText and is cleared in the element.
    // Otherwise the old text would remain as unread content even after SetText had emptied the
    // field.
    MText = MElement->GetText();
    MElement->SetText(std::string());
    MLocation = ReadAttribute(*MElement, "Location");
    MCallNumber = ReadAttribute(*MElement, "CallNumber");
    MURI = ReadAttribute(*MElement, "URI");
}

THoldingsImpl::~THoldingsImpl() = default;

void THoldingsImpl::Set(std::string& Field, const std::string& Text)
{
    if (Field == Text)
        return;
    Field = Text;
    Changed();
}

bool THoldingsImpl::HasContent() const
{
    return HasKeptContent(*MElement) || !MText.empty() || !MLocation.empty() || !MCallNumber.empty() ||
           !MURI.empty();
}

XML::TElement* THoldingsImpl::GetElement()
{
    if (!MCachedElement && HasContent()) {
        std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
        // The clone carries no text of its own, since reading cleared it; MText is the only
        // source.
        built->SetText(MText);
        WriteAttribute(*built, "Location", MLocation);
        WriteAttribute(*built, "CallNumber", MCallNumber);
        WriteAttribute(*built, "URI", MURI);
        MCachedElement = std::move(built);
    }
    return MCachedElement.get();
}

void THoldingsImpl::Changed()
{
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// Citation

TCitationImpl::TCitationImpl(TOwner* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::ECitationError>(CitationFunction, Owner);
    MElement = std::make_unique<XML::TElement>("Citation");
    // A new citation creates all its parts at once, empty. The getters hand them out and
    // HasContent and GetElement dereference them untested, so a part added to the class has to be
    // created both here and in Load.
    MTitleStmt = std::make_unique<Jovstat::TTitleStatement>(new TTitleStatementImpl(this));
    MProdStmt = std::make_unique<Jovstat::TProductionStatement>(new TProductionStatementImpl(this));
    MAuthors = std::make_unique<Jovstat::TAuthors>(new TAuthorsImpl(this));
    MAcknowledgments = std::make_unique<Jovstat::TAcknowledgments>(new TAcknowledgmentsImpl(this));
    MDistributorStmt = std::make_unique<Jovstat::TDistributorStatement>(new TDistributorStatementImpl(this));
    MSeriesInfo = CreateLinkedText(this);
    MVersion = CreatePart();
    MBiblCit = CreateLinkedText(this);
    MHoldings = std::make_unique<Jovstat::THoldings>(new THoldingsImpl(this));
    MNotes = CreateLinkedText(this);
}

TCitationImpl::TCitationImpl(TOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<Jovstat::ECitationError>(CitationFunction, Owner, Element, "Citation", "Element==NULL");
    MElement = std::move(Element);
    Load();
    MOwner = Owner;
}

TCitationImpl::~TCitationImpl() = default;

// The parts get this citation as owner and may call Changed before the rest are loaded. That works
// because Changed touches only the cached element and MOwner, never the parts.
void TCitationImpl::Load()
{
    MTitleStmt = TakeList<Jovstat::TTitleStatement, TTitleStatementImpl>(*MElement, "TitleStmt", this);
    MProdStmt = TakeList<Jovstat::TProductionStatement, TProductionStatementImpl>(*MElement, "ProdStmt", this);
    MAuthors = TakeList<Jovstat::TAuthors, TAuthorsImpl>(*MElement, "Authors", this);
    MAcknowledgments = TakeList<Jovstat::TAcknowledgments, TAcknowledgmentsImpl>(*MElement, "Acknowledgments", this);
    MDistributorStmt =
        TakeList<Jovstat::TDistributorStatement, TDistributorStatementImpl>(*MElement, "DistributorStmt", this);
    MSeriesURI = ReadAttribute(*MElement, "SeriesURI");
    MSeriesName = ReadAttribute(*MElement, "SeriesName");
    MSeriesInfo = ReadLinkedText(this, *MElement, "SeriesInfo");
    if (std::unique_ptr<XML::TElement> version = TakeChild(*MElement, "Version"))
        MVersion = CreatePart(std::move(version));
    else
        MVersion = CreatePart();
    MBiblCit = ReadLinkedText(this, *MElement, "BiblCit");
    MHoldings = TakeList<Jovstat::THoldings, THoldingsImpl>(*MElement, "Holdings", this);
    MNotes = ReadLinkedText(this, *MElement, "Notes");
}

// The same early return as in the statements' Set: equal text neither drops the build nor tells
// the owner.
void TCitationImpl::SetSeriesURI(const std::string& Text)
{
    if (Text == MSeriesURI)
        return;
    MSeriesURI = Text;
    Changed();
}

void TCitationImpl::SetSeriesName(const std::string& Text)
{
    if (Text == MSeriesName)
        return;
    MSeriesName = Text;
    Changed();
}

// Asks down the whole tree, so one filled field in any part is enough: a citation with nothing but
// a call number in its holdings has content and is saved.
bool TCitationImpl::HasContent() const
{
    return HasKeptContent(*MElement) || MTitleStmt->HasContent() || MProdStmt->HasContent() ||
           MAuthors->HasContent() || MAcknowledgments->HasContent() || MDistributorStmt->HasContent() ||
           !MSeriesURI.empty() || !MSeriesName.empty() || MSeriesInfo->HasContent() || MVersion->HasContent() ||
           MBiblCit->HasContent() || MHoldings->HasContent() || MNotes->HasContent();
}

// After SetTitle("B") on a citation already built, the title statement and the citation have lost
// their builds. This call then makes the title's element anew, while the production statement
// returns its earlier one and is merely copied in.
XML::TElement* TCitationImpl::GetElement()
{
    if (!MCachedElement && HasContent()) {
        std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
        AppendIfContent(*built, MTitleStmt.get());
        AppendIfContent(*built, MProdStmt.get());
        AppendIfContent(*built, MAuthors.get());
        AppendIfContent(*built, MAcknowledgments.get());
        AppendIfContent(*built, MDistributorStmt.get());
        WriteAttribute(*built, "SeriesURI", MSeriesURI);
        WriteAttribute(*built, "SeriesName", MSeriesName);
        // Linked texts are written straight into the new element by their helper, which is also
        // called when the text is empty.
        WriteLinkedText(this, MSeriesInfo.get(), built.get(), "SeriesInfo");
        if (MVersion->HasContent())
            AppendCopy(*built, GetPartElement(MVersion.get()));
        WriteLinkedText(this, MBiblCit.get(), built.get(), "BiblCit");
        AppendIfContent(*built, MHoldings.get());
        WriteLinkedText(this, MNotes.get(), built.get(), "Notes");
        MCachedElement = std::move(built);
    }
    return MCachedElement.get();
}

// One call from a part ends here and goes on to the citation's owner, so a single edit invalidates
// every build that contains it.
void TCitationImpl::Changed()
{
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

} // namespace JovstatImpl
