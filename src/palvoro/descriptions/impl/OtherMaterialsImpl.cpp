/*
 * Handles further materials on three levels: a single item with four multilingual values, a list
 * of items, and a group of several lists that each sit in a wrapper element. A list belongs either
 * to the study, as a block of its own, or to such a group. Language questions climb from the item
 * through its list to the owner, and change notices take the same path, with each level dropping
 * its built element on the way. Building goes down the levels: every parent appends the elements
 * of its children after its own unread content.
 */
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// The places of the four values in an item: two are attributes, while the description and the
// notes are child elements with text. Reading, building and lookup share these forms.
const TMultilingualForm URIForm = TMultilingualForm::Attribute("URI");
const TMultilingualForm TitleForm = TMultilingualForm::Attribute("Title");
const TMultilingualForm DescForm = TMultilingualForm::ChildTextForm("Desc", "Desc");
const TMultilingualForm NotesForm = TMultilingualForm::ChildTextForm("Notes", "Notes");

// A template because a list has two possible owner types. It returns the pointer so that the test
// can stand in the initializer list.
template <typename TOwner>
TOwner* TestedOwner(TOwner* Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TOtherMaterialsImpl::TOtherMaterialsImpl");
    return Owner;
}

// Top tells the two uses apart: true for a list that is a block of the study file, false for one
// found inside a wrapper.
std::unique_ptr<XML::TElement> TestedElement(std::unique_ptr<XML::TElement> Element, bool Top)
{
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TOtherMaterialsImpl::TOtherMaterialsImpl");
    if (Top)
        TestTopSectionElement(Element.get(), "OtherMaterials");
    else
        TestElementName(Element.get(), "OtherMaterials", "TOtherMaterialsImpl::TOtherMaterialsImpl", __FILE__,
                        __LINE__);
    return Element;
}

// Tests an item's owner and element together; the names in the messages are those of the item, not
// of the list.
std::unique_ptr<XML::TElement> TestedItem(TOtherMaterialsImpl* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TOtherMaterialImpl::TOtherMaterialImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TOtherMaterialImpl::TOtherMaterialImpl");
    TestElementName(Element.get(), "OtherMaterial", "TOtherMaterialImpl::TOtherMaterialImpl", __FILE__, __LINE__);
    return Element;
}

} // namespace

// ---- TOtherMaterialImpl

TOtherMaterialImpl::TOtherMaterialImpl() : MElement(NewElement("OtherMaterial")) {}

