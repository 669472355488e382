/*
 * Holds the documentation of one variable, parses it lazily from a "VarDoc" element and builds
 * that element again for storing. Field accessors first call EnsureInitialized, which lets
 * Initialize parse a copy of MElement into a TContent and hand it over through Take; afterwards
 * MElement holds just what the parse did not consume. GetElement returns a cached build made from
 * those leftovers plus the fields, or a plain clone while nothing has been parsed. Changed drops
 * that cache and notifies the owner, so each modification has to end there. Texts are read and
 * written in the owner's current language, which is refreshed at each access.
 */
#include "palvoro/variables/impl/VariableDocumentationImpl.h"

#include "core/Assert.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/lists/impl/KeywordsImpl.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "palvoro/texts/impl/UniverseImpl.h"
#include "palvoro/variables/impl/VariableDocumentationOwner.h"
#include "palvoro/texts/impl/VersionImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

using TForms = std::array<TMultilingualForm, TVariableDocumentationImpl::TextFieldCount>;

// Default text in the child Name, each translation in a child Name + "ML" with "Lang".
const TForms& TextForms()
{
    // Built once, on the first call. The position in names is the TTextField value, so both lists
    // must keep the same order and length: index 2 is ResponseUnit and gets the children
    // "RespUnit" and "RespUnitML".
    static const TForms forms = [] {
        const char* const names[] = {"Imputation", "Security",   "RespUnit",   "AnlysUnit",
                                     "PreQuest",   "LitQuest",   "PostQuest",  "IntrvInstr",
                                     "UndocCodes", "TotalResp",  "Text",       "CodingInstr"};
        TForms result;
        for (std::size_t index = 0; index < result.size(); ++index)
            result[index] = TMultilingualForm::ChildTextForm(names[index], std::string(names[index]) + "ML");
        return result;
    }();
    return forms;
}

// Maps a child's name to the text field it translates, or to -1 for other children. "SecurityML"
// gives 1, but "Security" gives -1, since it holds the default text and not a translation.
int TranslationField(const std::string& Name)
{
    const TForms& forms = TextForms();
    for (std::size_t index = 0; index < forms.size(); ++index) {
        if (Name == forms[index].TranslationName())
            return static_cast<int>(index);
    }
    return -1;
}

// Detaches the named child and passes its ownership to the caller; null when there is none. A
// child taken this way is no longer in the parent, so it cannot be written back as a leftover next
// to the one built from the fields.
std::unique_ptr<XML::TElement> TakeChild(XML::TElement* Element, const std::string& Name)
{
    if (!Element->HasElement(Name))
        return nullptr;
    return std::unique_ptr<XML::TElement>(Element->ReleaseElement(Name));
}

} // namespace

// Everything a parse produces. The parse fills one of these from a copy of the stored element
// and the documentation takes it only when the parse succeeded.
struct TVariableDocumentationImpl::TContent {
    std::unique_ptr<XML::TElement> Element;
    std::array<TMultilingualField, TextFieldCount> Texts;
    Utils::TDate EmbargoDate;
    Utils::TDate StdCategoriesDate;
    std::unique_ptr<Palvoro::TUniverse> Universe;
    std::unique_ptr<Palvoro::TVersion> Version;
    std::unique_ptr<Palvoro::TKeywords> Concepts;
    std::unique_ptr<Palvoro::TLinkedText> Embargo;
    std::unique_ptr<Palvoro::TLinkedText> StdCategories;
    std::unique_ptr<Palvoro::TLinkedText> Notes;
};

TVariableDocumentationImpl::TVariableDocumentationImpl(TVariableDocumentationOwner* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TVariableDocumentationImpl::TVariableDocumentationImpl");
    // An empty element serves as the base that BuildElement clones, just as the leftovers do for a
    // parsed documentation.
    MElement = NewElement("VarDoc");
    MUniverse = std::make_unique<Palvoro::TUniverse>(std::make_unique<TUniverseImpl>(this));
    MVersion = std::make_unique<Palvoro::TVersion>(std::make_unique<TVersionImpl>(this));
    MConcepts = std::make_unique<Palvoro::TKeywords>(std::make_unique<TKeywordsImpl>(this));
    MEmbargo = CreateLinkedText(this);
    MStdCategories = CreateLinkedText(this);
    MNotes = CreateLinkedText(this);
    // Set last: the parts are created with this object as their manager, and a Changed call from
    // them before this point does not reach the owner.
    MInitialized = true;
}

