/*
 * Keeps value categories as an ordered, hierarchical list, along with level descriptions and geo
 * maps, and converts them from XML and back. A category read from a file holds its element until a
 * field changes, so an unchanged one can be written as it was read. The list's store has the order
 * in List and the categories with their child values in Map; copies of a list may share a store
 * until Detach separates them. A change first passes BeforeChange, which may refuse it, and ends
 * in Changed, which drops the built element and tells the owner and the handle.
 */
#include "jovstat/impl/CategoriesImpl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <sstream>

#include "core/BranchWalk.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "xml/Attribute.h"
#include "xml/CompressedXML.h"
#include "xml/StreamableNode.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

using TypeConversion::ToString;

namespace JovstatImpl {

namespace {

std::string ExpectedMessage(const std::string& Expected, const XML::TElement& Element)
{
    return "Expected '" + Expected + "' element, got '" + XML::NameOf(&Element) + "' element.";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCategoryImpl

void TCategoryImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::ECategoryError(PALVORO_EXCEPTION_INFO(Message, "TCategoryImpl::InvalidOp"));
}

// The number is derived from the text: "12" gives a category that is numeric as well, "abc" one
// that has no number.
TCategoryImpl::TCategoryImpl(const std::string& Value) : MInitialized(true), MValue(Value)
{
    if (Value.empty())
        InvalidOp("Value can not be empty.");
    UpdateNumericValue();
}

TCategoryImpl::TCategoryImpl(double Value, const std::string& Label)
    : MInitialized(true), MHasNumericValue(true), MNumericValue(Value), MLabel(Label)
{
    // DBL_MAX stands for the system-missing value, which can't be a category.
    if (Value == DBL_MAX)
        InvalidOp("Value can not be SYSMISS.");
    // Here the text is derived from the number, the reverse of the string constructor.
    // MNumericValue keeps the number as given and is not parsed back from the text.
    MValue = TypeConversion::DoubleToString(Value);
}

// Takes the element over after checking its name and its Value attribute, but reads no field yet:
// Initialize does that on the first access.
TCategoryImpl::TCategoryImpl(std::unique_ptr<XML::TElement> Element)
{
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "Category")
        InvalidOp(ExpectedMessage("Category", *Element));
    if (!Element->HasAttribute("Value"))
        InvalidOp("'Category' element is missing attribute 'Value'.");
    MElement = std::move(Element);
}

TCategoryImpl::TCategoryImpl(const TCategoryImpl& Other) : MInitialized(true)
{
    *this = Other;
}

// Copies the fields, the transient flag included, and gives up this category's own element, so the
// copy is later written from its fields. Content of the source's element that has no field here
// does not come along.
TCategoryImpl& TCategoryImpl::operator=(const TCategoryImpl& Other)
{
    if (this == &Other)
        return *this;
    // Reading the source is its lazy parse, not a change of its content.
    const_cast<TCategoryImpl&>(Other).EnsureInitialized();
    MHasNumericValue = Other.MHasNumericValue;
    MNumericValue = Other.MNumericValue;
    MValue = Other.MValue;
    MLabel = Other.MLabel;
    MText = Other.MText;
    MParent = Other.MParent;
    MTransientFlag = Other.MTransientFlag;
    MInitialized = true;
    DropElement();
    return *this;
}

TCategoryImpl::~TCategoryImpl() = default;

void TCategoryImpl::UpdateNumericValue()
{
    // NaN compares with nothing and infinities are no category values: neither is a number here.
    MHasNumericValue = TypeConversion::TryStringToDouble(MValue, MNumericValue) && std::isfinite(MNumericValue);
}

// Fills the fields from the element, which stays in place so that an unchanged category can still
// be written from it. A category without an element must already be initialized; the asserts hold
// that rule. A missing Text child gives an empty text.
void TCategoryImpl::Initialize()
{
    PALVORO_ASSERT(!MInitialized);
    PALVORO_ASSERT(MElement != nullptr);
    MValue = XML::AttributeOf(MElement.get(), "Value");
    UpdateNumericValue();
    MLabel = XML::AttributeOf(MElement.get(), "Label");
    MText = MElement->HasElement("Text") ? std::string(MElement->GetElement("Text")->GetText()) : std::string();
    MParent = XML::AttributeOf(MElement.get(), "Parent");
    MInitialized = true;
}

// The setters call this after EnsureInitialized. Dropped any earlier, an element not yet parsed
// would take its fields with it; kept after a change, it would be written with the old values.
void TCategoryImpl::DropElement() { MElement.reset(); }

void TCategoryImpl::SetLabel(const std::string& Label)
{
    EnsureInitialized();
    // The limit counts UTF-16 units, not bytes or characters: a two-byte UTF-8 letter counts as
    // one, a character outside the basic plane as two. The label is refused, not shortened, when
    // the cut would remove something.
    if (Unicode::CutToUTF16Units(Label, MAX_LABEL_LENGTH).size() != Label.size())
        InvalidOp("Label longer than 255 characters.");
    MLabel = Label;
    DropElement();
}

void TCategoryImpl::SetText(const std::string& Text)
{
    EnsureInitialized();
    MText = Text;
    DropElement();
}

void TCategoryImpl::SetParent(const std::string& Parent)
{
    EnsureInitialized();
    MParent = Parent;
    DropElement();
}

const std::string& TCategoryImpl::GetValue()
{
    EnsureInitialized();
    return MValue;
}

const std::string& TCategoryImpl::GetLabel()
{
    EnsureInitialized();
    return MLabel;
}

const std::string& TCategoryImpl::GetText()
{
    EnsureInitialized();
    return MText;
}

const std::string& TCategoryImpl::GetParent()
{
    EnsureInitialized();
    return MParent;
}

bool TCategoryImpl::HasNumericValue()
{
    EnsureInitialized();
    return MHasNumericValue;
}

// Throws for a category whose value is not a finite number, so callers with mixed lists ask
// HasNumericValue first.
double TCategoryImpl::GetNumericValue()
{
    EnsureInitialized();
    if (!MHasNumericValue)
        InvalidOp("This is not a numeric category.");
    return MNumericValue;
}

// Compares the stored fields and leaves the transient flag out, which is why Set in the list
// carries that flag over separately when two categories are equal. The number needs no comparison
// of its own beside the value's text.
bool TCategoryImpl::Equals(TCategoryImpl& Other)
{
    EnsureInitialized();
    Other.EnsureInitialized();
    return MValue == Other.MValue && MLabel == Other.MLabel && MText == Other.MText && MParent == Other.MParent;
}

// Empty optional fields are left out of the element. The order Value, Label, Parent must stay the
// same as in WriteElement, which writes these attributes by hand and has to give the same text.
std::unique_ptr<XML::TElement> TCategoryImpl::NewElement() const
{
    auto element = std::make_unique<XML::TElement>("Category");
    element->AddAttribute("Value", MValue);
    if (!MLabel.empty())
        element->AddAttribute("Label", MLabel);
    if (!MParent.empty())
        element->AddAttribute("Parent", MParent);
    if (!MText.empty())
        element->AddElement("Text", MText);
    return element;
}

// A missing element means that the fields are already filled, so one can be built from them
// without a parse. The category keeps ownership, and the next setter call or assignment destroys
// the element behind the returned pointer.
XML::TElement* TCategoryImpl::GetElement()
{
    if (!MElement)
        MElement = NewElement();
    return MElement.get();
}

void TCategoryImpl::WriteElement(std::ostream& Stream)
{
    // The element read from the file goes first: it may hold content that has no field here, and
    // that content is written back with it.
    if (MElement) {
        MElement->Write(Stream, std::string(), true, true);
        return;
    }
    // Without a text the element is its attributes alone: written from the fields, the very
    // text NewElement's element writes, with no element built for each of a long list.
    if (!MText.empty()) {
        NewElement()->Write(Stream, std::string(), true, true);
        return;
    }
    Stream << "<Category";
    XML::WriteAttribute(Stream, "Value", MValue);
    if (!MLabel.empty())
        XML::WriteAttribute(Stream, "Label", MLabel);
    if (!MParent.empty())
        XML::WriteAttribute(Stream, "Parent", MParent);
    Stream << "/>";
}

// ---------------------------------------------------------------------------------------------
// TGeoMapImpl

void TGeoMapImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EGeoMapError(PALVORO_EXCEPTION_INFO(Message, "TGeoMapImpl::InvalidOp"));
}