// Used for items read from a file; the list passes itself as the owner.
TOtherMaterialImpl::TOtherMaterialImpl(TOtherMaterialsImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(TestedItem(Owner, std::move(Element)))
{
    // Reading asks no language question and sends no notice.
    Load();
}

TOtherMaterialImpl::~TOtherMaterialImpl() = default;

// Takes all default values first, then all translations, in the same field order that GetElement()
// uses.
void TOtherMaterialImpl::Load()
{
    XML::TElement* kept = MElement.get();
    MURI.LoadDefault(kept, URIForm);
    MTitle.LoadDefault(kept, TitleForm);
    MDesc.LoadDefault(kept, DescForm);
    MNotes.LoadDefault(kept, NotesForm);
    MURI.LoadTranslations(kept, URIForm);
    MTitle.LoadTranslations(kept, TitleForm);
    MDesc.LoadTranslations(kept, DescForm);
    MNotes.LoadTranslations(kept, NotesForm);
}

// Takes over the content of Other but not its owner: an item in a list stays in that list,
// whatever it is assigned from.
TOtherMaterialImpl& TOtherMaterialImpl::operator=(const TOtherMaterialImpl& Other)
{
    if (this == &Other)
        return *this;
    // A copy of the tree, as each item owns its kept element and Other must keep its own.
    MElement = Clone(Other.MElement.get());
    MURI = Other.MURI;
    MTitle = Other.MTitle;
    MDesc = Other.MDesc;
    MNotes = Other.MNotes;
    // Refreshes the state of Other before it is copied. This matters when the target has no owner:
    // its getters then go on using the copied language. A target with an owner overwrites the
    // state at its next lookup.
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    // Comes last, when all fields are copied, so that a list asking for the element during the
    // notice sees the new content.
    Changed();
    return *this;
}

void TOtherMaterialImpl::UpdateLanguage() const
{
    // An item without an owner keeps the state it has, for example the one it received by
    // assignment.
    if (MOwner == nullptr)
        return;
    MLanguageState.MIsDefaultLanguage = MOwner->IsDefaultLanguage();
    MLanguageState.MLanguage = MOwner->GetLanguage();
    MLanguageState.MUseDefaultLanguageFallback = MOwner->UseDefaultLanguageFallback();
}

// Drops the item's element and passes the notice to the list, if there is one; an item on its own
// has nobody to tell.
void TOtherMaterialImpl::Changed()
{
    MBuiltElement.reset();
    if (MOwner != nullptr)
        MOwner->Changed();
}

// The owner's language may have changed since the last call, so it is fetched anew for every
// lookup.
std::string TOtherMaterialImpl::Get(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    UpdateLanguage();
    return Field.Get(MLanguageState, Form);
}

std::string TOtherMaterialImpl::GetURI() const { return Get(MURI, URIForm); }
std::string TOtherMaterialImpl::GetTitle() const { return Get(MTitle, TitleForm); }
std::string TOtherMaterialImpl::GetDescription() const { return Get(MDesc, DescForm); }
std::string TOtherMaterialImpl::GetNotes() const { return Get(MNotes, NotesForm); }

// Has no test for content, unlike the lists: an item without any value still gives an
// "OtherMaterial" element, so it does not vanish from its list when stored.
const XML::TElement* TOtherMaterialImpl::GetElement()
{
    if (MBuiltElement == nullptr) {
        // What the item did not read goes back first, in its own order.
        MBuiltElement = Clone(MElement.get());
        XML::TElement* built = MBuiltElement.get();
        MURI.BuildDefault(built, URIForm);
        MTitle.BuildDefault(built, TitleForm);
        MDesc.BuildDefault(built, DescForm);
        MNotes.BuildDefault(built, NotesForm);
        MURI.BuildTranslations(built, URIForm);
        MTitle.BuildTranslations(built, TitleForm);
        MDesc.BuildTranslations(built, DescForm);
        MNotes.BuildTranslations(built, NotesForm);
    }
    return MBuiltElement.get();
}

// ---- TOtherMaterialsImpl

TOtherMaterialsImpl::TOtherMaterialsImpl(TStudyImpl* Owner)
    : MStudyOwner(TestedOwner(Owner)), MElement("OtherMaterials")
{
}

// For a list read as a block of the study file, hence the stricter kind of test chosen with true.
TOtherMaterialsImpl::TOtherMaterialsImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MStudyOwner(TestedOwner(Owner)), MElement(TestedElement(std::move(Element), true))
{
    Load();
}

TOtherMaterialsImpl::TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner)
    : MOtherStudyMaterialsOwner(TestedOwner(Owner)), MElement("OtherMaterials")
{
}

// For a list found inside a wrapper of the group, where only the element's name is tested.
TOtherMaterialsImpl::TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOtherStudyMaterialsOwner(TestedOwner(Owner)), MElement(TestedElement(std::move(Element), false))
{
    Load();
}

TOtherMaterialsImpl::~TOtherMaterialsImpl()
{
    Clear();
}

// Deletes the items without any notice to the owner, so the end of a list does not count as a
// change of the study.
void TOtherMaterialsImpl::Clear()
{
    MItems.clear();
}

void TOtherMaterialsImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    // The "OtherMaterial" children are moved out of the kept element. If they stayed there,
    // GetElement() would write them twice, once with the kept content and once from the items. The
    // items go straight into MItems, so no notice is sent.
    for (auto& element : kept->ReleaseElements("OtherMaterial"))
        MItems.push_back(
            std::make_unique<Palvoro::TOtherMaterial>(std::make_unique<TOtherMaterialImpl>(this, std::move(element))));
}

// An item counts by being there, even if all its values are empty.
bool TOtherMaterialsImpl::HasContent() const
{
    return MElement.HasKeptContent() || !MItems.empty();
}

