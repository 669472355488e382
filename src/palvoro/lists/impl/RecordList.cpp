/*
 * Implements storage, language lookup and XML output once for the record lists, driven by a table
 * of element and field names. Items come from a list element that was read or from AddTexts, and
 * each keeps its own XML element beside the texts taken from it. Lookups resolve those texts in
 * the language refreshed from the owner, while GetElement clones the items into a new list element
 * and caches it. Adding and assigning end in Changed, which drops that cache and notifies the
 * owner.
 */
#include "palvoro/lists/impl/RecordList.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Builds the method name for messages of failed checks, such as TAuthorsImpl::TAuthorsImpl.
std::string Constructor(const TRecordListTable& Table)
{
    return std::string(Table.ImplName) + "::" + Table.ImplName;
}

} // namespace

std::string ResolveListText(const TLanguageState& State, const std::string& Default,
                            const std::map<std::string, std::string>& Texts)
{
    if (State.MIsDefaultLanguage)
        return RemoveLineBreaks(Default);
    std::string text;
    // With the language fr, a text only for de and the default Office, the result is Office with
    // the fallback on and empty with it off.
    const auto found = Texts.find(State.MLanguage);
    if (found != Texts.end())
        text = RemoveLineBreaks(found->second);
    // Tested after the line breaks are gone: a text of carriage returns only counts as missing.
    if (text.empty() && State.MUseDefaultLanguageFallback)
        text = RemoveLineBreaks(Default);
    return text;
}

TRecordList::TRecordList(const TRecordListTable& Table) : MTable(&Table) {}

TRecordList::TRecordList(const TRecordListTable& Table, TLanguageManager* Owner, TNotify Notify)
    : MTable(&Table), MOwner(Owner), MNotify(Notify)
{
    TestOwner(Owner);
}

TRecordList::TRecordList(const TRecordListTable& Table, TLanguageManager* Owner, TNotify Notify,
                         std::unique_ptr<XML::TElement> Element)
    : MTable(&Table), MOwner(Owner), MNotify(Notify)
{
    TestOwner(Owner);
    if (Element == nullptr)
        Shell::InvariantTest("Element!=NULL", "Invalid parameter.", Constructor(Table), __FILE__, __LINE__);
    // Owners hand over only a child they found by this name: another name is a broken call.
    TestElementName(Element.get(), Table.ListName, Constructor(Table), __FILE__, __LINE__);
    MElement = std::move(Element);
    // Loading fills the list without calling Changed, so the owner is not notified.
    Load();
}

TRecordList::TRecordList(const TRecordList& Other) : MTable(Other.MTable)
{
    CopyFrom(Other);
}

TRecordList& TRecordList::operator=(const TRecordList& Other)
{
    if (this == &Other)
        return *this;
    // Needed when Other is empty: CopyFrom then leaves MElement alone, and Load would read this
    // list's old cached element back in.
    MElement.reset();
    CopyFrom(Other);
    Changed();
    return *this;
}

TRecordList::~TRecordList() = default;

void TRecordList::TestOwner(const TLanguageManager* Owner) const
{
    if (Owner == nullptr)
        Shell::InvariantTest("Owner!=NULL", "Invalid parameter.", Constructor(*MTable), __FILE__, __LINE__);
}

// GetElement yields null for an empty Other, and Load then only clears. The language state is
// copied after Other has refreshed it, so the copy starts with the language Other has at this
// moment.
void TRecordList::CopyFrom(const TRecordList& Other)
{
    if (const XML::TElement* source = Other.GetElement())
        MElement = Clone(source);
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    Load();
}

// Takes one text per table field, in table order. Empty texts write nothing, yet the item is added
// even when all are empty.
void TRecordList::AddTexts(const std::vector<std::string>& Texts)
{
    PALVORO_ASSERT(Texts.size() == MTable->Fields.size());
    UpdateLanguage();
    TRecord record;
    record.Fields.resize(MTable->Fields.size());
    record.Added = NewElement(MTable->ItemName);
    // Element points at the item's XML whether it was added or read; moving the record into MItems
    // moves Added but not the element it owns.
    record.Element = record.Added.get();
    // Multilingual fields first, then the plain texts, each in table order.
    for (const TRecordFieldKind kind : {TRecordFieldKind::Multilingual, TRecordFieldKind::PlainText}) {
        for (std::size_t index = 0; index < Texts.size(); ++index) {
            const TRecordField& field = MTable->Fields[index];
            const std::string& text = Texts[index];
            if (field.Kind != kind || text.empty())
                continue;
            // The Name Amt becomes the attribute Name="Amt" in the default language; in de it
            // becomes a child element Name with Lang="de" and the text Amt.
            if (kind == TRecordFieldKind::PlainText || MLanguageState.MIsDefaultLanguage) {
                record.Element->AddAttribute(field.Name, text);
                record.Fields[index].Default = text;
            } else {
                record.Element->AddElement(field.Name, text)->AddAttribute("Lang", MLanguageState.MLanguage);
                record.Fields[index].Texts[MLanguageState.MLanguage] = text;
            }
        }
    }
    MItems.push_back(std::move(record));
    Changed();
}