// The element is the storage of a geo map: setters and getters work on it directly, with no fields
// beside it. The constructors therefore leave it non-null or throw.
TGeoMapImpl::TGeoMapImpl(const std::string& URI)
{
    if (URI.empty())
        InvalidOp("URI can not be empty.");
    MElement = std::make_unique<XML::TElement>("GeoMap");
    MElement->AddAttribute("URI", URI);
}

TGeoMapImpl::TGeoMapImpl(std::unique_ptr<XML::TElement> Element)
{
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "GeoMap")
        InvalidOp(ExpectedMessage("GeoMap", *Element));
    if (!Element->HasAttribute("URI"))
        InvalidOp("'GeoMap' element is missing attribute 'URI'.");
    MElement = std::move(Element);
}

// The tree is cloned, so later changes to one map do not show in the other.
TGeoMapImpl::TGeoMapImpl(const TGeoMapImpl& Other) : MElement(XML::Clone(Other.MElement.get())) {}

TGeoMapImpl& TGeoMapImpl::operator=(const TGeoMapImpl& Other)
{
    if (this != &Other)
        MElement = XML::Clone(Other.MElement.get());
    return *this;
}

TGeoMapImpl::~TGeoMapImpl() = default;

void TGeoMapImpl::SetFormat(const std::string& Format)
{
    XML::UpdateAttribute(MElement.get(), "Format", Format);
}

