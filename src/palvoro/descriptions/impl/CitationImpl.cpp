/*
 * Manages a citation as a set of statements, lists, linked texts and two series fields, and
 * assembles its XML element from them when asked. Reading takes each part out of the given element
 * and keeps the remainder for writing back. The parts are created with this citation as their
 * owner, so their changes come to Changed(), which drops the assembled element before the
 * citation's own owner is told. Only the series fields are compared and reported by the citation
 * itself. The public class at the end only forwards.
 */
#include "palvoro/descriptions/impl/CitationImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/impl/DistributorStatementImpl.h"
#include "palvoro/descriptions/impl/HoldingsImpl.h"
#include "palvoro/descriptions/impl/ProductionStatementImpl.h"
#include "palvoro/descriptions/impl/TitleStatementImpl.h"
#include "palvoro/lists/impl/AcknowledgmentsImpl.h"
#include "palvoro/lists/impl/AuthorsImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/VersionImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Load(), the getters and GetElement() must use the same form for the same field, or a series
// value would be looked up or written in the wrong place.
const TMultilingualForm SeriesURIForm = TMultilingualForm::Attribute("SeriesURI");
const TMultilingualForm SeriesNameForm = TMultilingualForm::Attribute("SeriesName");

// Evaluated in the initializer list, ahead of the construction of MElement, so an element with a
// wrong name is noticed before any part is taken out of it. The same pointer is handed back with
// its ownership.
std::unique_ptr<XML::TElement> Tested(TCitationOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TCitationImpl::TCitationImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TCitationImpl::TCitationImpl");
    TestElementName(Element.get(), "Citation", "TCitationImpl::TCitationImpl", __FILE__, __LINE__);
    return Element;
}

// A part's element, copied, when the part has content.
template <typename TPart>
void AppendPart(XML::TElement* Built, TPart& Part)
{
    // The test comes first because an empty part may have no element to copy. Part is taken as
    // non-const so that the non-const GetImpl() is chosen and GetElement() may build. The part
    // keeps its element and the citation gets a copy.
    if (Part.HasContent())
        AppendCopy(Built, Part.GetImpl()->GetElement());
}

} // namespace

// An empty citation still has all its parts, so getters can hand them out and HasContent() can ask
// them without a null test.
TCitationImpl::TCitationImpl(TCitationOwner* Owner) : MOwner(Owner), MElement("Citation")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TCitationImpl::TCitationImpl");
    // LinkManager() stands for this citation, not for Owner: a changed title must first drop the
    // element built here and only then go further up.
    MTitleStatement = std::make_unique<Palvoro::TTitleStatement>(std::make_unique<TTitleStatementImpl>(LinkManager()));
    MProductionStatement =
        std::make_unique<Palvoro::TProductionStatement>(std::make_unique<TProductionStatementImpl>(LinkManager()));
    MAuthors = std::make_unique<Palvoro::TAuthors>(std::make_unique<TAuthorsImpl>(LinkManager()));
    MAcknowledgments = std::make_unique<Palvoro::TAcknowledgments>(std::make_unique<TAcknowledgmentsImpl>(LinkManager()));
    MDistributorStatement =
        std::make_unique<Palvoro::TDistributorStatement>(std::make_unique<TDistributorStatementImpl>(LinkManager()));
    MSeriesInfo = CreateLinkedText(LinkManager());
    // The version is given VersionOwner() where the other parts get LinkManager(). Load() makes
    // the same distinction, and the two places have to stay alike.
    MVersion = std::make_unique<Palvoro::TVersion>(std::make_unique<TVersionImpl>(VersionOwner()));
    MBiblCit = CreateLinkedText(LinkManager());
    MHoldings = std::make_unique<Palvoro::THoldings>(std::make_unique<THoldingsImpl>(LinkManager()));
    MNotes = CreateLinkedText(LinkManager());
}

TCitationImpl::TCitationImpl(TCitationOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches it.
    Load();
    // Set only after a complete read. If a damaged part makes Load() throw, the owner has not been
    // touched.
    MOwner = Owner;
}

// Defined in the source file because the parts are held in unique_ptrs, whose deletion needs the
// complete classes included above.
TCitationImpl::~TCitationImpl() = default;

