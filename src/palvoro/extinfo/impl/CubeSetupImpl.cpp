/*
 * Turns a stored "CubeSetups" element into editable setups and back. Reading moves what it
 * understands out of the XML into fields and leaves the rest in MElement, from which each build
 * starts, so unknown content survives. A change travels from a selection to its setup, from there
 * to the container and on to the container's owner, and setup and container each drop their built
 * element on the way. The container works out the dataset's dimension and measure variables and
 * has every setup brought in line with them, once after reading and again before each build.
 */
#include "palvoro/extinfo/impl/CubeSetupImpl.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/extinfo/impl/ElementCopy.h"
#include "palvoro/extinfo/impl/NumberText.h"
#include "palvoro/extinfo/CubeSetup.h"
#include "palvoro/extinfo/CubeUtils.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/Variable.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

// ---------------------------------------------------------------------------------------------
// Handles

namespace Palvoro {

// The handle owns Impl from here on and deletes it, so callers pass a pointer that nothing else
// owns.
TDimensionSelection::TDimensionSelection(PalvoroImpl::TDimensionSelectionImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TDimensionSelection::TDimensionSelection");
}
// Defined here, where the Impl type is complete: the header only declares it, and unique_ptr needs
// the full type to delete it. The same holds for the other three handles.
TDimensionSelection::~TDimensionSelection() = default;
void TDimensionSelection::SetUseSubset(int Flag) { MImpl->SetUseSubset(Flag); }
int TDimensionSelection::GetUseSubset() const { return MImpl->GetUseSubset(); }
void TDimensionSelection::SetSelectByLevel(int Level) { MImpl->SetSelectByLevel(Level); }
int TDimensionSelection::GetSelectByLevel() const { return MImpl->GetSelectByLevel(); }
void TDimensionSelection::AddToSubset(const std::string& Value) { MImpl->AddToSubset(Value); }
void TDimensionSelection::RemoveFromSubset(const std::string& Value) { MImpl->RemoveFromSubset(Value); }
std::vector<std::string> TDimensionSelection::GetSubset() const { return MImpl->GetSubset(); }
void TDimensionSelection::SetFilter(const std::string& Value) { MImpl->SetFilter(Value); }
std::string TDimensionSelection::GetFilter() const { return MImpl->GetFilter(); }

TMeasureSelection::TMeasureSelection(PalvoroImpl::TMeasureSelectionImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TMeasureSelection::TMeasureSelection");
}
TMeasureSelection::~TMeasureSelection() = default;
void TMeasureSelection::AddToSubset(int ID) { MImpl->AddToSubset(ID); }
void TMeasureSelection::RemoveFromSubset(int ID) { MImpl->RemoveFromSubset(ID); }
std::vector<int> TMeasureSelection::GetSubset() const { return MImpl->GetSubset(); }
void TMeasureSelection::SetFilter(int ID) { MImpl->SetFilter(ID); }
int TMeasureSelection::GetFilter() const { return MImpl->GetFilter(); }

TCubeSetup::TCubeSetup(PalvoroImpl::TCubeSetupImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TCubeSetup::TCubeSetup");
}
TCubeSetup::~TCubeSetup() = default;

TCubeSetups::TCubeSetups(PalvoroImpl::TCubeSetupsImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TCubeSetups::TCubeSetups");
}
TCubeSetups::~TCubeSetups() = default;

} // namespace Palvoro

