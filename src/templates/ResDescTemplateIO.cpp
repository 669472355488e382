/*
 * Turns the XML text of a resource-description template into the model, going down from the root
 * through templates and tab groups to single items. The shared helpers in TemplatesImpl walk the
 * common structure and call back into the functions here for what is particular to this format.
 * The item-edit manager is handed down all the way, since it decides which items are kept and
 * which class each one gets.
 */
#include "templates/ResDescTemplateIO.h"

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "templates/impl/TemplateXML.h"
#include "xml/Attribute.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace ResDescTemplateIO {

const char* const FormatVersion = "1.01";

namespace {

using namespace ResDescTemplates;
using TemplatesImpl::Attribute;
using TemplatesImpl::Child;
using TemplatesImpl::ForEachChild;
using TemplatesImpl::Has;

// Compared as exact text with the root's BackVersion, so "1.0" is refused although "1.00" is
// accepted.
const char* const KnownBackVersions[] = {"1.00", "1.01"};

[[noreturn]] void ParseError(const std::string& Message)
{
    TemplatesImpl::RaiseParseError<EParseError>(Message);
}

// Needs no return after the error call, because ParseError is declared noreturn and leaves by
// exception.
bool ReadBoolean(const std::string& Text)
{
    if (const std::optional<bool> value = TemplatesImpl::BooleanValue(Text))
        return *value;
    ParseError(TemplatesImpl::IllegalBooleanMessage(Text));
}

// Adds nothing when Element is null or has no CtrlVocab child. Emptiness is tested after line
// breaks are removed, so the check applies to the value as it would be stored.
void ReadControlledVocabulary(TControlledVocabulary& Vocabulary, const XML::TElement* Element)
{
    const XML::TElement* vocabulary = Element ? Child(*Element, "CtrlVocab") : nullptr;
    if (!vocabulary)
        return;
    ForEachChild(*vocabulary, "VocabItem", [&](const XML::TElement& Item) {
        if (!Has(Item, "Value"))
            return;
        const std::string value = RemoveLineBreaks(Attribute(Item, "Value"));
        if (!value.empty())
            Vocabulary.Add(value);
    });
}

// The type of the item's default picks the branch at compile time: a string default takes one Text
// child, a list default collects one entry per Text child. With a null Element the item is still
// created and keeps the default it was constructed with. The caller must take ownership of the
// returned pointer.
template <typename TItem>
TTabItem* ReadTextItem(const std::string& ID, const XML::TElement* Element, bool OneLine)
{
    auto item = std::make_unique<TItem>(ID);
    if (Element) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(item->GetDefault())>, std::string>) {
            if (const XML::TElement* text = Child(*Element, "Text"))
                item->SetDefault(OneLine ? RemoveLineBreaks(text->GetText()) : text->GetText());
        } else {
            Palvoro::TStringList list;
            ForEachChild(*Element, "Text", [&](const XML::TElement& Text) {
                list.Add(OneLine ? RemoveLineBreaks(Text.GetText()) : Text.GetText());
            });
            item->SetDefault(list);
        }
    }
    ReadControlledVocabulary(item->GetVocabulary(), Element);
    return item.release();
}