// An empty description means no Desc child: an existing one is removed and none is created.
// Otherwise the existing child gets the new text, so there is no second Desc beside it.
void TGeoMapImpl::SetDescription(const std::string& Description)
{
    if (MElement->HasElement("Desc")) {
        XML::TElement* desc = MElement->GetElement("Desc");
        if (Description.empty())
            MElement->RemoveElement(desc);
        else
            desc->SetText(Description);
    } else if (!Description.empty()) {
        MElement->AddElement("Desc", Description);
    }
}

std::string TGeoMapImpl::GetURI() const { return XML::AttributeOf(MElement.get(), "URI"); }

std::string TGeoMapImpl::GetFormat() const { return XML::AttributeOf(MElement.get(), "Format"); }

std::string TGeoMapImpl::GetDescription() const
{
    return MElement->HasElement("Desc") ? std::string(MElement->GetElement("Desc")->GetText()) : std::string();
}

// ---------------------------------------------------------------------------------------------
// TCategoryLevelDescriptionsImpl

void TCategoryLevelDescriptionsImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::ECategoriesError(PALVORO_EXCEPTION_INFO(Message, "TCategoryLevelDescriptionsImpl::InvalidOp"));
}

TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("LevelsDesc"))
{
}

TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner,
                                                               std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner)
{
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "LevelsDesc")
        InvalidOp(ExpectedMessage("LevelsDesc", *Element));
    MElement = std::move(Element);
    Load();
}

// Load has to run on the clone: the pointers in the source's MLevelElements lead into the source's
// tree and would be of no use here.
TCategoryLevelDescriptionsImpl::TCategoryLevelDescriptionsImpl(TCategoriesImpl* Owner,
                                                               const TCategoryLevelDescriptionsImpl& Source)
    : MOwner(Owner), MElement(XML::Clone(Source.MElement.get()))
{
    Load();
}

TCategoryLevelDescriptionsImpl::~TCategoryLevelDescriptionsImpl() = default;

// Rebuilds the three lookups from MElement. MLevelElements holds plain pointers to children that
// MElement owns, so an entry must go whenever its child is removed. Children with another name are
// passed over but stay in the element. A child with ID 2, a label and no GeoMap gives an entry in
// MLabels and MLevelElements for 2 and none in MGeoMaps.
void TCategoryLevelDescriptionsImpl::Load()
{
    MLabels.clear();
    MGeoMaps.clear();
    MLevelElements.clear();
    for (unsigned index = 0; index < MElement->GetElementCount(); ++index) {
        XML::TElement* child = MElement->GetElement(index);
        if (XML::NameOf(child) != "LevelDesc")
            continue;
        if (!child->HasAttribute("ID"))
            InvalidOp("'LevelDesc' element is missing attribute 'ID'.");
        const std::string id = XML::AttributeOf(child, "ID");
        std::int32_t level = 0;
        // An ID that is no integer is reported as a damaged file, not as a wrong call.
        if (!TypeConversion::TryFromString<std::int32_t>(id, level))
            InvalidFile("The string \"" + id + "\" couldn't be converted to a variable of type int.");
        // The writer fills one element per level: a twin would come back stale after a save.
        if (!MLevelElements.emplace(level, child).second)
            InvalidFile("More than one 'LevelDesc' element has the ID " + ToString(level) + ".");
        if (child->HasAttribute("Label"))
            MLabels[level] = XML::AttributeOf(child, "Label");
        if (child->HasElement("GeoMap"))
            MGeoMaps.emplace(level, Jovstat::TGeoMap(new TGeoMapImpl(XML::Clone(child->GetElement("GeoMap")))));
    }
}

// Finds the level's element or adds one that has just the ID. The new pointer must go into
// MLevelElements at once, or the next call for this level would add a second element with the same
// ID, which Load refuses.
XML::TElement* TCategoryLevelDescriptionsImpl::LevelElement(std::int32_t Level)
{
    auto found = MLevelElements.find(Level);
    if (found != MLevelElements.end())
        return found->second;
    XML::TElement* element = MElement->AddElement("LevelDesc");
    element->AddAttribute("ID", ToString<std::int32_t>(Level));
    MLevelElements.emplace(Level, element);
    return element;
}

std::string TCategoryLevelDescriptionsImpl::GetLabel(std::int32_t Level) const
{
    const auto found = MLabels.find(Level);
    return found == MLabels.end() ? std::string() : found->second;
}

