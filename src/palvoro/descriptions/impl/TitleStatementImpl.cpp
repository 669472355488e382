/*
 * Keeps four multilingual titles and an identification number read from a "TitleStmt" element and
 * writes them back into one; Palvoro::TTitleStatement only forwards to the implementation. The
 * title setters and getters go through SetField and GetField, which bring MLanguageState up to
 * date from the owner before the field uses it. The identification number has no language and
 * skips that step. A real change drops the built element and tells the owner, and GetElement
 * builds it again when asked.
 */
#include "palvoro/descriptions/impl/TitleStatementImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Loading, reading and building a title share one form, so the name it is stored under cannot
// differ between them.
const TMultilingualForm TitleForm = TMultilingualForm::Attribute("Title");
const TMultilingualForm SubTitleForm = TMultilingualForm::Attribute("SubTitle");
const TMultilingualForm AltTitleForm = TMultilingualForm::Attribute("AltTitle");
const TMultilingualForm ParaTitleForm = TMultilingualForm::Attribute("ParaTitle");

// The checks run while MElement is being initialised, before it owns the element; the null test
// comes first because the name test needs an element to look at.
std::unique_ptr<XML::TElement> Tested(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TTitleStatementImpl::TTitleStatementImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TTitleStatementImpl::TTitleStatementImpl");
    TestElementName(Element.get(), "TitleStmt", "TTitleStatementImpl::TTitleStatementImpl", __FILE__, __LINE__);
    return Element;
}

} // namespace

TTitleStatementImpl::TTitleStatementImpl(TLinkManager* Owner) : MOwner(Owner), MElement("TitleStmt")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TTitleStatementImpl::TTitleStatementImpl");
}

// MOwner can be set before Load because loading fills the fields directly and does not go through
// SetField or Changed.
TTitleStatementImpl::TTitleStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(Tested(Owner, std::move(Element)))
{
    Load();
}

TTitleStatementImpl::~TTitleStatementImpl() = default;

void TTitleStatementImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    // The defaults of all four titles come first, then the number, then the translations;
    // GetElement writes them in the same order.
    MTitle.LoadDefault(kept, TitleForm);
    MSubTitle.LoadDefault(kept, SubTitleForm);
    MAltTitle.LoadDefault(kept, AltTitleForm);
    MParaTitle.LoadDefault(kept, ParaTitleForm);
    MIDNo = ExtractAttribute(kept, "IDNo");
    MTitle.LoadTranslations(kept, TitleForm);
    MSubTitle.LoadTranslations(kept, SubTitleForm);
    MAltTitle.LoadTranslations(kept, AltTitleForm);
    MParaTitle.LoadTranslations(kept, ParaTitleForm);
}

// The language has to be updated first, because Set works with the language held in
// MLanguageState. Changed runs only when Set returns true, so otherwise the built element stays
// and the owner hears nothing.
void TTitleStatementImpl::SetField(TMultilingualField& Field, const std::string& Value)
{
    UpdateLanguage();
    if (Field.Set(MLanguageState, Value))
        Changed();
}

// Can be const although it refreshes the language: MLanguageState is mutable, and the refresh
// touches neither the titles nor the built element.
std::string TTitleStatementImpl::GetField(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    UpdateLanguage();
    return Field.Get(MLanguageState, Form);
}

void TTitleStatementImpl::SetTitle(const std::string& Value) { SetField(MTitle, Value); }
void TTitleStatementImpl::SetSubTitle(const std::string& Value) { SetField(MSubTitle, Value); }
void TTitleStatementImpl::SetAlternativeTitle(const std::string& Value) { SetField(MAltTitle, Value); }
void TTitleStatementImpl::SetParallelTitle(const std::string& Value) { SetField(MParaTitle, Value); }

void TTitleStatementImpl::SetIDNumber(const std::string& Value)
{
    // With "A1" stored, setting "A1" again keeps the built element and sends no notice. Setting an
    // empty value clears the number, and the next build leaves out "IDNo".
    if (Value == MIDNo)
        return;
    MIDNo = Value;
    Changed();
}

// Clearing the titles and the number is not enough to make a statement empty: anything unread in
// the kept element still counts, and GetElement still writes it.
bool TTitleStatementImpl::HasContent() const
{
    return MElement.HasKeptContent() || MTitle.HasContent() || MSubTitle.HasContent() || MAltTitle.HasContent() ||
           MParaTitle.HasContent() || !MIDNo.empty();
}

std::string TTitleStatementImpl::GetTitle() const { return GetField(MTitle, TitleForm); }
std::string TTitleStatementImpl::GetSubTitle() const { return GetField(MSubTitle, SubTitleForm); }
std::string TTitleStatementImpl::GetAlternativeTitle() const { return GetField(MAltTitle, AltTitleForm); }
std::string TTitleStatementImpl::GetParallelTitle() const { return GetField(MParaTitle, ParaTitleForm); }
std::string TTitleStatementImpl::GetIDNumber() const { return MIDNo; }

const XML::TElement* TTitleStatementImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the statement did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        MTitle.BuildDefault(built, TitleForm);
        MSubTitle.BuildDefault(built, SubTitleForm);
        MAltTitle.BuildDefault(built, AltTitleForm);
        MParaTitle.BuildDefault(built, ParaTitleForm);
        if (!MIDNo.empty())
            built->AddAttribute("IDNo", MIDNo);
        MTitle.BuildTranslations(built, TitleForm);
        MSubTitle.BuildTranslations(built, SubTitleForm);
        MAltTitle.BuildTranslations(built, AltTitleForm);
        MParaTitle.BuildTranslations(built, ParaTitleForm);
    }
    return MElement.GetBuilt();
}

void TTitleStatementImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

// MOwner needs no null test here, since both constructors check it and set it before anything can
// change. The built element is dropped before the notice, so an owner asking for it at once gets
// the new state.
void TTitleStatementImpl::Changed()
{
    MElement.DropBuilt();
    MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TTitleStatement::TTitleStatement(std::unique_ptr<PalvoroImpl::TTitleStatementImpl> Impl) : MImpl(std::move(Impl)) {}
// Defaulted where TTitleStatementImpl is a complete type, which unique_ptr needs to delete it.
TTitleStatement::~TTitleStatement() = default;

void TTitleStatement::SetTitle(const std::string& Title) { MImpl->SetTitle(Title); }
void TTitleStatement::SetSubTitle(const std::string& SubTitle) { MImpl->SetSubTitle(SubTitle); }
void TTitleStatement::SetAlternativeTitle(const std::string& AlternativeTitle) { MImpl->SetAlternativeTitle(AlternativeTitle); }
void TTitleStatement::SetParallelTitle(const std::string& ParallelTitle) { MImpl->SetParallelTitle(ParallelTitle); }
void TTitleStatement::SetIDNumber(const std::string& IDNumber) { MImpl->SetIDNumber(IDNumber); }
bool TTitleStatement::HasContent() const { return MImpl->HasContent(); }
std::string TTitleStatement::GetTitle() const { return MImpl->GetTitle(); }
std::string TTitleStatement::GetSubTitle() const { return MImpl->GetSubTitle(); }
std::string TTitleStatement::GetAlternativeTitle() const { return MImpl->GetAlternativeTitle(); }
std::string TTitleStatement::GetParallelTitle() const { return MImpl->GetParallelTitle(); }
std::string TTitleStatement::GetIDNumber() const { return MImpl->GetIDNumber(); }

} // namespace Palvoro
