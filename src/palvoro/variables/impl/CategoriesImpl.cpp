/*
 * Turns the XML of a variable's categories into a list by position, an index by value and a
 * parent-child hierarchy, and turns them back into XML for saving. Reading fills the index first,
 * then the child lists, then the levels, since each step looks things up in the one before;
 * damaged content ends in InvalidFile. Lookups by value or position go through the index to one
 * category object, which gets the language in force as it is handed out. Categories and level
 * descriptions are taken out of the root element while reading, so what remains there is the other
 * content, which GetElement clones and completes.
 */
#include "palvoro/variables/impl/CategoriesImpl.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"
#include "core/BranchWalk.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "core/TypeConversion.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/CategoryVarImpl.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/CompressedXML.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Name must be present, since the attribute is dereferenced without a check; callers test
// HasAttribute first or rely on the check made in a constructor.
std::string AttributeText(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue().GetNarrow();
}

// A missing attribute and an empty one give the same result, an empty string.
std::string OptionalAttributeText(const XML::TElement& Element, const char* Name)
{
    return Element.HasAttribute(Name) ? AttributeText(Element, Name) : std::string();
}

// Value and Parent texts: white space removed at both ends as whole UTF-8 characters.
std::string TrimValue(const std::string& Text) { return TrimWhiteSpaceUTF8(Text); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TCategoryImpl

TCategoryImpl::TCategoryImpl(XML::TElement* Element)
{
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TCategoryImpl::TCategoryImpl");
    // Ownership is taken before the name and attribute are checked, so the element is freed when
    // one of those checks throws from the constructor.
    MElement.reset(Element);
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "Category"),
                      "Expected 'Category' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TCategoryImpl::TCategoryImpl");
    // Checked at once although the rest is parsed later, because Initialize reads Value without
    // asking whether it exists.
    if (!Element->HasAttribute("Value"))
        InvalidFile("'Category' element is missing attribute 'Value'.");
}

TCategoryImpl::TCategoryImpl(const TCategoryImpl& Other)
{
    MInitialized = true;
    *this = Other;
}

// Copies the parsed fields, not the XML. The copy builds its element from those fields when asked,
// so attributes or children that Initialize does not read are absent from the copy's XML.
TCategoryImpl& TCategoryImpl::operator=(const TCategoryImpl& Other)
{
    // Without this, a self-assignment would reach the reset below and throw away the category's
    // own element.
    if (this == &Other)
        return *this;
    // Reading the source is a lazy parse, not a change of its content.
    const_cast<TCategoryImpl&>(Other).EnsureInitialized();
    MHasNumericValue = Other.MHasNumericValue;
    MNumericValue = Other.MNumericValue;
    MValue = Other.MValue;
    MLabel = Other.MLabel;
    MLabels = Other.MLabels;
    MText = Other.MText;
    MTexts = Other.MTexts;
    MParent = Other.MParent;
    MTransientFlag = Other.MTransientFlag;
    MIsDefaultLanguage = Other.MIsDefaultLanguage;
    MLanguage = Other.MLanguage;
    MUseDefaultLanguageFallback = Other.MUseDefaultLanguageFallback;
    MInitialized = true;
    // The old element describes the former content; with it gone, GetElement builds a new one from
    // the fields just copied.
    MElement.reset();
    return *this;
}

TCategoryImpl::~TCategoryImpl() = default;

