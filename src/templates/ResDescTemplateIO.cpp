#include "templates/ResDescTemplateIO.h"

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "xml/Attribute.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace ResDescTemplateIO {

const char* const FormatVersion = "1.01";

namespace {

using namespace ResDescTemplates;

const char* const KnownBackVersions[] = {"1.00", "1.01"};

[[noreturn]] void ParseError(const std::string& Message)
{
    throw EParseError(PALVORO_EXCEPTION_INFO(Message, "ParseError"));
}

std::string NameOf(const XML::TElement& Element)
{
    return Element.GetName();
}

bool Has(const XML::TElement& Element, const char* Name)
{
    return Element.HasAttribute(Name);
}

std::string Attribute(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue();
}

const XML::TElement* Child(const XML::TElement& Element, const char* Name)
{
    return Element.HasElement(Name) ? Element.GetElement(Name) : nullptr;
}

template <typename TVisit>
void ForEachChild(const XML::TElement& Parent, const char* Name, TVisit Visit)
{
    for (unsigned i = 0; i < Parent.GetElementCount(); ++i)
        if (NameOf(*Parent.GetElement(i)) == Name)
            Visit(*Parent.GetElement(i));
}

bool ReadBoolean(const std::string& Text)
{
    if (Text == "TRUE")
        return true;
    if (Text == "FALSE")
        return false;
    ParseError("\"" + Text + "\" is not a legal value for a boolean attribute.");
}

// A part that does not convert, or that the date would refuse, leaves the date unset.
Utils::TDate ReadDate(const XML::TElement& Element)
{
    Utils::TDate date;
    int year = 0;
    int month = 0;
    int day = 0;
    const bool hasYear = Has(Element, "y");
    if (hasYear && (!TypeConversion::TryFromString(Attribute(Element, "y"), year) ||
                    year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear()))
        return Utils::TDate();
    if (hasYear)
        date.SetYear(year);
    if (!Has(Element, "m"))
        return date;
    if (!hasYear || !TypeConversion::TryFromString(Attribute(Element, "m"), month) || month < 1 || month > 12)
        return Utils::TDate();
    date.SetMonth(month);
    if (!Has(Element, "d"))
        return date;
    if (!TypeConversion::TryFromString(Attribute(Element, "d"), day) || !Utils::TDate::IsLegalDate(year, month, day))
        return Utils::TDate();
    date.SetDay(day);
    return date;
}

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
    for (const auto& text : texts)
        if (const XML::TElement* child = Child(Element, text.Name))
            ((*item).*text.Set)(child->GetText());
    if (Has(Element, "Fixed"))
        item->SetFixed(ReadBoolean(Attribute(Element, "Fixed")));
    if (Has(Element, "Mandatory"))
        item->SetMandatory(ReadBoolean(Attribute(Element, "Mandatory")));
    return item;
}

TTab ReadTab(const XML::TElement& Element, const TItemEditManager& Manager)
{
    TTab tab;
    if (Has(Element, "Name"))
        tab.SetName(Attribute(Element, "Name"));
    ForEachChild(Element, "Item", [&](const XML::TElement& Item) {
        if (std::unique_ptr<TTabItem> item = ReadItem(Item, Manager))
            tab.Add(TSharedTabItem(item.release()));
    });
    return tab;
}

void ReadTabGroup(const XML::TElement& Tabs, TTabGroup& Group, const TItemEditManager& Manager)
{
    const XML::TElement* group = Child(Tabs, "TabGroup");
    if (!group)
        ParseError("'TabGroup' element is missing.");
    ForEachChild(*group, "Tab", [&](const XML::TElement& Tab) { Group.Add(ReadTab(Tab, Manager)); });
}

TTemplate ReadTemplate(const XML::TElement& Element, const TItemEditManager& Manager)
{
    if (!Has(Element, "Name"))
        ParseError("'Template' element is missing the Name attribute.");
    TTemplate result(Attribute(Element, "Name"));
    if (Has(Element, "Version"))
        result.SetVersion(Attribute(Element, "Version"));
    if (Has(Element, "Author"))
        result.SetAuthor(Attribute(Element, "Author"));
    if (Has(Element, "Organization"))
        result.SetOrganization(Attribute(Element, "Organization"));
    if (const XML::TElement* description = Child(Element, "Description"))
        result.SetDescription(description->GetText());
    if (const XML::TElement* created = Child(Element, "Created"))
        result.SetCreated(ReadDate(*created));
    if (const XML::TElement* modified = Child(Element, "Modified"))
        result.SetModified(ReadDate(*modified));
    if (const XML::TElement* tabs = Child(Element, "Tabs"))
        ReadTabGroup(*tabs, result.GetTabGroup(), Manager);
    return result;
}

std::unique_ptr<TTemplates> ReadTemplateCollection(const XML::TElement& Root, const TItemEditManager& Manager)
{
    auto templates = std::make_unique<TTemplates>();
    ForEachChild(Root, "Template", [&](const XML::TElement& Element) {
        const TTemplate read = ReadTemplate(Element, Manager);
        if (templates->Contains(read.GetName()))
            ParseError("Template '" + read.GetName() + "' occurred more than once.");
        templates->Add(read);
    });
    if (templates->Count() == 0)
        ParseError("'Templates' element must at least contain one 'Template' element.");
    if (Has(Root, "Default")) {
        const std::string name = Attribute(Root, "Default");
        if (!templates->Contains(name))
            ParseError("Could not find the default template named '" + name + "'.");
        templates->SetDefault(name);
    }
    return templates;
}

} // namespace

std::unique_ptr<TTemplates> ReadTemplates(const std::string& Text, const TItemEditManager& Manager)
{
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    if (!document) {
        const XML::TErrorPosition position = parser.GetErrorPosition();
        ParseError("Parsing failed at line " + TypeConversion::ToString<int>(static_cast<int>(position.Line)) +
                   " column " + TypeConversion::ToString<int>(static_cast<int>(position.Column)) + " : " +
                   parser.GetErrorText());
    }
    const XML::TElement& root = *document->GetRootElement();
    if (NameOf(root) != "ResDescTemplates")
        ParseError("Root element!=\"ResDescTemplates\".");
    if (!Has(root, "BackVersion"))
        ParseError("Root element is missing attribute \"BackVersion\".");
    const std::string version = Attribute(root, "BackVersion");
    bool known = false;
    for (const char* back : KnownBackVersions)
        known = known || version == back;
    if (!known)
        ParseError("Wrong version (" + version + "), \"" + FormatVersion + "\" expected.");
    return ReadTemplateCollection(root, Manager);
}

} // namespace ResDescTemplateIO