// Keeps MLabels and the element in step. An empty label removes the entry, and the level's element
// too when nothing else is left in it.
void TCategoryLevelDescriptionsImpl::SetLabel(std::int32_t Level, const std::string& Label)
{
    // An unchanged label returns before BeforeChange, so it neither fails on a list that can't be
    // modified nor marks anything as changed. Clearing a label that isn't there ends here too, as
    // GetLabel gives an empty string for it.
    if (Label == GetLabel(Level))
        return;
    if (MOwner)
        MOwner->BeforeChange();
    if (Label.empty()) {
        MLabels.erase(Level);
        const auto found = MLevelElements.find(Level);
        if (found != MLevelElements.end()) {
            XML::TElement* element = found->second;
            if (element->HasAttribute("Label"))
                element->RemoveAttribute("Label");
            // Fewer than two attributes means that just the ID is left. An element that still has
            // a GeoMap has content and stays, so clearing the label does not lose the map.
            if (element->GetAttributeCount() < 2 && element->GetContentCount() == 0) {
                MElement->RemoveElement(element);
                MLevelElements.erase(found);
            }
        }
    } else {
        MLabels[Level] = Label;
        XML::UpdateAttribute(LevelElement(Level), "Label", Label);
    }
    NotifyOwner();
}

// Stores the map twice: as an object for GetGeoMap and as a cloned element for writing. Both have
// to change together.
void TCategoryLevelDescriptionsImpl::SetGeoMap(std::int32_t Level, const Jovstat::TGeoMap& Map)
{
    if (MOwner)
        MOwner->BeforeChange();
    const auto found = MGeoMaps.find(Level);
    if (found == MGeoMaps.end())
        MGeoMaps.emplace(Level, Map);
    else
        found->second = Map;
    XML::TElement* element = LevelElement(Level);
    // The old map's element goes first, otherwise the level would have two GeoMap children.
    if (element->HasElement("GeoMap"))
        element->RemoveElement(element->GetElement("GeoMap"));
    element->AddElement(XML::Clone(&Map.GetImpl().GetElement()).release());
    NotifyOwner();
}

Jovstat::TGeoMap TCategoryLevelDescriptionsImpl::GetGeoMap(std::int32_t Level) const
{
    const auto found = MGeoMaps.find(Level);
    if (found == MGeoMaps.end())
        InvalidOp("There doesn't exist a GeoMap at level " + ToString<std::int32_t>(Level) + ".");
    return found->second;
}

// Taken from the elements, not from MLabels, so a level that has a map but no label is listed as
// well.
std::vector<std::int32_t> TCategoryLevelDescriptionsImpl::GetLevels() const
{
    std::vector<std::int32_t> levels;
    for (const auto& entry : MLevelElements)
        levels.push_back(entry.first);
    return levels;
}

// Null when no level is described, so that the list writes no empty LevelsDesc element.
const XML::TElement* TCategoryLevelDescriptionsImpl::GetElement() const
{
    return MLevelElements.empty() ? nullptr : MElement.get();
}

// The owner's built element contains a clone of this one. Without the call, GetElement of the list
// would go on giving the old descriptions.
void TCategoryLevelDescriptionsImpl::NotifyOwner()
{
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// TCategoriesImpl

void TCategoriesImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::ECategoriesError(PALVORO_EXCEPTION_INFO(Message, "TCategoriesImpl::InvalidOp"));
}

// Owner may be null: such a list can be changed without a check and has no owner to notify. The
// level descriptions get this list as their owner, so their changes pass through BeforeChange and
// Changed here.
TCategoriesImpl::TCategoriesImpl(ACategoriesOwner* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("Categories")),
      MLevelDescriptions(std::make_unique<Jovstat::TCategoryLevelDescriptions>(new TCategoryLevelDescriptionsImpl(this)))
{
}

TCategoriesImpl::TCategoriesImpl(ACategoriesOwner* Owner, std::unique_ptr<XML::TElement> Element, bool KeepElements)
    : MOwner(Owner)
{
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "Categories")
        InvalidOp(ExpectedMessage("Categories", *Element));
    MElement = std::move(Element);
    // All in one pass: taken one by one, every release would move the rest of the element's lists.
    std::vector<std::unique_ptr<Jovstat::TCategory>> read;
    for (auto& element : MElement->ReleaseElements("Category"))
        read.push_back(ReadCategory(std::move(element), KeepElements));
    Read(std::move(read));
}

// For categories already taken out of the element while it was parsed; Element is what remains
// around them, such as the level descriptions.
TCategoriesImpl::TCategoriesImpl(ACategoriesOwner* Owner, std::unique_ptr<XML::TElement> Element,
                                 std::vector<std::unique_ptr<Jovstat::TCategory>> Read)
    : MOwner(Owner)
{
    if (!Element)
        InvalidOp("Element==NULL");
    if (XML::NameOf(Element.get()) != "Categories")
        InvalidOp(ExpectedMessage("Categories", *Element));
    MElement = std::move(Element);
    this->Read(std::move(Read));
}

std::unique_ptr<Jovstat::TCategory> TCategoriesImpl::ReadCategory(std::unique_ptr<XML::TElement> Element,
                                                                  bool KeepElement)
{
    auto category = std::make_unique<Jovstat::TCategory>(new TCategoryImpl(std::move(Element)));
    // GetValue is called for its parse, not its result: the fields must be filled before
    // ForgetElement lets the element go.
    category->GetImpl().GetValue();
    if (!KeepElement)
        category->GetImpl().ForgetElement();
    return category;
}