TVariableDocumentationImpl::TVariableDocumentationImpl(TVariableDocumentationOwner* Owner,
                                                       std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TVariableDocumentationImpl::TVariableDocumentationImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TVariableDocumentationImpl::TVariableDocumentationImpl");
    TestTopSectionElement(Element.get(), "VarDoc");
    // The parts stay null until Initialize has run, so code that dereferences them must call
    // EnsureInitialized or test MInitialized first.
    MElement = std::move(Element);
}

TVariableDocumentationImpl::~TVariableDocumentationImpl() = default;

// If the parse throws, MInitialized stays false and the next access tries again from the untouched
// element.
void TVariableDocumentationImpl::EnsureInitialized() const
{
    // Implementations live on the heap and are never const objects themselves.
    if (!MInitialized)
        const_cast<TVariableDocumentationImpl*>(this)->Initialize();
}

void TVariableDocumentationImpl::Initialize()
{
    // After the first parse MElement lacks the consumed children, so another one would replace the
    // fields, including values set since, with empty ones.
    PALVORO_INVARIANT(!MInitialized, "Already initialized.", "TVariableDocumentationImpl::Initialize");

    // The readers take out what they consume, so they work on a copy: a damaged element must
    // stay whole, to be written back as it was or read again.
    TContent content;
    content.Element = Clone(MElement.get());
    XML::TElement* element = content.Element.get();
    const TForms& forms = TextForms();

    for (std::size_t index = 0; index < forms.size(); ++index)
        content.Texts[index].LoadDefault(element, forms[index]);

    // Last child first, each translation replacing one read before: of several children for
    // one language the first in document order wins.
    for (int index = static_cast<int>(element->GetElementCount()) - 1; index >= 0; --index) {
        // The index is signed so that the loop can end below zero: three children are visited as
        // 2, 1, 0, and an element without children starts at -1 and skips the loop.
        const XML::TElement* child = element->GetElement(static_cast<unsigned>(index));
        const int field = TranslationField(NameOf(child));
        if (field < 0)
            continue;
        // A translation without a language has no key to be stored under. The error leaves this
        // function before Take, so content is discarded and the documentation stays unparsed.
        if (!child->HasAttribute("Lang"))
            InvalidFile(forms[field].ErrorName + " element is missing Lang attribute.");
        // With two "TextML" children for the same Lang at positions 4 and 7, the text of 7 is
        // stored first and then overwritten by that of 4.
        content.Texts[field].MTranslations[AttributeOf(child, "Lang")] = child->GetText();
    }
    // Taken out in one pass per name: one removal at a time would move the rest of the lists.
    for (const auto& form : forms)
        element->RemoveElements(form.TranslationName());

    // The universe reads what it needs; the rest of its element is not kept.
    if (std::unique_ptr<XML::TElement> universe = TakeChild(element, "Universe"))
        content.Universe = std::make_unique<Palvoro::TUniverse>(std::make_unique<TUniverseImpl>(this, universe.get()));
    else
        content.Universe = std::make_unique<Palvoro::TUniverse>(std::make_unique<TUniverseImpl>(this));

    content.EmbargoDate = ExtractDate(element, "EmbargoDate", true);
    content.StdCategoriesDate = ExtractDate(element, "StdCatsDate", true);

    if (std::unique_ptr<XML::TElement> version = TakeChild(element, "Version"))
        content.Version = std::make_unique<Palvoro::TVersion>(std::make_unique<TVersionImpl>(this, std::move(version)));
    else
        content.Version = std::make_unique<Palvoro::TVersion>(std::make_unique<TVersionImpl>(this));

    // Whatever else "Concepts" holds besides its list is not kept.
    std::unique_ptr<XML::TElement> keywords;
    // The wrapper is destroyed at the end of this statement. The list survives because it is
    // detached into keywords, which is declared outside.
    if (std::unique_ptr<XML::TElement> concepts = TakeChild(element, "Concepts"))
        keywords = TakeChild(concepts.get(), "Keywords");
    // A missing list still yields an empty keywords object. As with the universe and the version,
    // the accessors dereference the pointer without a test and rely on this.
    if (keywords != nullptr)
        content.Concepts = std::make_unique<Palvoro::TKeywords>(std::make_unique<TKeywordsImpl>(this, std::move(keywords)));
    else
        content.Concepts = std::make_unique<Palvoro::TKeywords>(std::make_unique<TKeywordsImpl>(this));

    content.Embargo = ExtractLinkedText(this, element, "Embargo");
    content.StdCategories = ExtractLinkedText(this, element, "StdCats");
    content.Notes = ExtractLinkedText(this, element, "Notes");

    // Nothing of this object has been modified by the steps above; from here on the parse counts
    // as successful.
    Take(content);
    MInitialized = true;
}