// Parses the element into the fields, once per category; the accessors get here through
// EnsureInitialized.
void TCategoryImpl::Initialize()
{
    PALVORO_INVARIANT(!MInitialized, "Already initialized.", "TCategoryImpl::Initialize");
    PALVORO_INVARIANT(MElement!=nullptr, "Invalid parameter.", "TCategoryImpl::Initialize");
    const XML::TElement& element = *MElement;

    // Everything is read into locals first: a category whose reading fails stays unparsed.
    std::string value = TrimValue(AttributeText(element, "Value"));
    double number = 0;
    // A NaN would pass as a number but compares with nothing, which breaks every ordering of
    // categories by value; the text stays a value, just not a numeric one.
    const bool numeric = TypeConversion::TryStringToDouble(value, number) && !std::isnan(number);
    // The limit counts UTF-16 units, not bytes or characters: a character outside the basic plane
    // takes two. Texts, unlike labels, are not cut.
    std::string label = CutToUTF16Units(OptionalAttributeText(element, "Label"), MAX_LABEL_LENGTH);
    std::string text = element.HasElement("Text") ? element.GetElement("Text")->GetText() : std::string();
    std::string parent = TrimValue(OptionalAttributeText(element, "Parent"));

    // The maps settle two things: of several entries with one language the last wins, and the
    // entries come out sorted by language code, which the binary search in InLanguage relies on.
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> texts;
    for (unsigned i = 0; i < element.GetElementCount(); ++i) {
        const XML::TElement& child = *element.GetElement(i);
        if (child.HasName("Label")) {
            if (!child.HasAttribute("Lang"))
                InvalidFile("Label element is missing Lang attribute.");
            labels[AttributeText(child, "Lang")] = CutToUTF16Units(child.GetText(), MAX_LABEL_LENGTH);
        } else if (child.HasName("TextML")) {
            if (!child.HasAttribute("Lang"))
                InvalidFile("TextML element is missing Lang attribute.");
            texts[AttributeText(child, "Lang")] = child.GetText();
        }
    }

    MValue = std::move(value);
    MHasNumericValue = numeric;
    // A value that is no number leaves 0 here, which says nothing by itself; MHasNumericValue
    // tells it from a real 0.
    MNumericValue = numeric ? number : 0;
    MLabel = std::move(label);
    MText = std::move(text);
    MParent = std::move(parent);
    MLabels.assign(labels.begin(), labels.end());
    MTexts.assign(texts.begin(), texts.end());
    // Set last, so that an exception while the lists are copied leaves the category unparsed and
    // the next access reads the element again.
    MInitialized = true;
}

const std::string& TCategoryImpl::GetValue()
{
    EnsureInitialized();
    return MValue;
}

bool TCategoryImpl::HasNumericValue()
{
    EnsureInitialized();
    return MHasNumericValue;
}

double TCategoryImpl::GetNumericValue()
{
    EnsureInitialized();
    // Callers must ask HasNumericValue first; the value of a text category such as "abc" has no
    // number to return.
    PALVORO_INVARIANT(MHasNumericValue, "This is not a numeric category.", "TCategoryImpl::GetNumericValue");
    return MNumericValue;
}

// Picks the default text or the one for MLanguage. With entries for "de" and "fr" and MLanguage
// "es", the search stops at "fr", which does not match, so the result is the default text if the
// fallback is on and empty otherwise.
std::string TCategoryImpl::InLanguage(const std::string& Default, const TByLanguage& ByLanguage) const
{
    if (MIsDefaultLanguage)
        return Default;
    const auto entry = std::lower_bound(ByLanguage.begin(), ByLanguage.end(), MLanguage,
                                        [](const auto& Entry, const std::string& Code) { return Entry.first < Code; });
    // The code must match exactly, case included. An entry that exists but is empty is returned as
    // it is and does not fall back to the default.
    if (entry != ByLanguage.end() && entry->first == MLanguage)
        return entry->second;
    return MUseDefaultLanguageFallback ? Default : std::string();
}

std::string TCategoryImpl::GetLabel()
{
    EnsureInitialized();
    // Line breaks are removed from the answer alone; the stored label keeps them, so BuildElement
    // writes them out again.
    return RemoveLineBreaks(InLanguage(MLabel, MLabels));
}

std::string TCategoryImpl::GetText()
{
    EnsureInitialized();
    return InLanguage(MText, MTexts);
}

const std::string& TCategoryImpl::GetParent()
{
    EnsureInitialized();
    return MParent;
}