// Fills the same members as the other constructor, but from the element. A part added to one of
// them has to be added to the other, since the rest of the class expects both to leave no member
// null.
void TCitationImpl::Load()
{
    // The same element that TakePart() works on through MElement. It shrinks with each call, and
    // whatever is left at the end is written back unread.
    XML::TElement* kept = MElement.GetKept();
    MTitleStatement = TakePart<Palvoro::TTitleStatement, TTitleStatementImpl>(MElement, "TitleStmt", LinkManager());
    MProductionStatement =
        TakePart<Palvoro::TProductionStatement, TProductionStatementImpl>(MElement, "ProdStmt", LinkManager());
    MAuthors = TakePart<Palvoro::TAuthors, TAuthorsImpl>(MElement, "Authors", LinkManager());
    MAcknowledgments = TakePart<Palvoro::TAcknowledgments, TAcknowledgmentsImpl>(MElement, "Acknowledgments", LinkManager());
    MDistributorStatement =
        TakePart<Palvoro::TDistributorStatement, TDistributorStatementImpl>(MElement, "DistributorStmt", LinkManager());
    // Each series field is read in two steps, first the default text and then the translations,
    // mirroring the two build steps in GetElement().
    MSeriesURI.LoadDefault(kept, SeriesURIForm);
    MSeriesName.LoadDefault(kept, SeriesNameForm);
    MSeriesURI.LoadTranslations(kept, SeriesURIForm);
    MSeriesName.LoadTranslations(kept, SeriesNameForm);
    MSeriesInfo = ExtractLinkedText(LinkManager(), kept, "SeriesInfo");
    MVersion = TakePart<Palvoro::TVersion, TVersionImpl>(MElement, "Version", VersionOwner());
    MBiblCit = ExtractLinkedText(LinkManager(), kept, "BiblCit");
    MHoldings = TakePart<Palvoro::THoldings, THoldingsImpl>(MElement, "Holdings", LinkManager());
    MNotes = ExtractLinkedText(LinkManager(), kept, "Notes");
}

void TCitationImpl::SetAuthors(const Palvoro::TAuthors& Authors)
{
    // Lists and linked texts report their assignment through this citation.
    *MAuthors = Authors;
}

// The existing list is assigned to and not exchanged, so pointers from GetAcknowledgments() stay
// valid.
void TCitationImpl::SetAcknowledgments(const Palvoro::TAcknowledgments& Acknowledgments)
{
    *MAcknowledgments = Acknowledgments;
}

// Common path of both series setters. SetSeriesName(), for example, passes MSeriesName;
// Field.Set() stores the value for the current language, and only if it returns true are the built
// element dropped and the owner told.
void TCitationImpl::SetSeries(TMultilingualField& Field, const std::string& Value)
{
    // Comes before Set(), because the owner's language may have changed since the last call and
    // the text would otherwise land in the earlier language.
    MLanguageState.Update(MOwner);
    if (Field.Set(MLanguageState, Value))
        Changed();
}

std::string TCitationImpl::GetSeries(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    // Reading needs the current language as much as writing does, so the state is brought up to
    // date here too.
    MLanguageState.Update(MOwner);
    return Field.Get(MLanguageState, Form);
}

void TCitationImpl::SetSeriesURI(const std::string& URI) { SetSeries(MSeriesURI, URI); }
void TCitationImpl::SetSeriesName(const std::string& Name) { SetSeries(MSeriesName, Name); }
// No call of Changed() is needed in this and the next two setters; the assigned text reports
// through its link manager.
void TCitationImpl::SetSeriesInformation(const Palvoro::TLinkedText& Information) { *MSeriesInfo = Information; }
void TCitationImpl::SetBiblCitation(const Palvoro::TLinkedText& Citation) { *MBiblCit = Citation; }
void TCitationImpl::SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }

bool TCitationImpl::HasContent() const
{
    // Must name every member that GetElement() writes. With one left out, a citation holding only
    // that value would count as empty and would not be written at all.
    return MElement.HasKeptContent() || MTitleStatement->HasContent() || MProductionStatement->HasContent() ||
           MAuthors->HasContent() || MAcknowledgments->HasContent() || MDistributorStatement->HasContent() ||
           MSeriesURI.HasContent() || MSeriesName.HasContent() || MSeriesInfo->HasContent() ||
           MVersion->HasContent() || MBiblCit->HasContent() || MHoldings->HasContent() || MNotes->HasContent();
}

std::string TCitationImpl::GetSeriesURI() const { return GetSeries(MSeriesURI, SeriesURIForm); }
std::string TCitationImpl::GetSeriesName() const { return GetSeries(MSeriesName, SeriesNameForm); }
// Returned as a copy, so editing it does not alter the citation. The edited text has to go back
// through SetSeriesInformation().
Palvoro::TLinkedText TCitationImpl::GetSeriesInformation() const { return Palvoro::TLinkedText(*MSeriesInfo); }
Palvoro::TLinkedText TCitationImpl::GetBiblCitation() const { return Palvoro::TLinkedText(*MBiblCit); }
Palvoro::TLinkedText TCitationImpl::GetNotes() const { return Palvoro::TLinkedText(*MNotes); }