// The item, owned by the caller; null for an identifier or kind the manager does not bind.
std::unique_ptr<TTabItem> ReadItem(const XML::TElement& Element, const TItemEditManager& Manager)
{
    if (!Has(Element, "ID"))
        ParseError("'Item' element is missing the ID attribute.");
    const std::string id = Attribute(Element, "ID");
    if (!Manager.Contains(id))
        return nullptr;
    // The names are tried in this order, whatever their order in the document, and the first one
    // present supplies the text and vocabulary. It does not choose the item's class: if the
    // manager gives kind 0 and the document holds a MultiLineItem, a TSingleLineItem is built from
    // it with line breaks removed.
    const XML::TElement* kindElement = nullptr;
    for (const char* name : {"SingleLineItem", "MultiLineItem", "SingleLineListItem", "MultiLineListItem"})
        if (!kindElement)
            kindElement = Child(Element, name);
    std::unique_ptr<TTabItem> item;
    switch (Manager.Get(id)->GetKind()) {
    case 0: item.reset(ReadTextItem<TSingleLineItem>(id, kindElement, true)); break;
    case 1: item.reset(ReadTextItem<TMultiLineItem>(id, kindElement, false)); break;
    case 2: item.reset(ReadTextItem<TSingleLineListItem>(id, kindElement, true)); break;
    case 3: item.reset(ReadTextItem<TMultiLineListItem>(id, kindElement, false)); break;
    case 4: item = std::make_unique<TDateItem>(id); break;
    case 5: item = std::make_unique<TDateListItem>(id); break;
    case 6: item = std::make_unique<TDateRangeItem>(id); break;
    case 7: item = std::make_unique<TDatePeriodsItem>(id); break;
    // A kind outside 0 to 7 drops the item just like an unknown identifier, without an error.
    default: return nullptr;
    }
    if (Has(Element, "Label"))
        item->SetLabel(Attribute(Element, "Label"));
    const struct {
        const char* Name;
        void (TTabItem::*Set)(const std::string&);
    } texts[] = {{"Definition", &TTabItem::SetDefinition},
                 {"Purpose", &TTabItem::SetPurpose},
                 {"Notes", &TTabItem::SetNotes},
                 {"NotToBeConfusedWith", &TTabItem::SetNotToBeConfusedWith},
                 {"Examples", &TTabItem::SetExamples}};
    // A setter runs only when its child element exists, so an absent text leaves the item's
    // initial value alone.
    for (const auto& text : texts)
        if (const XML::TElement* child = Child(Element, text.Name))
            ((*item).*text.Set)(child->GetText());
    if (Has(Element, "Fixed"))
        item->SetFixed(ReadBoolean(Attribute(Element, "Fixed")));
    if (Has(Element, "Mandatory"))
        item->SetMandatory(ReadBoolean(Attribute(Element, "Mandatory")));
    return item;
}

void ReadTabGroup(const XML::TElement& Holder, TTabGroup& Group, const TItemEditManager& Manager)
{
    TemplatesImpl::ReadTabGroup<EParseError>(Holder, Group,
                                             [&](const XML::TElement& Item) { return ReadItem(Item, Manager); });
}

TTemplate ReadTemplate(const XML::TElement& Element, const TItemEditManager& Manager)
{
    TTemplate result = TemplatesImpl::ReadTemplateHead<TTemplate, EParseError>(Element);
    if (const XML::TElement* tabs = Child(Element, "Tabs"))
        ReadTabGroup(*tabs, result.GetTabGroup(), Manager);
    return result;
}

} // namespace

std::unique_ptr<TTemplates> ReadTemplates(const std::string& Text, const TItemEditManager& Manager)
{
    // The document must stay alive until the template set is built, because root and the elements
    // passed to the callbacks are references into it.
    const std::unique_ptr<XML::TDocument> document =
        TemplatesImpl::ParseTemplateText<EParseError>(Text, "ResDescTemplates");
    const XML::TElement& root = *document->GetRootElement();
    if (!Has(root, "BackVersion"))
        ParseError("Root element is missing attribute \"BackVersion\".");
    const std::string version = Attribute(root, "BackVersion");
    bool known = false;
    for (const char* back : KnownBackVersions)
        known = known || version == back;
    // FormatVersion appears only in the message; acceptance depends on the list, so "1.00" passes
    // although the message names "1.01".
    if (!known)
        ParseError("Wrong version (" + version + "), \"" + FormatVersion + "\" expected.");
    return TemplatesImpl::ReadTemplateSet<TTemplates, EParseError>(
        root, [&](const XML::TElement& Element) { return ReadTemplate(Element, Manager); });
}

} // namespace ResDescTemplateIO