// Moves a complete parse into the fields. This ends the life of an element that GetElement
// returned before the parse, so such a pointer must not be kept across the first field access.
void TVariableDocumentationImpl::Take(TContent& Content)
{
    // An element built before the parse is the stored one; from now on the fields build it.
    MBuiltElement.reset();
    MElement = std::move(Content.Element);
    MTexts = std::move(Content.Texts);
    MEmbargoDate = Content.EmbargoDate;
    MStdCategoriesDate = Content.StdCategoriesDate;
    MUniverse = std::move(Content.Universe);
    MVersion = std::move(Content.Version);
    MConcepts = std::move(Content.Concepts);
    MEmbargo = std::move(Content.Embargo);
    MStdCategories = std::move(Content.StdCategories);
    MNotes = std::move(Content.Notes);
}

void TVariableDocumentationImpl::SetTextField(TTextField Field, const std::string& Value)
{
    EnsureInitialized();
    // The owner's language may have changed since the last access, and the value must go to the
    // current one. Only when Set returns true is the cached element dropped and the owner told.
    UpdateLanguage();
    if (MTexts[Field].Set(MLanguageState, Value))
        Changed();
}

std::string TVariableDocumentationImpl::GetTextField(TTextField Field) const
{
    EnsureInitialized();
    UpdateLanguage();
    return MTexts[Field].Get(MLanguageState, TextForms()[Field]);
}

void TVariableDocumentationImpl::SetEmbargo(const Palvoro::TLinkedText& Embargo)
{
    EnsureInitialized();
    // The assignment reports the change through the text's owner, this documentation.
    *MEmbargo = Embargo;
}

void TVariableDocumentationImpl::SetEmbargoDate(const Utils::TDate& Date)
{
    EnsureInitialized();
    // Setting the same date again keeps the cached element and does not cause the documentation to
    // be stored anew.
    if (Date == MEmbargoDate)
        return;
    MEmbargoDate = Date;
    Changed();
}

// Assigns into the existing universe rather than replacing the object, so references handed out
// earlier by GetUniverse stay valid. The concepts are set in the same way.
void TVariableDocumentationImpl::SetUniverse(const Palvoro::TUniverse& Universe)
{
    EnsureInitialized();
    *MUniverse = Universe;
}

void TVariableDocumentationImpl::SetStdCategories(const Palvoro::TLinkedText& StdCategories)
{
    EnsureInitialized();
    *MStdCategories = StdCategories;
}

void TVariableDocumentationImpl::SetStdCategoriesDate(const Utils::TDate& Date)
{
    EnsureInitialized();
    if (Date == MStdCategoriesDate)
        return;
    MStdCategoriesDate = Date;
    Changed();
}

void TVariableDocumentationImpl::SetConcepts(const Palvoro::TKeywords& Concepts)
{
    EnsureInitialized();
    *MConcepts = Concepts;
}

void TVariableDocumentationImpl::SetNotes(const Palvoro::TLinkedText& Notes)
{
    EnsureInitialized();
    *MNotes = Notes;
}

Palvoro::TLinkedText TVariableDocumentationImpl::GetEmbargo() const
{
    EnsureInitialized();
    return Palvoro::TLinkedText(*MEmbargo);
}

Utils::TDate TVariableDocumentationImpl::GetEmbargoDate() const
{
    EnsureInitialized();
    return MEmbargoDate;
}

Palvoro::TLinkedText TVariableDocumentationImpl::GetStdCategories() const
{
    EnsureInitialized();
    return Palvoro::TLinkedText(*MStdCategories);
}

Utils::TDate TVariableDocumentationImpl::GetStdCategoriesDate() const
{
    EnsureInitialized();
    return MStdCategoriesDate;
}

Palvoro::TLinkedText TVariableDocumentationImpl::GetNotes() const
{
    EnsureInitialized();
    return Palvoro::TLinkedText(*MNotes);
}

// The reference lasts as long as the documentation: MUniverse is replaced only in Take, and that
// happens before the first getter returns. The same holds for the concepts and the version.
Palvoro::TUniverse& TVariableDocumentationImpl::GetUniverse()
{
    EnsureInitialized();
    return *MUniverse;
}