TCategoriesImpl::TCategoriesImpl(ACategoriesOwner* Owner, const TCategoriesImpl& Other) : MOwner(Owner)
{
    CopyFrom(Other);
}

TCategoriesImpl::~TCategoriesImpl() = default;

// Fills a store in two passes: first the categories in their order, then the child lists, since a
// parent may stand behind its child in the list. A throw can leave the store half filled, so
// callers pass one that is discarded on failure. FromFile chooses the error for a repeated value:
// a damaged file or a wrong call.
void TCategoriesImpl::Fill(TStore& Store, std::vector<std::unique_ptr<Jovstat::TCategory>> Categories, bool FromFile)
{
    std::vector<std::unique_ptr<Jovstat::TCategory>> read = std::move(Categories);
    Store.List.reserve(read.size());
    // The entry of every position, so that the hierarchy below needs no search by value.
    std::vector<TCategoryEx*> entries;
    entries.reserve(read.size());
    for (auto category = read.begin(); category != read.end(); ++category) {
        const std::string& value = (*category)->GetImpl().GetValue();
        // A repeated value breaks the list's invariants: the file is damaged.
        const auto [entry, added] = Store.Map.try_emplace(value);
        if (!added) {
            if (FromFile)
                InvalidFile("Value='" + value + "' appeared more than once in the 'Categories' element.");
            InvalidOp("A category with value='" + value + "' already exist.");
        }
        Store.List.push_back(value);
        // One category with an element is enough to set the flag for the whole store, and CopyFrom
        // then copies the store instead of sharing it.
        Store.HoldsReadElements = Store.HoldsReadElements || (*category)->GetImpl().HoldsElement();
        entry->second.Category = std::move(*category);
        entries.push_back(&entry->second);
    }

    // Every parent is checked before any child list is filled, so a damaged hierarchy leaves no
    // half-built lists behind. The positions by value are made only when some category has a
    // parent.
    std::map<std::string, std::int32_t> positions;
    // The parent's position for each category, -1 for one at the top level.
    std::vector<std::int32_t> parents(Store.List.size(), -1);
    for (std::size_t position = 0; position < Store.List.size(); ++position) {
        const std::string& parent = entries[position]->Category->GetImpl().GetParent();
        if (parent.empty())
            continue;
        if (positions.empty())
            for (std::size_t at = 0; at < Store.List.size(); ++at)
                positions.emplace(Store.List[at], static_cast<std::int32_t>(at));
        const auto found = positions.find(parent);
        if (found == positions.end())
            InvalidOp("There is no value=" + parent + ".");
        parents[position] = found->second;
    }
    // One walk over all branches, linear whatever the depth.
    std::vector<std::int32_t> levels;
    // Gives the position of a category on a cycle, or a negative number when there is none. The
    // levels are not used here.
    const std::int32_t cycle = Utils::WalkBranches(parents, {}, levels);
    if (cycle >= 0)
        InvalidOp("Value='" + Store.List[static_cast<std::size_t>(cycle)] +
                  "' appeared more than once in the same branch. Cycle in the hierarchy.");
    // Child lists come out in list order. With the values A, B, C, where B and C name A as parent,
    // parents is -1, 0, 0 and A's Children become B, C.
    for (std::size_t position = 0; position < Store.List.size(); ++position)
        if (parents[position] >= 0)
            entries[static_cast<std::size_t>(parents[position])]->Children.push_back(Store.List[position]);
}

// Shared end of the two reading constructors; MElement must be set by then. The LevelsDesc child
// is moved out of MElement, since GetElement adds the descriptions again from their own element.
void TCategoriesImpl::Read(std::vector<std::unique_ptr<Jovstat::TCategory>> Read)
{
    Fill(*MStore, std::move(Read), true);

    if (MElement->HasElement("LevelsDesc"))
        MLevelDescriptions = std::make_unique<Jovstat::TCategoryLevelDescriptions>(new TCategoryLevelDescriptionsImpl(
            this, std::unique_ptr<XML::TElement>(MElement->ReleaseElement("LevelsDesc"))));
    else
        MLevelDescriptions = std::make_unique<Jovstat::TCategoryLevelDescriptions>(new TCategoryLevelDescriptionsImpl(this));
    // What is left in MElement now counts as kept content: GetBlock takes the path through a whole
    // element when there is some.
    XML::RemoveBlankText(MElement.get());
}

// HoldsReadElements is deliberately not taken over: the copies have no element, so this store can
// be shared.
TCategoriesImpl::TStore::TStore(const TStore& Other) : List(Other.List)
{
    // Copies of the categories: fields alone, no element.
    for (const auto& entry : Other.Map) {
        TCategoryEx& copy = Map[entry.first];
        copy.Category = std::make_unique<Jovstat::TCategory>(*entry.second.Category);
        copy.Children = entry.second.Children;
    }
}