// Frees the XML of a category whose fields suffice. Parsing has to come first, because the element
// is the sole source of the fields.
void TCategoryImpl::ForgetElement()
{
    EnsureInitialized();
    MElement.reset();
}

// Returns the element as read or, when it was dropped or this is a copy, one built from the
// fields. The category keeps ownership, so a caller that puts it into another tree must clone it.
XML::TElement* TCategoryImpl::GetElement()
{
    if (!MElement)
        MElement.reset(BuildElement());
    return MElement.get();
}

// Does not parse first: in this code a category without an element comes from ForgetElement or
// from a copy, and both have the fields filled. The caller owns the returned element.
XML::TElement* TCategoryImpl::BuildElement() const
{
    auto element = std::make_unique<XML::TElement>("Category");
    element->AddAttribute("Value", MValue);
    // Empty default fields are left out; reading gives an empty string for a missing one, so
    // nothing is lost.
    if (!MLabel.empty())
        element->AddAttribute("Label", MLabel);
    if (!MText.empty())
        element->AddElement("Text", MText);
    if (!MParent.empty())
        element->AddAttribute("Parent", MParent);
    // Entries by language are written even when empty, because an empty entry hides the default
    // text in InLanguage while a missing one may fall back to it.
    for (const auto& [lang, text] : MTexts)
        element->AddElement("TextML", text)->AddAttribute("Lang", lang);
    for (const auto& [lang, label] : MLabels)
        element->AddElement("Label", label)->AddAttribute("Lang", lang);
    return element.release();
}

// ---------------------------------------------------------------------------------------------
// TGeoMapImpl

TGeoMapImpl::TGeoMapImpl(XML::TElement* Element)
{
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TGeoMapImpl::TGeoMapImpl");
    MElement.reset(Element);
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "GeoMap"),
                      "Expected 'GeoMap' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TGeoMapImpl::TGeoMapImpl");
    if (!Element->HasAttribute("URI"))
        InvalidFile("'GeoMap' element is missing attribute 'URI'.");
}

// Copies the XML and leaves the fields unread; the copy parses its own element at first use.
TGeoMapImpl::TGeoMapImpl(const TGeoMapImpl& Other) : MElement(XML::CloneElement(Other.MElement.get())) {}

TGeoMapImpl& TGeoMapImpl::operator=(const TGeoMapImpl& Other)
{
    if (this != &Other) {
        MElement.reset(XML::CloneElement(Other.MElement.get()));
        // The cached texts belong to the former element, so the next getter must read the new one.
        MInitialized = false;
        MURI.clear();
        MFormat.clear();
        MDescription.clear();
    }
    return *this;
}

TGeoMapImpl::~TGeoMapImpl() = default;

// URI is read without a test because the constructor refused an element lacking it; Format and
// Desc may be missing and then become empty strings.
void TGeoMapImpl::Initialize()
{
    MURI = AttributeText(*MElement, "URI");
    MFormat = OptionalAttributeText(*MElement, "Format");
    MDescription = MElement->HasElement("Desc") ? MElement->GetElement("Desc")->GetText() : std::string();
    MInitialized = true;
}

const std::string& TGeoMapImpl::GetURI()
{
    if (!MInitialized)
        Initialize();
    return MURI;
}

const std::string& TGeoMapImpl::GetFormat()
{
    if (!MInitialized)
        Initialize();
    return MFormat;
}

const std::string& TGeoMapImpl::GetDescription()
{
    if (!MInitialized)
        Initialize();
    return MDescription;
}

// ---------------------------------------------------------------------------------------------
// TCategoryLevelDescriptionsImpl

TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("LevelsDesc"))
{
}

// Takes over Element and reads it at once, so damaged level descriptions are reported while the
// categories are being loaded. Owner is stored and not used yet, which lets the owner pass itself
// during its own construction.
TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner, XML::TElement* Element)
    : MOwner(Owner)
{
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.",
                      "TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl");
    MElement.reset(Element);
    PALVORO_INVARIANT(StringsEqual(Element->GetName(), "LevelsDesc"),
                      "Expected 'LevelsDesc' element, got '" + Element->GetName().GetNarrow() + "' element.",
                      "TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl");
    Read();
}

