/*
 * Turns the XML text of a template set into a TTemplates object. ReadTemplates parses the text and
 * has each template element read by ReadTemplate, which fills the visibility flags and four tab
 * groups; the items of a group go through ReadItem. ReadItem asks the item-edit manager for the
 * kind behind an identifier and uses that code as the index of a row in Kinds, which names the
 * child element to look in and the reader that builds the item with its default. The edits must be
 * installed in the manager before reading, since an item with an unknown identifier yields null.
 */
#include "templates/TemplateIO.h"

#include "palvoro/texts/Link.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"
#include "templates/impl/TemplateXML.h"

namespace TemplateIO {

// Fixes EParseError as the exception type, so the readers below need to supply only the message.
void ParseError(const std::string& Message)
{
    TemplatesImpl::RaiseParseError<EParseError>(Message);
}

bool ReadBooleanAttribute(const std::string& Value)
{
    // The condition tests whether a value was recognised, not whether it is true: a recognised
    // false is returned here and does not fall through to the error.
    if (const std::optional<bool> value = TemplatesImpl::BooleanValue(Value))
        return *value;
    // No return follows, so this call has to leave the function by its exception.
    ParseError(TemplatesImpl::IllegalBooleanMessage(Value));
}

namespace {

using namespace Templates;
using TemplatesImpl::Attribute;
using TemplatesImpl::Child;
using TemplatesImpl::ForEachChild;
using TemplatesImpl::Has;

// Items are held here until their tab shares them, so a fault mid-item frees what was made.
using TNewItem = std::unique_ptr<TTabItem>;

// ---------------------------------------------------------------------------------------------
// Vocabularies

void ReadControlledVocabulary(TControlledVocabulary& Vocabulary, const XML::TElement* KindElement)
{
    // A null kind element is treated like one without a vocabulary, so the readers can call this
    // without a test of their own.
    const XML::TElement* vocabulary = KindElement ? Child(*KindElement, "CtrlVocab") : nullptr;
    if (!vocabulary)
        return;
    ForEachChild(*vocabulary, "VocabItem", [&](const XML::TElement& Item) {
        // Entries without a value or with an empty one are dropped, so no blank choice enters the
        // vocabulary.
        if (Has(Item, "Value") && !Attribute(Item, "Value").empty())
            Vocabulary.Add(Attribute(Item, "Value"));
    });
}

void ReadKeywordsVocabularyItem(TCtrlKeywordsVocabItem& Parent, const XML::TElement& Element)
{
    // Each entry is added to its parent first, and the reading then goes on inside the new entry,
    // so the tree takes the nesting of the elements. An element without "Value" is skipped
    // together with everything below it; an empty "Value" is accepted, unlike in the flat
    // vocabulary.
    ForEachChild(Element, "KWVocabItem", [&](const XML::TElement& Item) {
        if (Has(Item, "Value"))
            ReadKeywordsVocabularyItem(*Parent.Add(Attribute(Item, "Value")), Item);
    });
}

void ReadKeywordsVocabulary(TCtrlKeywordsVocab& Vocabulary, const XML::TElement* KindElement)
{
    const XML::TElement* vocabulary = KindElement ? Child(*KindElement, "KWCtrlVocab") : nullptr;
    if (!vocabulary)
        return;
    if (Has(*vocabulary, "Name"))
        Vocabulary.SetName(Attribute(*vocabulary, "Name"));
    if (Has(*vocabulary, "URI"))
        Vocabulary.SetURI(Attribute(*vocabulary, "URI"));
    // The vocabulary itself serves as the root of the tree, so its direct "KWVocabItem" children
    // become the top level.
    ReadKeywordsVocabularyItem(Vocabulary, *vocabulary);
}

// ---------------------------------------------------------------------------------------------
// Value readers: booleans, texts, dates, universe, keywords

// The character data of the first "Text" child, if there is one.
bool ReadTextChild(const XML::TElement* Element, std::string& Text)
{
    // Element may be null, which counts as having no "Text" child.
    const XML::TElement* text = Element ? Child(*Element, "Text") : nullptr;
    // Text is left untouched if there is no child. The result tells that case from a "Text" child
    // that is there but empty, which sets Text to an empty string.
    if (text)
        Text = text->GetText();
    return text != nullptr;
}

void ReadLink(const XML::TElement& Element, Palvoro::TLinkedText& Text)
{
    // Each part of the link is set only if its attribute is there, so an absent attribute leaves
    // that part as it was.
    if (Has(Element, "URI"))
        Text.GetLink()->SetURI(Attribute(Element, "URI"));
    if (Has(Element, "Title"))
        Text.GetLink()->SetTitle(Attribute(Element, "Title"));
    if (Has(Element, "Role"))
        Text.GetLink()->SetRole(Attribute(Element, "Role"));
}

// The linked text of a kind element: its "Text" child and the link in its own attributes.
Palvoro::TLinkedText ReadKindLinkedText(const XML::TElement& KindElement)
{
    Palvoro::TLinkedText text;
    std::string content;
    // The text and the link are independent: an element with a "URI" attribute but no "Text" child
    // gives a linked text with a link address and no text set.
    if (ReadTextChild(&KindElement, content))
        text.SetText(content);
    ReadLink(KindElement, text);
    return text;
}

TNewItem ReadDefaultBoolean(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TBooleanItem>(ID);
    // The default is true both without a "BooleanItem" element and with one that lacks "Value". A
    // "Value" that is there but not a legal boolean raises a parse error and does not fall back to
    // true.
    item->SetDefaultValue(KindElement && Has(*KindElement, "Value")
                              ? ReadBooleanAttribute(Attribute(*KindElement, "Value"))
                              : true);
    return item;
}

// The attribute, URI and text kinds: a text default, and for all but URIs a vocabulary.
template <typename TItem>
TNewItem ReadDefaultString(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TItem>(ID);
    std::string text;
    // Only an existing "Text" child sets the default; otherwise the item keeps the one it was
    // constructed with.
    if (ReadTextChild(KindElement, text))
        item->SetDefaultValue(text);
    // The test is made at compile time, so for TURIItem the call is not instantiated and that
    // class needs no GetCtrlVocab.
    if constexpr (!std::is_same_v<TItem, TURIItem>)
        ReadControlledVocabulary(item->GetCtrlVocab(), KindElement);
    return item;
}

TNewItem ReadDefaultLinkedText(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TLinkedTextItem>(ID);
    // Any kind element sets the default, even one without a "Text" child, in contrast to the plain
    // string kinds.
    if (KindElement)
        item->SetDefaultValue(ReadKindLinkedText(*KindElement));
    // The vocabulary is a child of the same element that gave the default, so without that element
    // the item has neither.
    ReadControlledVocabulary(item->GetCtrlVocab(), KindElement);
    return item;
}

TNewItem ReadDefaultLinkedTextList(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TLinkedTextListItem>(ID);
    if (KindElement) {
        Palvoro::TLinkedTextList list;
        // Entries are added in document order. If the element found has no direct "LinkedText"
        // children, the default set below is an empty list.
        ForEachChild(*KindElement, "LinkedText", [&](const XML::TElement& Entry) {
            // The text of an entry is its own character data, not that of a "Text" child as in the
            // single linked text; the link again comes from its attributes.
            Palvoro::TLinkedText text(Entry.GetText());
            ReadLink(Entry, text);
            list.Add(text);
        });
        item->SetDefaultValue(list);
    }
    ReadControlledVocabulary(item->GetCtrlVocab(), KindElement);
    return item;
}

// A template gives no date default: any "DateItem" content is ignored.
TNewItem ReadDefaultDate(const std::string& ID, const XML::TElement*)
{
    return std::make_unique<TDateItem>(ID);
}

TNewItem ReadDefaultUniverse(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TUniverseItem>(ID);
    // Without a kind element SetDefaultValue is not called, and the universe the item was
    // constructed with stands.
    if (KindElement) {
        Palvoro::TUniverse universe;
        // The wording and its link are read as for a linked-text item; only "Included" is
        // particular to a universe.
        universe.SetText(ReadKindLinkedText(*KindElement));
        // Unlike a universe without a kind element, one without "Included" is excluded.
        universe.SetIncludedInUniverse(Has(*KindElement, "Included") &&
                                       ReadBooleanAttribute(Attribute(*KindElement, "Included")));
        item->SetDefaultValue(universe);
    }
    ReadControlledVocabulary(item->GetCtrlVocab(), KindElement);
    return item;
}

TNewItem ReadDefaultKeywords(const std::string& ID, const XML::TElement* KindElement)
{
    auto item = std::make_unique<TKeywordsItem>(ID);
    if (KindElement) {
        Palvoro::TKeywords keywords;
        // Each "kw" element adds one keyword, even if it has none of the three attributes; the
        // fields then stay as constructed.
        ForEachChild(*KindElement, "kw", [&](const XML::TElement& Entry) {
            Palvoro::TKeyword keyword;
            if (Has(Entry, "Text"))
                keyword.Text = Attribute(Entry, "Text");
            if (Has(Entry, "Vocab"))
                keyword.Vocab = Attribute(Entry, "Vocab");
            if (Has(Entry, "VocabURI"))
                keyword.VocabURI = Attribute(Entry, "VocabURI");
            keywords.Add(keyword);
        });
        item->SetDefaultValue(keywords);
    }
    // Default keywords and vocabulary are separate children of the same element, "kw" and
    // "KWCtrlVocab", and either may be there without the other. The defaults are not checked
    // against the vocabulary here.
    ReadKeywordsVocabulary(item->GetKWCtrlVocab(), KindElement);
    return item;
}

// ---------------------------------------------------------------------------------------------
// Value readers: people, organisations and places

// One attribute of an entry element and the entry field it fills.
template <typename TEntry>
struct TEntryField {
    // The name is held as a bare pointer and must outlive the table; the tables below use string
    // literals.
    const char* Attribute;
    // A pointer to member, so one loop can fill different entry types. It admits only fields of
    // type Unicode::TUnicode.
    Unicode::TUnicode TEntry::*Field;
};

// Every entry element directly inside the kind element becomes one entry, its fields taken from
// the attributes of the table, in the table's order.
template <typename TItem, typename TEntry, std::size_t N>
TNewItem ReadDefaultList(const std::string& ID, const XML::TElement* KindElement, const char* EntryName,
                         const TEntryField<TEntry> (&Fields)[N])
{
    auto item = std::make_unique<TItem>(ID);
    // Leaves the default as constructed. An element that is there but has no entries goes on
    // instead and sets an empty list.
    if (!KindElement)
        return item;
    // The list type comes from the item class, and its Add must accept a TEntry; that ties the two
    // template arguments together.
    typename TItem::TValue list;
    ForEachChild(*KindElement, EntryName, [&](const XML::TElement& Element) {
        TEntry entry;
        // For a "Country" element with "Name" set to "Norway" and no "Abbreviation", the first row
        // fills Name and the second is skipped, so the entry is added with Abbreviation as
        // constructed.
        for (const TEntryField<TEntry>& field : Fields)
            if (Has(Element, field.Attribute))
                entry.*field.Field = Attribute(Element, field.Attribute);
        list.Add(entry);
    });
    item->SetDefaultValue(list);
    return item;
}

using namespace Palvoro;

TNewItem ReadDefaultProducers(const std::string& ID, const XML::TElement* KindElement)
{
    // The table is static and so is built once; its length is deduced by ReadDefaultList, so a new
    // row needs no count or end marker.
    static const TEntryField<TProducer> fields[] = {{"Name", &TProducer::Name},
                                                    {"Abbreviation", &TProducer::Abbreviation},
                                                    {"Affiliation", &TProducer::Affiliation},
                                                    {"Role", &TProducer::Role}};
    // TEntry is deduced from the table, and only the item class has to be named. "Producer" is
    // matched against direct children of the "ProducersItem" element.
    return ReadDefaultList<TProducersItem>(ID, KindElement, "Producer", fields);
}

TNewItem ReadDefaultFundings(const std::string& ID, const XML::TElement* KindElement)
{
    // The template names the grant number before the role, each into its own field.
    static const TEntryField<TFunding> fields[] = {{"Agency", &TFunding::Agency},
                                                   {"Abbreviation", &TFunding::Abbreviation},
                                                   {"GrantNumber", &TFunding::GrantNumber},
                                                   {"Role", &TFunding::Role}};
    return ReadDefaultList<TFundingsItem>(ID, KindElement, "Funding", fields);
}

TNewItem ReadDefaultAuthors(const std::string& ID, const XML::TElement* KindElement)
{
    // Other attributes of an "Author" element are ignored, as only those with a row in the table
    // are looked up.
    static const TEntryField<TAuthor> fields[] = {{"Name", &TAuthor::Name}, {"Affiliation", &TAuthor::Affiliation}};
    return ReadDefaultList<TAuthorsItem>(ID, KindElement, "Author", fields);
}

TNewItem ReadDefaultAcknowledgments(const std::string& ID, const XML::TElement* KindElement)
{
    static const TEntryField<TAcknowledgment> fields[] = {{"Name", &TAcknowledgment::Name},
                                                          {"Affiliation", &TAcknowledgment::Affiliation},
                                                          {"Role", &TAcknowledgment::Role}};
    return ReadDefaultList<TAcknowledgmentsItem>(ID, KindElement, "Acknowledgment", fields);
}

TNewItem ReadDefaultDistributors(const std::string& ID, const XML::TElement* KindElement)
{
    static const TEntryField<TDistributor> fields[] = {{"Name", &TDistributor::Name},
                                                       {"Abbreviation", &TDistributor::Abbreviation},
                                                       {"Affiliation", &TDistributor::Affiliation},
                                                       {"URI", &TDistributor::URI}};
    // The entry name is the singular form; the plural "DistributorsItem" that encloses it is
    // looked up by ReadItem through Kinds.
    return ReadDefaultList<TDistributorsItem>(ID, KindElement, "Distributor", fields);
}

TNewItem ReadDefaultContacts(const std::string& ID, const XML::TElement* KindElement)
{
    // The left-hand names are part of the file format and must match the attributes exactly; the
    // members on the right can be renamed without touching it.
    static const TEntryField<TContact> fields[] = {{"Name", &TContact::Name},
                                                   {"Affiliation", &TContact::Affiliation},
                                                   {"EMail", &TContact::EMail},
                                                   {"URI", &TContact::URI}};
    return ReadDefaultList<TContactsItem>(ID, KindElement, "Contact", fields);
}

// A template gives no time-span default: the element is not read.
TNewItem ReadDefaultTimeSpans(const std::string& ID, const XML::TElement*)
{
    return std::make_unique<TTimeSpansItem>(ID);
}

TNewItem ReadDefaultCountries(const std::string& ID, const XML::TElement* KindElement)
{
    static const TEntryField<TCountry> fields[] = {{"Name", &TCountry::Name},
                                                   {"Abbreviation", &TCountry::Abbreviation}};
    // An entry without any known attribute is still added, so the list has as many entries as
    // there are "Country" elements.
    return ReadDefaultList<TCountriesItem>(ID, KindElement, "Country", fields);
}

TNewItem ReadDefaultDataCollectors(const std::string& ID, const XML::TElement* KindElement)
{
    static const TEntryField<TDataCollector> fields[] = {{"Name", &TDataCollector::Name},
                                                         {"Abbreviation", &TDataCollector::Abbreviation},
                                                         {"Affiliation", &TDataCollector::Affiliation}};
    return ReadDefaultList<TDataCollectorsItem>(ID, KindElement, "DataCollector", fields);
}

// "StorageLocation" here, where the study's own XML says "StorageLoc".
TNewItem ReadDefaultStorageLocations(const std::string& ID, const XML::TElement* KindElement)
{
    static const TEntryField<TStorageLocation> fields[] = {{"Name", &TStorageLocation::Name},
                                                           {"URI", &TStorageLocation::URI}};
    return ReadDefaultList<TStorageLocationsItem>(ID, KindElement, "StorageLocation", fields);
}

// ---------------------------------------------------------------------------------------------
// Items

using TValueReader = TNewItem (*)(const std::string& ID, const XML::TElement* KindElement);

// One row of Kinds: where an item of this kind keeps its default and which function reads it. The
// position of a row is its kind code, so rows must not be reordered, and a new kind goes at the
// index its item edit returns.
struct TKindEntry {
    // Null: the default comes from the text element.
    const char* KindElement;
    // Gets a null element if the item has no matching child, and must still return an item then.
    TValueReader Read;
};

// By the kind code of the item edit; the dataset and variable kinds share the study kinds'.
const TKindEntry Kinds[] = {
    {"BooleanItem", ReadDefaultBoolean},
    {nullptr, ReadDefaultString<TAttributeItem>},
    {"URIItem", ReadDefaultString<TURIItem>},
    {nullptr, ReadDefaultString<TTextItem>},
    {nullptr, ReadDefaultLinkedText},
    {nullptr, ReadDefaultLinkedTextList},
    {"DateItem", ReadDefaultDate},
    {"ProducersItem", ReadDefaultProducers},
    {"FundingsItem", ReadDefaultFundings},
    {"AuthorsItem", ReadDefaultAuthors},
    {"AcknowledgmentsItem", ReadDefaultAcknowledgments},
    {"DistributorsItem", ReadDefaultDistributors},
    {"ContactsItem", ReadDefaultContacts},
    {"KeywordsItem", ReadDefaultKeywords},
    {"TimeSpansItem", ReadDefaultTimeSpans},
    {"CountriesItem", ReadDefaultCountries},
    {"DataCollectorsItem", ReadDefaultDataCollectors},
    {"StorageLocationsItem", ReadDefaultStorageLocations},
    {"UniverseItem", ReadDefaultUniverse},
    // Dataset level.
    {nullptr, ReadDefaultString<TAttributeItem>},
    {nullptr, ReadDefaultLinkedText},
    {"DateItem", ReadDefaultDate},
    // Variable level.
    {nullptr, ReadDefaultString<TAttributeItem>},
    {nullptr, ReadDefaultString<TTextItem>},
    {nullptr, ReadDefaultLinkedText},
    {"DateItem", ReadDefaultDate},
    {"UniverseItem", ReadDefaultUniverse},
    {"KeywordsItem", ReadDefaultKeywords},
};

// The text kinds take their default from the first of these children that is there, in this
// order, whatever the kind.
const XML::TElement* TextElement(const XML::TElement& Item)
{
    // With both a "TextItem" and an "AttributeItem" child, the "TextItem" is used even for an
    // attribute kind, since it comes earlier in this list.
    for (const char* name : {"LinkedTextListItem", "LinkedTextItem", "TextItem", "AttributeItem"})
        if (const XML::TElement* element = Child(Item, name))
            return element;
    return nullptr;
}

// Null for an identifier the manager does not know or a kind no item class stands for; the
// rest of such an element is not read.
TNewItem ReadItem(const XML::TElement& Element, const TItemEditManager& Manager)
{
    // The identifier is the one thing an item cannot do without: its absence ends the reading with
    // an error, while an unknown identifier only drops the item.
    if (!Has(Element, "ID"))
        ParseError("'Item' element is missing the ID attribute.");
    const std::string id = Attribute(Element, "ID");
    // This has to come before Get, which raises ETemplatesError for an identifier that is not
    // installed and would end the reading of the whole set.
    if (!Manager.Contains(id))
        return nullptr;
    const XML::TElement* textElement = TextElement(Element);
    const int kind = Manager.Get(id)->GetKind();
    // Guards the array access below. Kinds has 28 rows, so codes 0 to 27 pass, 27 being the
    // keywords of a variable; -1 or 28 gives null.
    if (kind < 0 || kind >= static_cast<int>(std::size(Kinds)))
        return nullptr;
    const TKindEntry& entry = Kinds[kind];
    // A dataset attribute has code 19, whose row names no element, so it reads the text element
    // just as code 1 does. A URI has code 2 and looks only in its "URIItem" child.
    TNewItem item = entry.Read(id, entry.KindElement ? Child(Element, entry.KindElement) : textElement);
    // From here on the readings are common to all kinds. Each one is made only if its attribute or
    // child is there, so what the template leaves out keeps the value the item was constructed
    // with.
    if (Has(Element, "Label"))
        item->SetLabel(Attribute(Element, "Label"));
    if (const XML::TElement* description = Child(Element, "Description"))
        item->SetDescription(description->GetText());
    // An illegal boolean raises a parse error here; the item is then freed by its unique_ptr.
    if (Has(Element, "Fixed"))
        item->SetFixed(ReadBooleanAttribute(Attribute(Element, "Fixed")));
    if (Has(Element, "Mandatory"))
        item->SetMandatory(ReadBooleanAttribute(Attribute(Element, "Mandatory")));
    return item;
}

// ---------------------------------------------------------------------------------------------
// Templates, groups and tabs

void ReadTabGroup(const XML::TElement& Holder, TTabGroup& Group, const TItemEditManager& Manager)
{
    // The shared reader handles the structure of tabs and calls back for the items; the lambda
    // adds the manager, which that reader does not know. Null results of ReadItem reach it as they
    // are.
    TemplatesImpl::ReadTabGroup<EParseError>(Holder, Group,
                                             [&](const XML::TElement& Item) { return ReadItem(Item, Manager); });
}

TTemplate ReadTemplate(const XML::TElement& Element, const TItemEditManager& Manager)
{
    // The head comes first because it creates the template that the flags and groups below are
    // written into.
    TTemplate result = TemplatesImpl::ReadTemplateHead<TTemplate, EParseError>(Element);
    const struct {
        const char* Name;
        void (TTemplate::*Set)(bool);
    } flags[] = {{"OtherStudyMaterialsVisible", &TTemplate::SetOtherStudyMaterialsVisible},
                 {"OtherMaterialsVisible", &TTemplate::SetOtherMaterialsVisible},
                 {"CellNotesVisible", &TTemplate::SetCellNotesVisible},
                 {"CubeSetupsVisible", &TTemplate::SetCubeSetupsVisible}};
    // A missing flag attribute leaves the setting as the template was constructed. The parentheses
    // around the member access are needed, since a call binds more tightly than the .* operator.
    for (const auto& flag : flags)
        if (Has(Element, flag.Name))
            (result.*flag.Set)(ReadBooleanAttribute(Attribute(Element, flag.Name)));
    const struct {
        const char* Name;
        // The accessors return references, so the items are read straight into the groups of the
        // result; a return by value would lose them.
        TTabGroup& (TTemplate::*Group)();
    } groups[] = {{"DocDesc", &TTemplate::GetDocDesc},
                  {"StudyDesc", &TTemplate::GetStudyDesc},
                  {"FileDesc", &TTemplate::GetFileDesc},
                  {"VarDesc", &TTemplate::GetVarDesc}};
    // A template may lack any of the four holders; the group concerned then stays as constructed.
    for (const auto& group : groups)
        if (const XML::TElement* holder = Child(Element, group.Name))
            ReadTabGroup(*holder, (result.*group.Group)(), Manager);
    return result;
}

} // namespace

std::unique_ptr<TTemplates> ReadTemplates(const std::string& Text, const TItemEditManager& Manager)
{
    // Held in a local for the whole reading, because the elements passed down belong to the
    // document and go when it is destroyed at the return.
    const std::unique_ptr<XML::TDocument> document = TemplatesImpl::ParseTemplateText<EParseError>(Text, "Templates");
    // The lambda captures the manager by reference, which suffices because it is used only during
    // this call.
    return TemplatesImpl::ReadTemplateSet<TTemplates, EParseError>(
        *document->GetRootElement(), [&](const XML::TElement& Element) { return ReadTemplate(Element, Manager); });
}

} // namespace TemplateIO