// Must run before a change to the store. Other lists may hold the same one, and a change made in
// place would show in them too. With a single holder nothing is copied.
void TCategoriesImpl::Detach()
{
    if (MStore.use_count() > 1)
        MStore = std::make_shared<TStore>(*MStore);
}

// Takes over the content without a check or a notice, which Assign adds around it. The level
// descriptions are copied in either case, because they point back to their owning list.
void TCategoriesImpl::CopyFrom(const TCategoriesImpl& Other)
{
    auto element = XML::Clone(Other.MElement.get());
    // A store with elements from a file is copied into fields alone; otherwise both lists share it
    // until one of them calls Detach.
    std::shared_ptr<TStore> store =
        Other.MStore->HoldsReadElements ? std::make_shared<TStore>(*Other.MStore) : Other.MStore;
    auto levels = std::make_unique<Jovstat::TCategoryLevelDescriptions>(
        new TCategoryLevelDescriptionsImpl(this, Other.MLevelDescriptions->GetImpl()));
    // The parts that can fail are built above, so a throw there leaves this list as it was.
    MElement = std::move(element);
    MStore = std::move(store);
    MLevelDescriptions = std::move(levels);
    MBuiltElement.reset();
}

void TCategoriesImpl::Assign(const TCategoriesImpl& Other)
{
    if (this == &Other)
        return;
    BeforeChange();
    CopyFrom(Other);
    Changed();
}

// Replaces the categories and leaves the level descriptions alone. A repeated value, an unknown
// parent or a cycle throws.
void TCategoriesImpl::Assign(const std::vector<Jovstat::TCategory>& Categories)
{
    BeforeChange();
    std::vector<std::unique_ptr<Jovstat::TCategory>> copies;
    copies.reserve(Categories.size());
    for (const Jovstat::TCategory& category : Categories)
        copies.push_back(std::make_unique<Jovstat::TCategory>(category));
    // Filled aside: a failure leaves the list as it was.
    auto store = std::make_shared<TStore>();
    Fill(*store, std::move(copies), false);
    MStore = std::move(store);
    Changed();
}

// Comes before a change to the list's content, so that a refusal by the owner, thrown as an
// exception, leaves that content untouched.
void TCategoriesImpl::BeforeChange()
{
    if (MOwner)
        MOwner->CheckCategoriesModifiable();
}

// Called once the change is complete. The built element goes first, so that an owner or handler
// that asks for the element gets the new state.
void TCategoriesImpl::Changed()
{
    MBuiltElement.reset();
    if (MOwner)
        MOwner->CategoriesChanged();
    if (MHandle)
        MHandle->OnChanged.OnChanged(*MHandle);
}

const TCategoriesImpl::TCategoryEx& TCategoriesImpl::Find(const std::string& Value) const
{
    const auto found = MStore->Map.find(Value);
    if (found == MStore->Map.end())
        InvalidOp("There is no value=" + Value + ".");
    return found->second;
}

// A linear search that gives the list's size for an unknown value. Callers use the result as an
// index or iterator offset without a check, so the value must be in the list.
std::int32_t TCategoriesImpl::PositionOf(const std::string& Value) const
{
    return static_cast<std::int32_t>(std::find(MStore->List.begin(), MStore->List.end(), Value) - MStore->List.begin());
}

// Walks from Value up through its parents until an empty parent and throws when a value comes up
// twice. ParentOf supplies the parents as they will be after the planned change, so the check can
// run before anything is modified. A category that names itself as parent fails at the first step,
// since Value is in the set from the start.
template <typename F>
void TCategoriesImpl::ValidateNode(const std::string& Value, const std::string& Parent, F&& ParentOf) const
{
    std::set<std::string> visited{Value};
    std::string next = Parent;
    while (!next.empty()) {
        if (!visited.insert(next).second)
            InvalidOp("Value='" + next + "' appeared more than once in the same branch. Cycle in the hierarchy.");
        next = ParentOf(next);
    }
}

// Removes a category without a check or a notice; callers detach the store first and call Changed
// after. Its children are kept: they lose their parent and move to the end of the list in their
// order. With the list 1, 2, 3 and 2 a child of 1, erasing 1 leaves 3, 2. Value must not refer to
// the string in List, which goes before the last use of Value.
void TCategoriesImpl::EraseQuietly(const std::string& Value)
{
    TCategoryEx& entry = MStore->Map.at(Value);
    for (const std::string& child : entry.Children) {
        MStore->Map.at(child).Category->GetImpl().SetParent(std::string());
        MStore->List.erase(MStore->List.begin() + PositionOf(child));
        MStore->List.push_back(child);
    }
    const std::string parent = entry.Category->GetImpl().GetParent();
    // The parent's child list has to lose the value too, or a later lookup of that child would
    // fail.
    if (!parent.empty()) {
        std::vector<std::string>& siblings = MStore->Map.at(parent).Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), Value));
    }
    MStore->List.erase(MStore->List.begin() + PositionOf(Value));
    MStore->Map.erase(Value);
}