TCategoryLevelDescriptionsImpl::~TCategoryLevelDescriptionsImpl() = default;

// Fills the tables by level from the LevelDesc children and skips children of other names.
// MElement keeps the whole tree for saving.
void TCategoryLevelDescriptionsImpl::Read()
{
    MLevelLabels.clear();
    MLevelLabelsByLanguage.clear();
    MGeoMaps.clear();
    MLevelElements.clear();
    for (unsigned i = 0; i < MElement->GetElementCount(); ++i) {
        XML::TElement* levelElement = MElement->GetElement(i);
        if (!levelElement->HasName("LevelDesc"))
            continue;
        if (!levelElement->HasAttribute("ID"))
            InvalidFile("'LevelDesc' element is missing attribute 'ID'.");
        // A level that is not a number is damaged content like any other, not a failed
        // conversion for the caller to sort out.
        const std::string idText = AttributeText(*levelElement, "ID");
        std::int32_t level = 0;
        if (!TypeConversion::TryFromString(idText, level))
            InvalidFile("The string '" + idText + "' could not be converted to a integer.");
        // The pointer refers into the tree owned by MElement. When two elements have the same ID,
        // the later one replaces this entry, and replaces the label too if it has one.
        MLevelElements[level] = levelElement;
        if (levelElement->HasAttribute("Label"))
            MLevelLabels[level] = AttributeText(*levelElement, "Label");
        if (levelElement->HasElement("GeoMap")) {
            // Cloned, since the original has to stay in the tree that is written back.
            Palvoro::TGeoMap map(new TGeoMapImpl(XML::CloneElement(levelElement->GetElement("GeoMap"))));
            // The first map read for a level is kept, so of two LevelDesc elements with ID 1 and a
            // map each, the earlier map counts.
            MGeoMaps.try_emplace(level, std::move(map));
        }
        for (unsigned j = 0; j < levelElement->GetElementCount(); ++j) {
            const XML::TElement& child = *levelElement->GetElement(j);
            if (!child.HasName("Label"))
                continue;
            if (!child.HasAttribute("Lang"))
                InvalidFile("Label element is missing Lang attribute.");
            MLevelLabelsByLanguage[level][AttributeText(child, "Lang")] = child.GetText();
        }
    }
}

// Fetches the language state from the owner. Without an owner, the values set before stay in
// force.
void TCategoryLevelDescriptionsImpl::UpdateLanguage()
{
    if (!MOwner)
        return;
    MIsDefaultLanguage = MOwner->IsDefaultLanguage();
    MLanguage = MOwner->GetLanguage();
    MUseDefaultLanguageFallback = MOwner->UseDefaultLanguageFallback();
}

std::string TCategoryLevelDescriptionsImpl::GetLabel(std::int32_t Level)
{
    // Asked anew at each call, so a label follows a change of the study's language without any
    // notification.
    UpdateLanguage();
    const auto defaultLabel = [this, Level] {
        const auto entry = MLevelLabels.find(Level);
        return entry != MLevelLabels.end() ? entry->second : std::string();
    };
    std::string label;
    if (MIsDefaultLanguage) {
        label = defaultLabel();
    } else {
        const auto level = MLevelLabelsByLanguage.find(Level);
        // An entry that exists but is empty counts as found and is not replaced by the default
        // label.
        const bool found = level != MLevelLabelsByLanguage.end() && level->second.count(MLanguage) != 0;
        if (found)
            label = level->second.at(MLanguage);
        else if (MUseDefaultLanguageFallback)
            label = defaultLabel();
    }
    return RemoveLineBreaks(label);
}

bool TCategoryLevelDescriptionsImpl::HasGeoMap(std::int32_t Level) const { return MGeoMaps.count(Level) != 0; }