const Palvoro::TUniverse& TVariableDocumentationImpl::GetUniverse() const
{
    EnsureInitialized();
    return *MUniverse;
}

Palvoro::TKeywords& TVariableDocumentationImpl::GetConcepts()
{
    EnsureInitialized();
    return *MConcepts;
}

const Palvoro::TKeywords& TVariableDocumentationImpl::GetConcepts() const
{
    EnsureInitialized();
    return *MConcepts;
}

// There is no setter for the version, so it is changed through this reference.
Palvoro::TVersion& TVariableDocumentationImpl::GetVersion()
{
    EnsureInitialized();
    return *MVersion;
}

const Palvoro::TVersion& TVariableDocumentationImpl::GetVersion() const
{
    EnsureInitialized();
    return *MVersion;
}

bool TVariableDocumentationImpl::HasContent() const
{
    // Before the parse this is the whole stored element, afterwards the leftovers. Unread children
    // therefore keep a documentation alive even when all its fields are empty.
    if (HasAnyContent(MElement.get()))
        return true;
    // An unparsed documentation is judged by its element alone; asking does not start a parse, and
    // the part pointers used below are still null.
    if (!MInitialized)
        return false;
    for (const TMultilingualField& text : MTexts) {
        if (text.HasContent())
            return true;
    }
    // A date counts as content only when it has a year.
    return MEmbargoDate.HasYear() || MStdCategoriesDate.HasYear() || MUniverse->HasContent() ||
           MVersion->HasContent() || MConcepts->HasContent() || MEmbargo->HasContent() ||
           MStdCategories->HasContent() || MNotes->HasContent();
}

const XML::TElement* TVariableDocumentationImpl::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

void TVariableDocumentationImpl::BuildElement()
{
    // An earlier build is reused until Changed or Take drops it. Without content MBuiltElement
    // stays null, which is what GetElement then returns.
    if (MBuiltElement != nullptr || !HasContent())
        return;
    // What the documentation did not read goes back first, in its place; an unparsed one goes
    // back exactly as stored.
    std::unique_ptr<XML::TElement> built = Clone(MElement.get());
    if (!MInitialized) {
        MBuiltElement = std::move(built);
        return;
    }
    const TForms& forms = TextForms();
    for (std::size_t index = 0; index < forms.size(); ++index)
        MTexts[index].BuildDefault(built.get(), forms[index]);
    // The universe builds a new element on each call, which can be given away directly. The
    // version and the keywords below hand out an element they keep, so a clone of it is added.
    if (MUniverse->HasContent())
        built->AddElement(MUniverse->GetImpl()->BuildElement().release());
    InsertDate(built.get(), "EmbargoDate", MEmbargoDate);
    InsertDate(built.get(), "StdCatsDate", MStdCategoriesDate);
    if (MVersion->HasContent())
        built->AddElement(Clone(MVersion->GetImpl()->GetElement()).release());
    // The parse removed the whole "Concepts" child, so the wrapper is created again around the
    // list, and an empty list leaves no empty wrapper behind.
    if (MConcepts->HasContent())
        built->AddElement("Concepts")->AddElement(Clone(MConcepts->GetImpl()->GetElement()).release());
    InsertLinkedText(this, MEmbargo.get(), built.get(), "Embargo");
    InsertLinkedText(this, MStdCategories.get(), built.get(), "StdCats");
    InsertLinkedText(this, MNotes.get(), built.get(), "Notes");
    // Translations go in last, after all default texts and parts. Their order here does not matter
    // for reading, because Initialize finds them by name.
    for (std::size_t index = 0; index < forms.size(); ++index)
        MTexts[index].BuildTranslations(built.get(), forms[index]);
    // Stored only when complete: if a step above throws, the cache stays null and the next call
    // starts over.
    MBuiltElement = std::move(built);
}

// Runs in const getters too, which is why MLanguageState is mutable.
void TVariableDocumentationImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

// This and the next two answer the language questions of the parts, which have this object as
// their manager, by passing them on to the variable.
bool TVariableDocumentationImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TVariableDocumentationImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TVariableDocumentationImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

void TVariableDocumentationImpl::Changed()
{
    // Dropped before the owner is told, so an owner that asks for the element during the notice
    // gets a fresh build and not the outdated one.
    MBuiltElement.reset();
    // Notices sent while the stored element is being parsed are no changes.
    if (MInitialized)
        MOwner->DocumentationChanged();
}

} // namespace PalvoroImpl