// Appends the category, replacing one with the same value. The replaced category gives up its
// place and its children, so the new one stands at the end and starts with no children.
void TCategoriesImpl::Add(const Jovstat::TCategory& Category)
{
    BeforeChange();
    Detach();
    TCategoryImpl& given = Category.GetImpl();
    const std::string value = given.GetValue();
    const std::string parent = given.GetParent();
    // Checked on the list as it will be, before anything changes: a category of this value
    // already held gives up its place, and its children lose their parent.
    if (!parent.empty()) {
        if (parent != value && !Contains(parent))
            InvalidOp("There is no value=" + parent + ".");
        // With 2 a child of 1, adding a new 1 under 2 is allowed: the walk starts at 2, whose
        // parent 1 is about to be replaced and so counts as empty, and ends there. The old 1 goes,
        // 2 moves to the top level and the new 1 becomes its child, which gives the list 2, 1.
        ValidateNode(value, parent, [this, &value](const std::string& Of) {
            if (Of == value)
                return std::string();
            const std::string& up = MStore->Map.at(Of).Category->GetImpl().GetParent();
            return up == value ? std::string() : up;
        });
    }
    // Copied first: the given category may be the one held under its value.
    auto copy = std::make_unique<Jovstat::TCategory>(Category);
    auto [found, added] = MStore->Map.try_emplace(value);
    if (!added) {
        EraseQuietly(value);
        // EraseQuietly removed the entry that found pointed to, so a new one is needed.
        found = MStore->Map.try_emplace(value).first;
    }
    TCategoryEx& entry = found->second;
    entry.Category = std::move(copy);
    MStore->List.push_back(value);
    if (!parent.empty())
        MStore->Map.at(parent).Children.push_back(value);
    Changed();
}

// Replaces the category held under Value and returns its position afterwards. Unlike Add, it keeps
// the children, also under a new value. The place in the list is kept as long as the parent stays
// the same; under a new parent the category moves to the end.
std::int32_t TCategoriesImpl::Set(const std::string& Value, const Jovstat::TCategory& Category)
{
    // Has to come before Find: old refers into the store, and after a later Detach it would still
    // lead into the shared one.
    Detach();
    TCategoryImpl& given = Category.GetImpl();
    const std::string newValue = given.GetValue();
    const std::string newParent = given.GetParent();
    const TCategoryEx& old = Find(Value);
    const std::string oldParent = old.Category->GetImpl().GetParent();
    const bool rekey = newValue != Value;
    BeforeChange();
    if (rekey && Contains(newValue))
        InvalidOp("A category with value='" + newValue + "' already exist.");
    if (newParent != oldParent && !newParent.empty()) {
        // A new parent equal to the new value passes here so that ValidateNode reports it as a
        // cycle. When the value changes, the old value can't serve as parent, since it is about to
        // disappear.
        const bool known = newParent == newValue || (Contains(newParent) && !(rekey && newParent == Value));
        if (!known)
            InvalidOp("There is no value=" + newParent + ".");
        // The parents the list will have after the change: Value renamed, its parent the new one.
        ValidateNode(newValue, newParent, [&](const std::string& Of) {
            if (Of == newValue)
                return newParent;
            const std::string& up = MStore->Map.at(Of).Category->GetImpl().GetParent();
            // Children follow a renamed category, so the walk must see the new name. With 2 a
            // child of 1, changing 1 to 9 with parent 2 walks from 9 to 2, whose parent now reads
            // 9, and is refused as a cycle.
            return up == Value ? newValue : up;
        });
    }
    // Equal content changes at most the transient flag and sends no notice, so the dataset isn't
    // marked for it. BeforeChange has already run, so a list that can't be modified refuses this
    // case too.
    if (old.Category->GetImpl().Equals(given)) {
        old.Category->GetImpl().SetTransientFlag(given.GetTransientFlag());
        return PositionOf(Value);
    }
    // A value stands in four places: the list, the parent's child list, the map's key and the
    // Parent field of the children. They must be renamed together, or the lookups by value below
    // would fail.
    if (rekey) {
        MStore->List[static_cast<std::size_t>(PositionOf(Value))] = newValue;
        if (!oldParent.empty()) {
            std::vector<std::string>& siblings = MStore->Map.at(oldParent).Children;
            *std::find(siblings.begin(), siblings.end(), Value) = newValue;
        }
        // Moving the node under its new key keeps the category object and its child list, with no
        // copy made.
        auto node = MStore->Map.extract(Value);
        node.key() = newValue;
        MStore->Map.insert(std::move(node));
        for (const std::string& child : MStore->Map.at(newValue).Children)
            MStore->Map.at(child).Category->GetImpl().SetParent(newValue);
    }
    if (newParent != oldParent) {
        if (!oldParent.empty()) {
            std::vector<std::string>& siblings = MStore->Map.at(oldParent).Children;
            // The search is for the new value because a rename has already changed the old
            // parent's child list above.
            siblings.erase(std::find(siblings.begin(), siblings.end(), newValue));
        }
        MStore->List.erase(MStore->List.begin() + PositionOf(newValue));
        MStore->List.push_back(newValue);
        if (!newParent.empty())
            MStore->Map.at(newParent).Children.push_back(newValue);
    }
    *MStore->Map.at(newValue).Category = Category;
    Changed();
    return PositionOf(newValue);
}