bool TRecordList::HasContent() const
{
    return !MItems.empty();
}

int TRecordList::Count() const
{
    return static_cast<int>(MItems.size());
}

std::vector<std::string> TRecordList::GetTexts(int Index) const
{
    if (!(Index >= 0 && Index < static_cast<int>(MItems.size())))
        Shell::InvariantTest("Index>=0&&Index<(int)MItems.size()",
                             "Index(" + TypeConversion::ToString<int>(Index) + ") out of bounds.",
                             std::string(MTable->ImplName) + "::Get", __FILE__, __LINE__);
    // The owner's language may have changed since the last call, so it is fetched again before
    // resolving.
    UpdateLanguage();
    const TRecord& record = MItems[static_cast<std::size_t>(Index)];
    std::vector<std::string> texts;
    texts.reserve(record.Fields.size());
    for (std::size_t field = 0; field < record.Fields.size(); ++field)
        texts.push_back(Resolve(MTable->Fields[field], record.Fields[field]));
    return texts;
}

std::string TRecordList::Resolve(const TRecordField& Field, const TFieldTexts& Texts) const
{
    if (Field.Kind == TRecordFieldKind::PlainText)
        return RemoveLineBreaks(Texts.Default);
    return ResolveListText(MLanguageState, Texts.Default, Texts.Texts);
}

// Null for an empty list. The element belongs to this list and is destroyed by the next change.
const XML::TElement* TRecordList::GetElement() const
{
    BuildElement();
    return MElement.get();
}

// Plain-text fields do not match: a child element named after one gives -1 like an unknown name,
// and ReadItem skips it.
int TRecordList::FieldIndex(const std::string& Name) const
{
    for (std::size_t index = 0; index < MTable->Fields.size(); ++index) {
        if (MTable->Fields[index].Kind == TRecordFieldKind::Multilingual && Name == MTable->Fields[index].Name)
            return static_cast<int>(index);
    }
    return -1;
}

void TRecordList::Load()
{
    Clear();
    if (MElement == nullptr)
        return;
    // The items stay children of the element read; its own attributes and text are never
    // written, since the list element is built anew from the items.
    MReadItems = std::move(MElement);
    const unsigned count = MReadItems->GetElementCount();
    MItems.reserve(count);
    for (unsigned index = 0; index < count; ++index)
        ReadItem(MReadItems->GetElement(index));
}

void TRecordList::ReadItem(XML::TElement* Item)
{
    // Every child of the list element is an item, whatever its name, and is kept whole.
    TRecord record;
    record.Fields.resize(MTable->Fields.size());
    record.Element = Item;
    for (std::size_t index = 0; index < MTable->Fields.size(); ++index) {
        const char* name = MTable->Fields[index].Name;
        if (Item->HasAttribute(name))
            record.Fields[index].Default = AttributeOf(Item, name);
    }
    for (unsigned child = 0; child < Item->GetElementCount(); ++child) {
        const XML::TElement* translation = Item->GetElement(child);
        const std::string name = NameOf(translation);
        const int index = FieldIndex(name);
        // Skipped for lookups only: the child stays in Item and is written out again with it.
        if (index < 0)
            continue;
        if (!translation->HasAttribute("Lang"))
            InvalidFile(name + " element is missing Lang attribute.");
        // A later child of one field and code replaces the earlier one.
        record.Fields[static_cast<std::size_t>(index)].Texts[AttributeOf(translation, "Lang")] = translation->GetText();
    }
    MItems.push_back(std::move(record));
}

void TRecordList::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TRecordList::Clear()
{
    // Records go first because their Element may point into MReadItems.
    MItems.clear();
    MReadItems.reset();
}

void TRecordList::Changed()
{
    // Dropped before the notice, so an owner that asks for the element during it gets the new
    // state.
    MElement.reset();
    if (MOwner != nullptr && MNotify != nullptr)
        MNotify(MOwner);
}

void TRecordList::BuildElement() const
{
    // A cached element is reused until Changed drops it; an empty list gets none.
    if (MElement != nullptr || MItems.empty())
        return;
    std::unique_ptr<XML::TElement> element = NewElement(MTable->ListName);
    // Cloned because each item must keep its own element for later builds; release hands the clone
    // over to the new list element.
    for (const TRecord& record : MItems)
        element->AddElement(Clone(record.Element).release());
    MElement = std::move(element);
}

} // namespace PalvoroImpl