// The level must have a map; ask HasGeoMap first.
Palvoro::TGeoMap TCategoryLevelDescriptionsImpl::GetGeoMap(std::int32_t Level) const
{
    const auto i = MGeoMaps.find(Level);
    PALVORO_INVARIANT(i!=MGeoMaps.end(),
                      "There doesn't exist a GeoMap at level " + TypeConversion::ToString(Level) + ".",
                      "TCategoryLevelDescriptionsImpl::GetGeoMap");
    return i->second;
}

// Null when no LevelDesc was read, which tells the owner that there is nothing here worth storing,
// although MElement itself exists.
XML::TElement* TCategoryLevelDescriptionsImpl::GetElement() const
{
    return MLevelElements.empty() ? nullptr : MElement.get();
}

// ---------------------------------------------------------------------------------------------
// TCategoriesImpl

TCategoriesImpl::TCategoriesImpl(TCategoryVarImpl* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("Categories"))
{
    // Passing this from a constructor works because the descriptions merely store the pointer and
    // use it when a label is asked for.
    MLevelDescriptions = std::make_unique<Palvoro::TCategoryLevelDescriptions>(new TCategoryLevelDescriptionsImpl(this));
}

// Takes over Element and moves its Category children into objects of their own. KeepElements
// decides whether a category holds on to its XML, to be written back unchanged, or just to its
// parsed fields.
TCategoriesImpl::TCategoriesImpl(TCategoryVarImpl* Owner, XML::TElement* Element, bool KeepElements) : MOwner(Owner)
{
    PALVORO_TRACE("TCategoriesImpl::TCategoriesImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TCategoriesImpl::TCategoriesImpl");
    MElement.reset(Element);
    // The root element comes from a block of the study file, so a wrong name is damage.
    if (!Element->HasName("Categories"))
        InvalidFile("Expected 'Categories' element, got '" + Element->GetName().GetNarrow() + "' element.");
    // All in one pass: taken one by one, every release would move the rest of the element's lists.
    std::vector<Palvoro::TCategory> read;
    for (auto& element : MElement->ReleaseElements("Category"))
        read.push_back(ReadCategory(std::move(element), KeepElements));
    Initialize(std::move(read));
}

// For categories that were read beforehand: Read must be in document order, and Element should no
// longer contain them, because GetElement adds the categories to a clone of what is left.
TCategoriesImpl::TCategoriesImpl(TCategoryVarImpl* Owner, XML::TElement* Element, std::vector<Palvoro::TCategory> Read)
    : MOwner(Owner)
{
    PALVORO_TRACE("TCategoriesImpl::TCategoriesImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TCategoriesImpl::TCategoriesImpl");
    MElement.reset(Element);
    if (!Element->HasName("Categories"))
        InvalidFile("Expected 'Categories' element, got '" + Element->GetName().GetNarrow() + "' element.");
    Initialize(std::move(Read));
}

// The new category takes over the element. Parsing is not put off for long in either case, as
// Initialize asks for the value of each category; KeepElement settles just whether the XML stays
// in memory.
Palvoro::TCategory TCategoriesImpl::ReadCategory(std::unique_ptr<XML::TElement> Element, bool KeepElement)
{
    Palvoro::TCategory category(new TCategoryImpl(Element.release()));
    if (!KeepElement)
        category.GetImpl()->ForgetElement();
    return category;
}

// Returns a new object that the caller owns. In a read-only study the Category children are passed
// to the callback, which parses them and drops their XML, and the list gathered there goes to the
// constructor that expects categories already read.
TCategoriesImpl* ReadCategories(TCategoryVarImpl* Owner, const TStudyImpl& Study, std::int32_t BlockID)
{
    if (!Study.IsReadOnly())
        return new TCategoriesImpl(Owner, Study.ReadXMLBlock(BlockID).release());
    std::vector<Palvoro::TCategory> read;
    const XML::TTakenChildren taken{"Categories", "Category", [&read](std::unique_ptr<XML::TElement> Child) {
                                        read.push_back(TCategoriesImpl::ReadCategory(std::move(Child), false));
                                    }};
    std::unique_ptr<XML::TElement> element = Study.ReadXMLBlock(BlockID, taken);
    return new TCategoriesImpl(Owner, element.release(), std::move(read));
}