void TCategoriesImpl::Erase(std::int32_t Index)
{
    if (Index < 0 || Index >= Count())
        InvalidOp("Index(" + ToString<std::int32_t>(Index) + ") out of bounds.");
    // The string is copied because EraseQuietly removes it from List while it still needs the
    // value.
    Erase(std::string(MStore->List[static_cast<std::size_t>(Index)]));
}

void TCategoriesImpl::Erase(const std::string& Value)
{
    // Called for its check alone: an unknown value throws before the store is detached or anything
    // is removed.
    Find(Value);
    BeforeChange();
    Detach();
    EraseQuietly(Value);
    Changed();
}

const Jovstat::TCategory& TCategoriesImpl::Get(std::int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        InvalidOp("Index(" + ToString<std::int32_t>(Index) + ") out of bounds.");
    return *MStore->Map.at(MStore->List[static_cast<std::size_t>(Index)]).Category;
}

const Jovstat::TCategory& TCategoriesImpl::Get(const std::string& Value) const { return *Find(Value).Category; }

std::int32_t TCategoriesImpl::ChildCount(const std::string& Value) const
{
    return static_cast<std::int32_t>(Find(Value).Children.size());
}

const Jovstat::TCategory& TCategoriesImpl::GetChild(const std::string& Value, std::int32_t Index) const
{
    const TCategoryEx& entry = Find(Value);
    if (Index < 0 || Index >= static_cast<std::int32_t>(entry.Children.size()))
        InvalidOp("Index(" + ToString<std::int32_t>(Index) + ") out of bounds.");
    return Get(entry.Children[static_cast<std::size_t>(Index)]);
}

// Builds the whole tree and keeps it until the next change, so the returned pointer is valid up to
// then. Null means that there is nothing to store: no kept content, no categories and no level
// descriptions.
const XML::TElement* TCategoriesImpl::GetElement()
{
    if (MBuiltElement)
        return MBuiltElement.get();
    const XML::TElement* levels = MLevelDescriptions->GetImpl().GetElement();
    // The level descriptions are written also without categories: they hold the variable's
    // own map (level -1) and level labels set ahead of the categories.
    if (!XML::HasAnyContent(MElement.get()) && MStore->List.empty() && levels == nullptr)
        return nullptr;
    // Clones go into the tree, because the categories and the level descriptions go on owning
    // their elements. The order is kept content, categories in list order, then the levels.
    auto built = XML::Clone(MElement.get());
    for (const std::string& value : MStore->List)
        built->AddElement(XML::Clone(MStore->Map.at(value).Category->GetImpl().GetElement()).release());
    if (levels)
        built->AddElement(XML::Clone(levels).release());
    MBuiltElement = std::move(built);
    return MBuiltElement.get();
}

// Gives the compressed block, or an empty string when GetElement has nothing. For a plain list the
// text is written straight from the categories, which avoids a tree that would clone each of them.
std::string TCategoriesImpl::GetBlock()
{
    const XML::TElement* levels = MLevelDescriptions->GetImpl().GetElement();
    // Content kept from the element read, or nothing to list: the element as a whole.
    if (MBuiltElement || MElement->GetContentCount() != 0 || MStore->List.empty()) {
        const XML::TElement* element = GetElement();
        return element ? XML::CompressElement(element) : std::string();
    }
    // The text the element would give: its start tag, each item and a line break after it.
    std::string shell = XML::XMLBlockText(MElement.get());
    // Without content the element closes itself, so its text ends in "/>". Cutting those two
    // characters leaves the open start tag with its attributes, and the ">" written below
    // completes it: a text ending in "<Categories/>" then ends in "<Categories>".
    PALVORO_ASSERT(shell.size() >= 2 && shell.compare(shell.size() - 2, 2, "/>") == 0);
    shell.resize(shell.size() - 2);
    std::ostringstream text;
    text << shell << '>' << XML::GetLineBreak();
    for (const std::string& value : MStore->List) {
        MStore->Map.at(value).Category->GetImpl().WriteElement(text);
        text << XML::GetLineBreak();
    }
    // The levels come after the categories, in the same order as in GetElement, so both paths
    // store the same sequence.
    if (levels) {
        levels->Write(text, std::string(), true, true);
        text << XML::GetLineBreak();
    }
    text << "</" << XML::NameOf(MElement.get()) << '>';
    // Moved out, not copied: at a million categories the text is tens of megabytes.
    return XML::CompressBlockText(std::move(text).str());
}

} // namespace JovstatImpl