namespace PalvoroImpl {

using TypeConversion::ToString;

namespace {

// Decides whether an element is worth writing. The name does not count, so a fresh element without
// attributes and content is empty.
bool IsEmptyElement(const XML::TElement& Element)
{
    return Element.GetAttributeCount() == 0 && Element.GetContentCount() == 0;
}

// Trimming one side is enough, as a text of nothing but blanks leaves nothing behind.
bool IsBlankText(const std::string& Text) { return TrimLeft(Text).empty(); }

// Uses the result of GetAttribute unchecked, so the attribute must be there; the callers in this
// file test HasAttribute first.
std::string AttributeText(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue().GetNarrow();
}

// The whole attribute must be a number: "The <Kind> element's <Name> attribute was not a number.".
int AttributeNumber(const XML::TElement& Element, const char* Name)
{
    int value = 0;
    // The code relies on InvalidFile not returning; otherwise a bad number would pass as 0 here,
    // and a missing attribute would be read in RequiredNumber.
    if (!TryReadInt(AttributeText(Element, Name), value))
        InvalidFile("The " + Element.GetName().GetNarrow() + " element's " + Name + " attribute was not a number.");
    return value;
}

// An integer attribute that must be there: "<Kind> element is missing <Name> attribute.".
int RequiredNumber(const XML::TElement& Element, const char* Name)
{
    const std::string kind = Element.GetName().GetNarrow();
    if (!Element.HasAttribute(Name))
        InvalidFile(kind + " element is missing " + Name + " attribute.");
    return AttributeNumber(Element, Name);
}

// OutOfRange("ID", 0) reports "ID attribute (0) was out of range.".
void OutOfRange(const char* Name, int Value)
{
    InvalidFile(std::string(Name) + " attribute (" + ToString(Value) + ") was out of range.");
}

// "Dimension" children of a place list, in document order, each ID once.
std::vector<int> ReadDimensionList(const XML::TElement& List)
{
    std::vector<int> ids;
    std::set<int> seen;
    for (unsigned i = 0; i < List.GetElementCount(); ++i) {
        const XML::TElement& child = *List.GetElement(i);
        if (!child.HasName("Dimension"))
            continue;
        const int id = RequiredNumber(child, "ID");
        // Variable IDs start at 1, and -1 stands for the dimension of the measures, so 0 and -2
        // are refused.
        if (id < 1 && id != -1)
            OutOfRange("ID", id);
        // A repeat is passed over without an error and the first place counts: 3, -1, 3 gives 3,
        // -1.
        if (seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}

// The texts of one kind of a "Documentation" element; of several for one language, or of
// several without one, the first in the document wins, as the walk runs backwards.
void ReadText(const XML::TElement& Child, TCubeText& Text)
{
    if (Child.HasAttribute("Lang"))
        Text.Texts[AttributeText(Child, "Lang")] = Child.GetText();
    else
        Text.Default = Child.GetText();
}

// Writes the default text without a "Lang" attribute and each language's text with one, the form
// ReadText expects. Blank texts are left out, so they do not come back after storing.
void WriteText(XML::TElement& Documentation, const char* Name, const TCubeText& Text)
{
    if (!IsBlankText(Text.Default))
        Documentation.AddElement(Name, Text.Default);
    for (const auto& [lang, text] : Text.Texts)
        if (!IsBlankText(text.GetNarrow()))
            Documentation.AddElement(Name, text.GetNarrow())->AddAttribute("Lang", lang);
}

void WriteDimensionList(XML::TElement& Setup, const char* Name, const std::vector<int>& IDs)
{
    // No element is written for an empty list; Read takes a missing element as an empty list too.
    if (IDs.empty())
        return;
    XML::TElement* list = Setup.AddElement(Name);
    for (int id : IDs)
        list->AddElement("Dimension")->AddAttribute("ID", ToString(id));
}

// Keeps the IDs of the list that Keep accepts; true when one went.
template <typename TKeep>
bool KeepOnly(std::vector<int>& List, TKeep Keep)
{
    // remove_if keeps the remaining IDs in their order, which is the order in which the place
    // lists are written. With 7 refused, 4, 7, -1 becomes 4, -1 and the result is true.
    const auto end = std::remove_if(List.begin(), List.end(), [&](int ID) { return !Keep(ID); });
    // Must be worked out before the erase, which invalidates both iterators.
    const bool changed = end != List.end();
    List.erase(end, List.end());
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Selections

TDimensionSelectionImpl::TDimensionSelectionImpl(TCubeSetupImpl* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDimensionSelectionImpl::TDimensionSelectionImpl");
}

void TDimensionSelectionImpl::SetUseSubset(int Flag)
{
    // Setting the value already held reports nothing, so the elements built so far stay in use.
    if (Flag == MUseSubset)
        return;
    // Kept as given; BuildElement takes 0 as selection by level and every other value as selection
    // by subset.
    MUseSubset = Flag;
    MOwner->Changed();
}

void TDimensionSelectionImpl::SetSelectByLevel(int Level)
{
    PALVORO_INVARIANT(Level>=0, "Invalid parameter.", "TDimensionSelectionImpl::SetSelectByLevel");
    if (Level == MLevel)
        return;
    MLevel = Level;
    MOwner->Changed();
}

void TDimensionSelectionImpl::AddToSubset(const std::string& Value)
{
    MSubset.insert(Value);
    MOwner->Changed();
}

void TDimensionSelectionImpl::RemoveFromSubset(const std::string& Value)
{
    const auto i = MSubset.find(Value);
    // Only a value that is present can be removed, so callers holding a possibly outdated list
    // must take the values from GetSubset first.
    PALVORO_INVARIANT(i!=MSubset.end(),
                      "Cannot remove " + Value + " from the subset because it doesn't exist in the subset.",
                      "TDimensionSelectionImpl::RemoveFromSubset");
    MSubset.erase(i);
    MOwner->Changed();
}

void TDimensionSelectionImpl::SetFilter(const std::string& Value)
{
    if (Value == MFilter)
        return;
    // An empty filter means that none is set: BuildElement then writes no "Filter" attribute.
    MFilter = Value;
    MOwner->Changed();
}

TMeasureSelectionImpl::TMeasureSelectionImpl(TCubeSetupImpl* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TMeasureSelectionImpl::TMeasureSelectionImpl");
}

void TMeasureSelectionImpl::AddToSubset(int ID)
{
    MSubset.insert(ID);
    MOwner->Changed();
}

void TMeasureSelectionImpl::RemoveFromSubset(int ID)
{
    const auto i = MSubset.find(ID);
    PALVORO_INVARIANT(i!=MSubset.end(),
                      "Cannot remove " + ToString(ID) + " from the subset because it doesn't exist in the subset.",
                      "TMeasureSelectionImpl::RemoveFromSubset");
    MSubset.erase(i);
    MOwner->Changed();
}

void TMeasureSelectionImpl::SetFilter(int ID)
{
    if (ID == MFilter)
        return;
    // No range check here: ReadMeasureSelection refuses IDs below 1 before calling, while Validate
    // passes -1 when no measure is selected.
    MFilter = ID;
    MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// One setup

TCubeSetupImpl::TCubeSetupImpl(TCubeSetupsImpl* Owner, int ID, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element)), MID(ID)
{
    const char* function = "TCubeSetupImpl::TCubeSetupImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement->HasName("CubeSetup"),
                      "Expected 'CubeSetup' element, got '" + MElement->GetName().GetNarrow() + "' element.", function);
    // Must exist before Read, which fills it, and is never null afterwards: Validate and
    // BuildElement use it unchecked.
    MMeasureSelection = std::make_unique<Palvoro::TMeasureSelection>(new TMeasureSelectionImpl(this));
    // Reading goes through the same setters as editing, and they call Changed. The flag keeps
    // those calls from reaching the container, which is itself still being constructed when it
    // creates its setups.
    MLoading = true;
    Read();
    MLoading = false;
}

TCubeSetupImpl::~TCubeSetupImpl() = default;

// Each step takes its part out of MElement once it is read. What stays behind is copied into every
// built element, so a part that was read but not removed would be written twice.
void TCubeSetupImpl::Read()
{
    if (MElement->HasElement("Documentation")) {
        MDocumentationElement.reset(MElement->ReleaseElement("Documentation"));
        InitializeDocumentation();
    }
    const std::pair<const char*, std::vector<int>*> places[] = {
        {"Columns", &MColumns}, {"Rows", &MRows}, {"Filters", &MFilters}, {"Sections", &MSections}};
    for (const auto& [name, list] : places) {
        if (!MElement->HasElement(name))
            continue;
        // The whole list element goes after reading, along with repeated IDs and children that are
        // not named "Dimension". The removal comes last because ReadDimensionList still works on
        // the child.
        XML::TElement* child = MElement->GetElement(name);
        *list = ReadDimensionList(*child);
        MElement->RemoveElement(child);
    }
    ReadMeasures();
    ReadMeasureSelection();
    ReadDimensionSelections();
}

void TCubeSetupImpl::InitializeDocumentation()
{
    PALVORO_INVARIANT(MDocumentationElement!=NULL,
                      "Cannot call InitializeDocumentation when there is no Documentation element.",
                      "TCubeSetupImpl::InitializeDocumentation");
    XML::TElement& documentation = *MDocumentationElement;
    // The attribute moves into MIDNo and has to leave the element, because BuildElement adds it
    // again to a copy of what remains.
    if (documentation.HasAttribute("IDNo")) {
        MIDNo = AttributeText(documentation, "IDNo");
        documentation.RemoveAttribute("IDNo");
    }
    // Walking backwards also lets RemoveElement(i) leave the indexes still to be visited
    // unchanged. With two default titles A and B in that order, B is read first and then
    // overwritten by A.
    for (unsigned i = documentation.GetElementCount(); i-- > 0;) {
        const XML::TElement& child = *documentation.GetElement(i);
        if (child.HasName("Title"))
            ReadText(child, MTitle);
        else if (child.HasName("SubTitle"))
            ReadText(child, MSubTitle);
        else if (child.HasName("Abstract"))
            ReadText(child, MAbstract);
        else
            continue;
        documentation.RemoveElement(i);
    }
    // When nothing unknown is left, the element is dropped and BuildElement starts from a new one.
    if (IsEmptyElement(documentation))
        MDocumentationElement.reset();
}

void TCubeSetupImpl::ReadMeasures()
{
    // From the last to the first, so the list holds the measures in the reverse of the document
    // order; a repeated ID stays in the element as content not understood.
    std::set<int> listed;
    for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
        const XML::TElement& child = *MElement->GetElement(i);
        if (!child.HasName("Measure"))
            continue;
        const int id = RequiredNumber(child, "ID");
        if (id < 1 && id != -1)
            OutOfRange("ID", id);
        // The last of several equal IDs is the one taken. For measures 5, 8, 5 the list becomes 5,
        // 8 and the first 5 stays in the element.
        if (!listed.insert(id).second)
            continue;
        MMeasureList.push_back(id);
        // Only the exact text "FALSE" deselects; a missing attribute or another spelling counts as
        // selected. BuildElement relies on this when it marks just the unselected measures.
        if (!(child.HasAttribute("Selected") && AttributeText(child, "Selected") == "FALSE"))
            MSelectedMeasures.insert(id);
        MElement->RemoveElement(i);
    }
}

void TCubeSetupImpl::ReadMeasureSelection()
{
    if (!MElement->HasElement("MeasureSelection"))
        return;
    XML::TElement* selection = MElement->GetElement("MeasureSelection");
    if (selection->HasAttribute("Filter")) {
        const int filter = AttributeNumber(*selection, "Filter");
        // The file says "no filter" by leaving the attribute out, so the -1 used in memory is
        // refused here.
        if (filter < 1)
            OutOfRange("Filter", filter);
        MMeasureSelection->SetFilter(filter);
    }
    if (selection->HasElement("MeasureSubset")) {
        const XML::TElement& subset = *selection->GetElement("MeasureSubset");
        for (unsigned i = 0; i < subset.GetElementCount(); ++i) {
            const XML::TElement& child = *subset.GetElement(i);
            if (!child.HasName("VarID"))
                continue;
            const int id = RequiredNumber(child, "ID");
            // Unlike in the place lists, -1 is not allowed, since a subset names single measures.
            if (id < 1)
                OutOfRange("ID", id);
            MMeasureSelection->AddToSubset(id);
        }
    }
    // Removed only now, as the subset and its children belong to this element.
    MElement->RemoveElement(selection);
}

void TCubeSetupImpl::ReadDimensionSelections()
{
    // Backwards: of two selections of one dimension the later in the document wins.
    for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
        const XML::TElement& child = *MElement->GetElement(i);
        if (!child.HasName("DimensionSelection"))
            continue;
        const int id = RequiredNumber(child, "ID");
        // The dimension of the measures has no selection of this kind, so -1 is refused as well.
        if (id < 1)
            OutOfRange("ID", id);
        auto selection = std::make_unique<Palvoro::TDimensionSelection>(new TDimensionSelectionImpl(this));
        if (child.HasAttribute("Filter"))
            selection->SetFilter(AttributeText(child, "Filter"));
        if (child.HasElement("DimensionSubset")) {
            selection->SetUseSubset(1);
            const XML::TElement& subset = *child.GetElement("DimensionSubset");
            for (unsigned k = 0; k < subset.GetElementCount(); ++k) {
                const XML::TElement& val = *subset.GetElement(k);
                if (!val.HasName("Val"))
                    continue;
                if (!val.HasAttribute("Val"))
                    InvalidFile("Val element is missing Val attribute.");
                selection->AddToSubset(AttributeText(val, "Val"));
            }
        }
        // Handled after the subset so that the level wins when a file has both: the flag goes back
        // to 0, while the values read stay in the subset.
        if (child.HasAttribute("SelectByLevel")) {
            const int level = AttributeNumber(child, "SelectByLevel");
            if (level < 0)
                OutOfRange("SelectByLevel", level);
            selection->SetSelectByLevel(level);
            selection->SetUseSubset(0);
        }
        // emplace does not replace an entry, so the selection met first, the later one in the
        // document, stays. The earlier one is still removed from the element and is gone after
        // storing.
        MDimensionSelections.emplace(id, std::move(selection));
        MElement->RemoveElement(i);
    }
}

Palvoro::TDimensionSelection* TCubeSetupImpl::GetDimensionSelection(int ID) const
{
    // A dimension without a stored selection gives null, which callers have to test for.
    const auto i = MDimensionSelections.find(ID);
    return i == MDimensionSelections.end() ? nullptr : i->second.get();
}

std::vector<int> TCubeSetupImpl::GetDimensionSelectionIDs() const
{
    std::vector<int> ids;
    for (const auto& entry : MDimensionSelections)
        ids.push_back(entry.first);
    return ids;
}

int TCubeSetupImpl::GetMeasure(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<(int)MMeasureList.size(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TCubeSetupImpl::GetMeasure");
    return MMeasureList[static_cast<std::size_t>(Index)];
}

// Brings the setup in line with the variables as they are now. The container must have refreshed
// its lists of variables just before, as every test here asks them. Steps that go through a
// selection's setters do report, through Changed, even to the container's owner, and this can
// happen while the container is still being constructed or is building its element.
void TCubeSetupImpl::Validate()
{
    const std::vector<int>& dimensions = MOwner->GetDimensionVars();
    const std::vector<int>& measures = MOwner->GetMeasureVars();
    const auto isMeasure = [&](int ID) { return MOwner->IsMeasureVar(ID); };
    const auto isPlaceable = [&](int ID) { return ID == -1 || MOwner->IsDimensionVar(ID); };
    // Steps that change the setup's own fields report nothing; they only drop what was built
    // from the fields before.
    bool changed = KeepOnly(MMeasureList, isMeasure);
    // Taken after the outdated IDs are gone, so only measures missing from the list are added
    // below. A list of 5, 8 with dataset measures 8, 9 becomes 8, 9.
    const std::set<int> listed(MMeasureList.begin(), MMeasureList.end());
    for (int id : measures) {
        if (listed.count(id) != 0)
            continue;
        // A new measure starts out selected and in the subset. At the end of the list it comes
        // first among the measures written, because the list is written backwards.
        MMeasureList.push_back(id);
        MSelectedMeasures.insert(id);
        MMeasureSelection->AddToSubset(id);
    }
    // erase returns the next position, so the iterator moves forward only when the entry stays.
    for (auto i = MSelectedMeasures.begin(); i != MSelectedMeasures.end();) {
        if (isMeasure(*i)) {
            ++i;
        } else {
            i = MSelectedMeasures.erase(i);
            changed = true;
        }
    }
    // A filter that is not a selected measure, such as -1, is replaced by the first selected one
    // in list order; it ends as -1 only when none is selected.
    if (!IsMeasureSelected(MMeasureSelection->GetFilter())) {
        int first = -1;
        for (int id : MMeasureList)
            if (IsMeasureSelected(id)) {
                first = id;
                break;
            }
        MMeasureSelection->SetFilter(first);
    }
    // GetSubset returns a copy, so removing from the set does not disturb the walk.
    for (int id : MMeasureSelection->GetSubset())
        if (!isMeasure(id))
            MMeasureSelection->RemoveFromSubset(id);
    // KeepOnly has to stand left of the "or": the other way round, it would be skipped for the
    // remaining lists as soon as one change was seen.
    for (std::vector<int>* list : {&MColumns, &MRows, &MFilters, &MSections})
        changed = KeepOnly(*list, isPlaceable) || changed;
    // Comes before the look at the categories, so that the loop below asks the dataset only for
    // variables that are still dimensions.
    for (auto i = MDimensionSelections.begin(); i != MDimensionSelections.end();) {
        if (MOwner->IsDimensionVar(i->first)) {
            ++i;
        } else {
            i = MDimensionSelections.erase(i);
            changed = true;
        }
    }
    Palvoro::TDataset& dataset = MOwner->GetDataset().GetDataset();
    // Dimensions are either fixed-string or numeric variables, so two cases are enough. Values
    // that are no longer among the categories leave the subset, again while walking a copy of it.
    for (const auto& [id, selection] : MDimensionSelections) {
        const Palvoro::TCategories& categories = dataset.GetVar(id).GetType() == Palvoro::TVariable::FIXED_STRING
                                                     ? dataset.GetFixedStringVar(id).GetCategories()
                                                     : dataset.GetNumericVar(id).GetCategories();
        for (const std::string& value : selection->GetSubset())
            if (!categories.Contains(value))
                selection->RemoveFromSubset(value);
    }
    // Every dimension must stand somewhere. With dimensions 1, 2, 3, columns 1 and rows 2,
    // dimension 3 goes to the end of the sections, and a missing -1 goes to the filters.
    std::set<int> placed;
    for (const std::vector<int>* list : {&MColumns, &MRows, &MFilters, &MSections})
        placed.insert(list->begin(), list->end());
    std::vector<int> unplaced;
    for (int id : dimensions)
        if (placed.count(id) == 0)
            unplaced.push_back(id);
    const bool measuresPlaced = placed.count(-1) != 0;
    MSections.insert(MSections.end(), unplaced.begin(), unplaced.end());
    if (!measuresPlaced)
        MFilters.push_back(-1);
    if (changed || !unplaced.empty() || !measuresPlaced)
        MBuiltElement.reset();
}

// The setup's own element goes first, so an owner that asks for the element during the call gets
// one built from the new values.
void TCubeSetupImpl::Changed()
{
    if (MLoading)
        return;
    MBuiltElement.reset();
    MOwner->Changed();
}

XML::TElement* TCubeSetupImpl::GetElement()
{
    // Null also stands for "nothing to write", so a setup without content is built again on each
    // call.
    if (!MBuiltElement)
        BuildElement();
    return MBuiltElement.get();
}

std::unique_ptr<XML::TElement> TCubeSetupImpl::ReleaseElement()
{
    // Called only to make sure the element is built. The move leaves MBuiltElement null, and the
    // next request builds a new one from the fields.
    GetElement();
    return std::move(MBuiltElement);
}

void TCubeSetupImpl::BuildElement()
{
    // Works on copies, so the leftovers in MElement and MDocumentationElement remain for the next
    // build. They come first, and what the fields hold is added after them.
    std::unique_ptr<XML::TElement> built = CopyElement(*MElement);
    std::unique_ptr<XML::TElement> documentation = MDocumentationElement ? CopyElement(*MDocumentationElement)
                                                                         : std::make_unique<XML::TElement>("Documentation");
    if (!IsBlankText(MIDNo))
        documentation->AddAttribute("IDNo", MIDNo);
    WriteText(*documentation, "Title", MTitle);
    WriteText(*documentation, "SubTitle", MSubTitle);
    WriteText(*documentation, "Abstract", MAbstract);
    if (!IsEmptyElement(*documentation))
        built->AddElement(documentation.release());
    WriteDimensionList(*built, "Columns", MColumns);
    WriteDimensionList(*built, "Rows", MRows);
    WriteDimensionList(*built, "Filters", MFilters);
    WriteDimensionList(*built, "Sections", MSections);
    // Backwards, because reading stored the measures last to first: measures 5, 8 are held as 8, 5
    // and written as 5, 8 again.
    for (auto i = MMeasureList.rbegin(); i != MMeasureList.rend(); ++i) {
        XML::TElement* measure = built->AddElement("Measure");
        measure->AddAttribute("ID", ToString(*i));
        if (!IsMeasureSelected(*i))
            measure->AddAttribute("Selected", "FALSE");
    }
    const int filter = MMeasureSelection->GetFilter();
    const std::vector<int> subset = MMeasureSelection->GetSubset();
    // Without measures the selection has nothing to refer to and is left out. A filter of -1 is
    // not written, since reading accepts only IDs from 1 up.
    if (!MMeasureList.empty() && (filter > 0 || !subset.empty())) {
        XML::TElement* selection = built->AddElement("MeasureSelection");
        if (filter > 0)
            selection->AddAttribute("Filter", ToString(filter));
        if (!subset.empty()) {
            XML::TElement* list = selection->AddElement("MeasureSubset");
            for (int id : subset)
                list->AddElement("VarID")->AddAttribute("ID", ToString(id));
        }
    }
    for (const auto& [id, selection] : MDimensionSelections) {
        const bool byLevel = selection->GetUseSubset() == 0;
        const std::vector<std::string> values = selection->GetSubset();
        const std::string dimensionFilter = selection->GetFilter();
        // A selection by subset that holds neither values nor a filter says nothing and is left
        // out; one by level is written even at level 0.
        if (!byLevel && dimensionFilter.empty() && values.empty())
            continue;
        XML::TElement* child = built->AddElement("DimensionSelection");
        child->AddAttribute("ID", ToString(id));
        // Only one of the two ways is written. By level, the values still held in the subset are
        // not stored and are missing when the file is read again.
        if (byLevel) {
            child->AddAttribute("SelectByLevel", ToString(selection->GetSelectByLevel()));
        } else if (!values.empty()) {
            XML::TElement* list = child->AddElement("DimensionSubset");
            for (const std::string& value : values)
                list->AddElement("Val")->AddAttribute("Val", value);
        }
        if (!dimensionFilter.empty())
            child->AddAttribute("Filter", dimensionFilter);
    }
    // An empty result leaves MBuiltElement null. After Validate this does not happen, as -1 then
    // stands in one of the place lists.
    if (!IsEmptyElement(*built))
        MBuiltElement = std::move(built);
}

// ---------------------------------------------------------------------------------------------
// The container

TCubeSetupsImpl::TCubeSetupsImpl(TCubeSetupsOwner* Owner, TDatasetImpl* Dataset)
    : MOwner(Owner), MDataset(Dataset), MElement(std::make_unique<XML::TElement>("CubeSetups"))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TCubeSetupsImpl::TCubeSetupsImpl");
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TCubeSetupsImpl::TCubeSetupsImpl");
}

TCubeSetupsImpl::TCubeSetupsImpl(TCubeSetupsOwner* Owner, TDatasetImpl* Dataset,
                                 std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MDataset(Dataset), MElement(std::move(Element))
{
    const char* function = "TCubeSetupsImpl::TCubeSetupsImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement->HasName("CubeSetups"),
                      "Expected 'CubeSetups' element, got '" + MElement->GetName().GetNarrow() + "' element.",
                      function);
    // Numbered from the last in the document to the first.
    std::vector<std::unique_ptr<XML::TElement>> setups = MElement->ReleaseElements("CubeSetup");
    MSetups.reserve(setups.size());
    // Index 0 and the lowest ID therefore belong to the last setup: of A, B, C in the document, C
    // is at index 0. GetElement walks backwards to restore the order.
    for (auto child = setups.rbegin(); child != setups.rend(); ++child) {
        auto setup = std::make_unique<TCubeSetupImpl>(this, MNextID, std::move(*child));
        ++MNextID;
        MSetups.push_back(std::make_unique<Palvoro::TCubeSetup>(setup.release()));
    }
    // Needs all setups in place, as it returns early when there are none.
    Validate();
}

TCubeSetupsImpl::~TCubeSetupsImpl() = default;

TCubeSetupImpl& TCubeSetupsImpl::Get(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<Count(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TCubeSetupsImpl::Get");
    // Hands out the setup itself, which stays owned by its handle in MSetups.
    return *MSetups[static_cast<std::size_t>(Index)]->GetImpl();
}

void TCubeSetupsImpl::Validate()
{
    // The roles load every variable's categories: without a setup there is nothing to keep in
    // line with them.
    if (MSetups.empty())
        return;
    Palvoro::TDataset& dataset = MDataset->GetDataset();
    // The vectors keep the dataset's order, in which setups add new variables; the sets hold the
    // same IDs for quick lookup. All four must be filled before the first setup is validated.
    MDimensionVars = Palvoro::FindDimensions(dataset);
    MMeasureVars = Palvoro::FindMeasures(dataset);
    MDimensionSet = std::set<int>(MDimensionVars.begin(), MDimensionVars.end());
    MMeasureSet = std::set<int>(MMeasureVars.begin(), MMeasureVars.end());
    for (auto& setup : MSetups)
        setup->GetImpl()->Validate();
}

void TCubeSetupsImpl::Changed()
{
    // Dropped before the owner is told, so an owner that asks for the element at once does not get
    // the old one.
    MBuiltElement.reset();
    MOwner->Changed();
}

XML::TElement* TCubeSetupsImpl::GetElement()
{
    // Without setups nothing is built, not even from content left in MElement, and the result is
    // null. An element already built is returned as it is, without validating again.
    if (MBuiltElement || MSetups.empty())
        return MBuiltElement.get();
    // Has to come before the build, since it can change setups. The Changed calls it sets off find
    // no built element here to drop.
    Validate();
    // Content not understood comes first in the new element, then the setups in their document
    // order.
    std::unique_ptr<XML::TElement> built = CopyElement(*MElement);
    // Each setup's element is taken over rather than copied: a copy goes through the XML text.
    for (auto setup = MSetups.rbegin(); setup != MSetups.rend(); ++setup)
        if (std::unique_ptr<XML::TElement> element = (*setup)->GetImpl()->ReleaseElement())
            built->AddElement(element.release());
    if (!IsEmptyElement(*built))
        MBuiltElement = std::move(built);
    return MBuiltElement.get();
}

std::unique_ptr<XML::TElement> TCubeSetupsImpl::ReleaseElement()
{
    // As with a single setup, the caller takes over the element, or null when there is nothing to
    // store, and the next request validates and builds afresh.
    GetElement();
    return std::move(MBuiltElement);
}

} // namespace PalvoroImpl