const XML::TElement* TCitationImpl::GetElement()
{
    // Builds at most once between two changes. With nothing built and no content the block is
    // skipped and null is returned, so callers have to ask HasContent() first or test the result.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the citation did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        // Defaults of both fields come before the translations of either, the same order in which
        // Load() reads them.
        MSeriesURI.BuildDefault(built, SeriesURIForm);
        MSeriesName.BuildDefault(built, SeriesNameForm);
        MSeriesURI.BuildTranslations(built, SeriesURIForm);
        MSeriesName.BuildTranslations(built, SeriesNameForm);
        // From here the calls follow the order in Load(), with the series information between the
        // distributor statement and the version. Moving a call can change the order in the written
        // element.
        AppendPart(built, *MTitleStatement);
        AppendPart(built, *MProductionStatement);
        AppendPart(built, *MAuthors);
        AppendPart(built, *MAcknowledgments);
        AppendPart(built, *MDistributorStatement);
        InsertLinkedText(LinkManager(), MSeriesInfo.get(), built, "SeriesInfo");
        AppendPart(built, *MVersion);
        // Linked texts are passed with the link manager and their element name instead of going
        // through AppendPart(), since they are no sections with an element of their own.
        InsertLinkedText(LinkManager(), MBiblCit.get(), built, "BiblCit");
        AppendPart(built, *MHoldings);
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

// The parts ask the citation for the language, and it asks its own owner in turn, so a language
// set further up reaches them without being stored in each part.
bool TCitationImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TCitationImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TCitationImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

// Also reached while Load() runs, if a part reports something then; MOwner is null at that time
// and the report ends here.
void TCitationImpl::Changed()
{
    // Has to precede the owner's call. An owner that fetches the element while handling the change
    // would otherwise copy the outdated one.
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TCitation::TCitation(std::unique_ptr<PalvoroImpl::TCitationImpl> Impl) : MImpl(std::move(Impl)) {}
// Kept out of the header so that users of the public class do not need the implementation class,
// which must be complete for this deletion.
TCitation::~TCitation() = default;

void TCitation::SetAuthors(const TAuthors& Authors) { MImpl->SetAuthors(Authors); }
void TCitation::SetAcknowledgments(const TAcknowledgments& Acknowledgments) { MImpl->SetAcknowledgments(Acknowledgments); }
void TCitation::SetSeriesURI(const std::string& URI) { MImpl->SetSeriesURI(URI); }
void TCitation::SetSeriesName(const std::string& Name) { MImpl->SetSeriesName(Name); }
void TCitation::SetSeriesInformation(const TLinkedText& Information) { MImpl->SetSeriesInformation(Information); }
void TCitation::SetBiblCitation(const TLinkedText& Citation) { MImpl->SetBiblCitation(Citation); }
void TCitation::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
bool TCitation::HasContent() const { return MImpl->HasContent(); }
// Statements are handed out for editing in place: SetTitle() on the result changes the citation
// and is reported through it. The pointer belongs to the citation and must not be deleted.
TTitleStatement* TCitation::GetTitleStatement() { return MImpl->GetTitleStatement(); }
const TTitleStatement* TCitation::GetTitleStatement() const { return MImpl->GetTitleStatement(); }
TProductionStatement* TCitation::GetProductionStatement() { return MImpl->GetProductionStatement(); }
const TProductionStatement* TCitation::GetProductionStatement() const { return MImpl->GetProductionStatement(); }
// Both lists are given out as const only, in contrast to the statements, so changing them means
// assigning a whole list through SetAuthors() or SetAcknowledgments().
const TAuthors* TCitation::GetAuthors() const { return MImpl->GetAuthors(); }
const TAcknowledgments* TCitation::GetAcknowledgments() const { return MImpl->GetAcknowledgments(); }
TDistributorStatement* TCitation::GetDistributorStatement() { return MImpl->GetDistributorStatement(); }
const TDistributorStatement* TCitation::GetDistributorStatement() const { return MImpl->GetDistributorStatement(); }
std::string TCitation::GetSeriesURI() const { return MImpl->GetSeriesURI(); }
std::string TCitation::GetSeriesName() const { return MImpl->GetSeriesName(); }
TLinkedText TCitation::GetSeriesInformation() const { return MImpl->GetSeriesInformation(); }
// Like the statements, the version and the holdings are edited through the returned pointer and
// have no setter in the citation.
TVersion* TCitation::GetVersion() { return MImpl->GetVersion(); }
const TVersion* TCitation::GetVersion() const { return MImpl->GetVersion(); }
TLinkedText TCitation::GetBiblCitation() const { return MImpl->GetBiblCitation(); }
THoldings* TCitation::GetHoldings() { return MImpl->GetHoldings(); }
const THoldings* TCitation::GetHoldings() const { return MImpl->GetHoldings(); }
TLinkedText TCitation::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