TCategoriesImpl::~TCategoriesImpl() = default;

void TCategoriesImpl::Initialize(std::vector<Palvoro::TCategory> Read)
{
    const std::int32_t count = static_cast<std::int32_t>(Read.size());
    // Sized in advance, because the loop below fills it from the end.
    MCategoryList.assign(Read.size(), std::string());

    // Read backwards, so that of several categories with one value the last in document order
    // is the one the index keeps; every position still keeps its own category.
    for (std::int32_t position = count - 1; position >= 0; --position) {
        const std::string& value = Read[static_cast<std::size_t>(position)].GetImpl()->GetValue();
        MCategoryList[static_cast<std::size_t>(position)] = value;
        TCategoryEx entry;
        entry.Position = position;
        // Does nothing when the value is already indexed. For the values "1", "2", "1" the index
        // ends with "1" at position 2 and "2" at position 1, while the list still has three
        // entries.
        MValueMap.try_emplace(value, std::move(entry));
    }
    // Moved after the loop, which still reads from Read, and before the hierarchy is built, which
    // looks the categories up by position.
    MPositionCategories = std::move(Read);

    // Must run before ValidateHierarchy: it refuses unknown parents, so the lookups of parents
    // there find their entries.
    BuildHierarchy();
    ValidateHierarchy();

    // Takes the first LevelsDesc out of the root element. Further ones stay there and are put back
    // by GetElement.
    if (MElement->HasElement("LevelsDesc"))
        MLevelDescriptions = std::make_unique<Palvoro::TCategoryLevelDescriptions>(
            new TCategoryLevelDescriptionsImpl(this, MElement->ReleaseElement("LevelsDesc")));
    else
        MLevelDescriptions =
            std::make_unique<Palvoro::TCategoryLevelDescriptions>(new TCategoryLevelDescriptionsImpl(this));
}

// Sorts the values into root categories and child lists, both in document order. Where a value
// repeats, the parent is that of the category the index keeps.
void TCategoriesImpl::BuildHierarchy()
{
    // The position whose category the index keeps for the value at Position: Position itself
    // when no value repeats, which spares a search by value per category.
    const bool unique = MValueMap.size() == MCategoryList.size();
    // For the values "1", "2", "1", kept(0) is 2, so position 0 takes the parent of the last
    // category with value "1".
    const auto kept = [&](std::size_t Position) {
        return unique ? Position : static_cast<std::size_t>(MValueMap.at(MCategoryList[Position]).Position);
    };
    // Every parent is checked before any child list is filled, so a damaged hierarchy leaves
    // no half-built lists behind.
    for (std::size_t position = 0; position < MCategoryList.size(); ++position) {
        const std::string& parent = MPositionCategories[kept(position)].GetImpl()->GetParent();
        if (!parent.empty() && MValueMap.count(parent) == 0)
            InvalidFile("There is no value=" + parent + ".");
    }
    for (std::size_t position = 0; position < MCategoryList.size(); ++position) {
        const std::string& parent = MPositionCategories[kept(position)].GetImpl()->GetParent();
        // Runs once per list position, so a value that occurs twice is also entered twice, among
        // the roots or under its parent.
        if (parent.empty())
            MRootCategories.push_back(MCategoryList[position]);
        else
            MValueMap.at(parent).Children.push_back(MCategoryList[position]);
    }
}