// Returns the live item, which the list goes on owning.
Palvoro::TOtherMaterial* TOtherMaterialsImpl::Get(int Index) const
{
    // Valid are 0 to one less than the number of items: with three items, 0 to 2 pass while -1 and
    // 3 fail. The message with the index is put together only when the test has failed.
    if (!(Index >= 0 && Index < static_cast<int>(MItems.size())))
        Shell::InvariantTest("Index>=0&&Index<(int)MItems.size()",
                             "Index(" + TypeConversion::ToString(Index) + ") out of bounds.", "TOtherMaterialsImpl::Get",
                             __FILE__, __LINE__);
    return MItems[static_cast<std::size_t>(Index)].get();
}

// Writes the unread content and then the items in list order; null when there is neither.
XML::TElement* TOtherMaterialsImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        XML::TElement* built = MElement.StartBuild();
        for (const auto& item : MItems)
            AppendCopy(built, item->GetImpl()->GetElement());
    }
    return MElement.GetBuilt();
}

bool TOtherMaterialsImpl::IsDefaultLanguage() const
{
    // Just one of the two owners is used. Without a study owner the other is called untested, so
    // every constructor has to set one of them.
    return MStudyOwner ? MStudyOwner->IsDefaultLanguage() : MOtherStudyMaterialsOwner->IsDefaultLanguage();
}

std::string TOtherMaterialsImpl::GetLanguage() const
{
    return MStudyOwner ? MStudyOwner->GetLanguage() : MOtherStudyMaterialsOwner->GetLanguage();
}

bool TOtherMaterialsImpl::UseDefaultLanguageFallback() const
{
    return MStudyOwner ? MStudyOwner->UseDefaultLanguageFallback()
                       : MOtherStudyMaterialsOwner->UseDefaultLanguageFallback();
}

// Ends the item's notice at this level and starts the next: the study hears that this block
// changed, a group passes the notice further up.
void TOtherMaterialsImpl::Changed()
{
    MElement.DropBuilt();
    if (MStudyOwner != nullptr)
        MStudyOwner->OtherMaterialsChanged();
    if (MOtherStudyMaterialsOwner != nullptr)
        MOtherStudyMaterialsOwner->Changed();
}

// ---- TOtherStudyMaterialsImpl

const char* TOtherStudyMaterialsImpl::WrapperName(TList List)
{
    // Indexed by TList, so the names must stand in the order of its values. The index is not
    // tested.
    static const char* const names[ListCount] = {"RelatedMaterials", "RelatedStudies", "RelatedPublications",
                                                 "References"};
    return names[List];
}

TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl(TOtherStudyMaterialsOwner* Owner)
    : MOwner(Owner), MElement("OtherStudyMaterials")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl");
    // No list pointer is ever left null; HasContent() and GetElement() rely on that.
    for (auto& list : MLists)
        list = std::make_unique<Palvoro::TOtherMaterials>(std::make_unique<TOtherMaterialsImpl>(this));
}

// The element has already moved into MElement when the body runs, so the tests look at it through
// GetKept(). They come before the loop, which starts to take the element apart.
TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl(TOtherStudyMaterialsOwner* Owner,
                                                   std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    const char* function = "TOtherStudyMaterialsImpl::TOtherStudyMaterialsImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement.GetKept()!=NULL, "Invalid parameter.", function);
    TestElementName(MElement.GetKept(), "OtherStudyMaterials", function, __FILE__, __LINE__);
    for (std::size_t list = 0; list < ListCount; ++list) {
        // Of a wrapper only its first list is kept.
        std::unique_ptr<XML::TElement> element = MElement.TakeWrapped(WrapperName(TList(list)), "OtherMaterials");
        // If the wrapper or its list is missing, the result is null and an empty list takes its
        // place, so the accessors always have an object to return.
        MLists[list] = std::make_unique<Palvoro::TOtherMaterials>(
            element ? std::make_unique<TOtherMaterialsImpl>(this, std::move(element))
                    : std::make_unique<TOtherMaterialsImpl>(this));
    }
}

TOtherStudyMaterialsImpl::~TOtherStudyMaterialsImpl() = default;

// One filled list is enough, and so is unread content alone.
bool TOtherStudyMaterialsImpl::HasContent() const
{
    if (MElement.HasKeptContent())
        return true;
    for (const auto& list : MLists)
        if (list->HasContent())
            return true;
    return false;
}

const XML::TElement* TOtherStudyMaterialsImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        XML::TElement* built = MElement.StartBuild();
        // A list without content gets no wrapper either. If only the related studies hold items,
        // "RelatedStudies" is the only wrapper added.
        for (std::size_t list = 0; list < ListCount; ++list)
            if (MLists[list]->HasContent())
                AppendWrapped(built, WrapperName(TList(list)), MLists[list]->GetImpl()->GetElement());
    }
    return MElement.GetBuilt();
}

// Called by the lists. The owner is used without a null test because both constructors test it.
void TOtherStudyMaterialsImpl::Changed()
{
    MElement.DropBuilt();
    MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TOtherMaterial::TOtherMaterial(std::unique_ptr<PalvoroImpl::TOtherMaterialImpl> Impl) : MImpl(std::move(Impl)) {}
// Makes an item that belongs to no list, to be used as a value of its own.
TOtherMaterial::TOtherMaterial() : MImpl(std::make_unique<PalvoroImpl::TOtherMaterialImpl>()) {}
TOtherMaterial::~TOtherMaterial() = default;

// Copies the content into the existing implementation and keeps the pointer, so an item inside a
// list remains part of it and the list learns of the change.
TOtherMaterial& TOtherMaterial::operator=(const TOtherMaterial& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

std::string TOtherMaterial::GetURI() const { return MImpl->GetURI(); }
std::string TOtherMaterial::GetTitle() const { return MImpl->GetTitle(); }
std::string TOtherMaterial::GetDescription() const { return MImpl->GetDescription(); }
std::string TOtherMaterial::GetNotes() const { return MImpl->GetNotes(); }

TOtherMaterials::TOtherMaterials(std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> Impl) : MImpl(std::move(Impl)) {}
TOtherMaterials::~TOtherMaterials() = default;

bool TOtherMaterials::HasContent() const { return MImpl->HasContent(); }
int TOtherMaterials::Count() const { return MImpl->Count(); }
// Gives access to the item itself: assigning to it changes the list and sends the notice upwards.
TOtherMaterial* TOtherMaterials::Get(int Index) { return MImpl->Get(Index); }
const TOtherMaterial* TOtherMaterials::Get(int Index) const { return MImpl->Get(Index); }

// Owns the group; through it the group owns its lists, and these own their items.
TOtherStudyMaterials::TOtherStudyMaterials(std::unique_ptr<PalvoroImpl::TOtherStudyMaterialsImpl> Impl)
    : MImpl(std::move(Impl))
{
}
TOtherStudyMaterials::~TOtherStudyMaterials() = default;

using PalvoroImpl::TOtherStudyMaterialsImpl;

bool TOtherStudyMaterials::HasContent() const { return MImpl->HasContent(); }
// Each accessor picks its list by the TList value, the same one that selects the wrapper's name.
// The const and the plain form must name the same value.
TOtherMaterials* TOtherStudyMaterials::GetRelatedMaterials() { return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedMaterials); }
const TOtherMaterials* TOtherStudyMaterials::GetRelatedMaterials() const
{
    return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedMaterials);
}
TOtherMaterials* TOtherStudyMaterials::GetRelatedStudies() { return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedStudies); }
const TOtherMaterials* TOtherStudyMaterials::GetRelatedStudies() const
{
    return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedStudies);
}
TOtherMaterials* TOtherStudyMaterials::GetRelatedPublications()
{
    return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedPublications);
}
const TOtherMaterials* TOtherStudyMaterials::GetRelatedPublications() const
{
    return MImpl->GetList(TOtherStudyMaterialsImpl::RelatedPublications);
}
// The list stays owned by the group and may be empty, so callers ask HasContent() or Count()
// instead of testing for null.
TOtherMaterials* TOtherStudyMaterials::GetReferences() { return MImpl->GetList(TOtherStudyMaterialsImpl::References); }
const TOtherMaterials* TOtherStudyMaterials::GetReferences() const
{
    return MImpl->GetList(TOtherStudyMaterialsImpl::References);
}

} // namespace Palvoro