// Refuses a hierarchy in which a category is its own ancestor, and stores the level of each
// indexed value. Parents become positions first, so that the walk works on numbers instead of
// texts.
void TCategoriesImpl::ValidateHierarchy()
{
    // The nodes are the positions the index keeps; every list position walks from its value's.
    const std::size_t count = MPositionCategories.size();
    const bool unique = MValueMap.size() == MCategoryList.size();
    // -1 marks a category without a parent. For A, B below A and C below B, the entries are -1, 0
    // and 1.
    std::vector<std::int32_t> parents(count, -1);
    std::vector<std::int32_t> starts;
    starts.reserve(count);
    for (std::size_t index = 0; index < MCategoryList.size(); ++index) {
        const std::int32_t position =
            unique ? static_cast<std::int32_t>(index) : MValueMap.at(MCategoryList[index]).Position;
        starts.push_back(position);
        const std::string& parent = MPositionCategories[static_cast<std::size_t>(position)].GetImpl()->GetParent();
        if (!parent.empty())
            parents[static_cast<std::size_t>(position)] = MValueMap.at(parent).Position;
    }
    std::vector<std::int32_t> levels;
    const std::int32_t cycle = Utils::WalkBranches(parents, starts, levels);
    // A negative result means that no branch runs in a circle; otherwise it is a position, used
    // here to name the value concerned.
    if (cycle >= 0)
        InvalidFile("Value='" + MCategoryList[static_cast<std::size_t>(cycle)] +
                    "' appeared more than once in the same branch. Cycle in the hierarchy.");
    // Levels are computed per position but kept per value, so the level comes from the position
    // that the index holds.
    for (auto& entry : MValueMap)
        entry.second.Level = levels[static_cast<std::size_t>(entry.second.Position)];
}

// The indexed values were trimmed on reading, so the argument is trimmed too: " 12 " finds "12".
bool TCategoriesImpl::Contains(const std::string& Value) const { return MValueMap.count(TrimValue(Value)) != 0; }

// Expects a value that is already trimmed; a missing one breaks the invariant, reported under the
// name in Function.
const TCategoriesImpl::TCategoryEx& TCategoriesImpl::Find(const std::string& TrimmedValue, const char* Function) const
{
    const auto entry = MValueMap.find(TrimmedValue);
    PALVORO_INVARIANT(entry!=MValueMap.end(), "There is no value=" + TrimmedValue + ".", Function);
    return entry->second;
}

// Returns a reference to the category held in the list, not a copy. Handing the same category out
// again after a change of language therefore also changes what an earlier reference answers.
const Palvoro::TCategory& TCategoriesImpl::HandOut(const TCategoryEx& Entry) const
{
    // The language state is renewed at every hand-out, so labels answer in the language in
    // force at the time of the lookup.
    TCategoryImpl& category = *MPositionCategories[static_cast<std::size_t>(Entry.Position)].GetImpl();
    category.MIsDefaultLanguage = IsDefaultLanguage();
    category.MLanguage = GetLanguage();
    category.MUseDefaultLanguageFallback = UseDefaultLanguageFallback();
    return MPositionCategories[static_cast<std::size_t>(Entry.Position)];
}

// Index is a position in the document, but the category comes by its value: with "1", "2", "1",
// index 0 gives the category at position 2.
const Palvoro::TCategory& TCategoriesImpl::Get(std::int32_t Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<(int)MCategoryList.size(),
                      "Index(" + TypeConversion::ToString(Index) + ") out of bounds.", "TCategoriesImpl::Get");
    return HandOut(Find(MCategoryList[static_cast<std::size_t>(Index)], "TCategoriesImpl::Get"));
}

const Palvoro::TCategory& TCategoriesImpl::Get(const std::string& Value) const
{
    return HandOut(Find(TrimValue(Value), "TCategoriesImpl::Get"));
}

std::int32_t TCategoriesImpl::ChildCount(const std::string& Value) const
{
    return static_cast<std::int32_t>(Find(TrimValue(Value), "TCategoriesImpl::ChildCount").Children.size());
}

// Index counts the children of Value in document order, from 0 to ChildCount - 1.
const Palvoro::TCategory& TCategoriesImpl::GetChild(const std::string& Value, std::int32_t Index) const
{
    const TCategoryEx& entry = Find(TrimValue(Value), "TCategoriesImpl::GetChild");
    PALVORO_INVARIANT(Index>=0&&Index<(int)entry.Children.size(),
                      "Index(" + TypeConversion::ToString(Index) + ") out of bounds.", "TCategoriesImpl::GetChild");
    // Child lists hold values as they stand in the index, so no trimming is needed.
    return HandOut(Find(entry.Children[static_cast<std::size_t>(Index)], "TCategoriesImpl::Get"));
}

std::int32_t TCategoriesImpl::GetLevel(const std::string& Value) const
{
    return Find(TrimValue(Value), "TCategoriesImpl::Get").Level;
}

// Builds the XML to be stored, or returns null when there is nothing to store. The result stays
// owned by this object.
XML::TElement* TCategoriesImpl::GetElement()
{
    // Built once and reused, so later calls do not see changes made to the categories afterwards.
    if (MBuiltElement)
        return MBuiltElement.get();
    // Working on a clone leaves MElement as it was read, less the parts taken out of it; its
    // attributes and other children are carried over this way.
    std::unique_ptr<XML::TElement> built(XML::CloneElement(MElement.get()));
    const TCategoryLevelDescriptionsImpl& levelDescriptions = *MLevelDescriptions->GetImpl();
    const XML::TElement* levels = levelDescriptions.GetElement();
    // Level descriptions alone are worth storing too: the map of the whole variable (level -1)
    // makes it geographical even without any category.
    if (built->GetAttributeCount() == 0 && built->GetContentCount() == 0 && MCategoryList.empty() && !levels)
        return nullptr;
    // A further "LevelsDesc" is kept, but behind the one in use: the reader takes the first, so
    // a save must not put another one ahead of it.
    std::vector<std::unique_ptr<XML::TElement>> furtherLevels;
    // Taken out of the clone so that they can follow the one in use. If LevelsDesc A and B were
    // read, B is still in the root element here, and the result holds the categories, then A, then
    // B.
    while (built->HasElement("LevelsDesc"))
        furtherLevels.emplace_back(built->ReleaseElement("LevelsDesc"));
    // A first LevelsDesc without any LevelDesc gives null above. It is still written when others
    // follow, because the next reading would otherwise take one of those in its place.
    if (!levels && !furtherLevels.empty())
        levels = levelDescriptions.GetReadElement();
    // Each position writes the element it was read from, so several categories with one value
    // come back as they were, not as copies of the last one.
    for (Palvoro::TCategory& category : MPositionCategories)
        built->AddElement(XML::CloneElement(category.GetImpl()->GetElement()));
    if (levels)
        built->AddElement(XML::CloneElement(levels));
    for (auto& further : furtherLevels)
        built->AddElement(further.release());
    // Stored when complete, so an exception on the way leaves no partial element for the next
    // call.
    MBuiltElement = std::move(built);
    return MBuiltElement.get();
}

// The owner decides if there is one. Without it, an empty active language counts as the default,
// and the codes are compared regardless of case, so "EN" equals "en".
bool TCategoriesImpl::IsDefaultLanguage() const
{
    if (MOwner)
        return MOwner->IsDefaultLanguage();
    return MActiveLang.empty() || ToUpper(MActiveLang) == ToUpper(MDefaultLang);
}

std::string TCategoriesImpl::GetLanguage() const { return MOwner ? MOwner->GetLanguage() : MActiveLang; }

bool TCategoriesImpl::UseDefaultLanguageFallback() const
{
    return MOwner ? MOwner->UseDefaultLanguageFallback() : MUseDefaults;
}

// Counts list positions whose category is numeric and satisfies Predicate.
std::int32_t CountNumericCategories(const Palvoro::TCategories& Categories,
                                    const std::function<bool(double)>& Predicate)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < Categories.Count(); ++i) {
        const Palvoro::TCategory& category = Categories.Get(i);
        // The order matters: GetNumericValue may not be called for a text category. NaN does not
        // reach Predicate either, since reading treats it as text.
        if (category.HasNumericValue() && Predicate(category.GetNumericValue()))
            ++count;
    }
    return count;
}

} // namespace PalvoroImpl
