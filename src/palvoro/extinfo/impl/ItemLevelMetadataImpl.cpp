/*
 * Loads a dataset's cell notes from an "ILM" element, answers queries about them and writes them
 * back. The list releases each "CellNote" child to a note, which moves texts, dimensions and
 * measures into its own containers and leaves other content in its element. Storing runs the same
 * way down: the list copies its remainder and asks each note for a built element. Both loading and
 * building ask the dataset which variables it holds, so the dataset must be set before loading and
 * outlive the list. The Palvoro classes at the top forward to the Impl classes.
 */
#include "palvoro/extinfo/impl/ItemLevelMetadataImpl.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/extinfo/impl/ElementCopy.h"
#include "palvoro/extinfo/impl/NumberText.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace Palvoro {

// Impl arrives as a bare pointer that LoadDimension has just allocated and does not keep.
TDimension::TDimension(PalvoroImpl::TDimensionImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TDimension::TDimension");
}

TDimension::~TDimension() = default;

std::vector<std::string> TDimension::GetValues() const { return MImpl->GetValues(); }

TCellNote::TCellNote(PalvoroImpl::TCellNoteImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TCellNote::TCellNote");
}

TCellNote::~TCellNote() = default;

std::string TCellNote::GetText() const { return MImpl->GetText(); }
bool TCellNote::IsValid() const { return MImpl->IsValid(); }
bool TCellNote::ContainsDimension(int VarID) const { return MImpl->ContainsDimension(VarID); }
TDimension* TCellNote::GetDimension(int VarID) { return MImpl->GetDimension(VarID); }
bool TCellNote::ContainsMeasure(int VarID) const { return MImpl->ContainsMeasure(VarID); }

TItemLevelMetadata::TItemLevelMetadata(PalvoroImpl::TItemLevelMetadataImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl!=NULL, "Invalid parameter.", "TItemLevelMetadata::TItemLevelMetadata");
}

TItemLevelMetadata::~TItemLevelMetadata() = default;

int TItemLevelMetadata::Count() const { return MImpl->Count(); }
TCellNote* TItemLevelMetadata::Get(int Index) const { return MImpl->Get(Index); }

} // namespace Palvoro

namespace PalvoroImpl {

using TypeConversion::ToString;

namespace {

bool IsBlankText(const std::string& Text) { return TrimLeft(Text).empty(); }

// The element's name does not count: a bare "CellNote" or "ILM" tag is empty and not worth
// storing.
bool IsEmptyElement(const XML::TElement& Element)
{
    return Element.GetContentCount() == 0 && Element.GetAttributeCount() == 0;
}

// The attribute must be present; callers test HasAttribute first.
std::string AttributeText(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue().GetNarrow();
}

// The "ID" of a "Dimension" or "Measure": present, a number, 1 or more.
int ReadNoteVarID(const XML::TElement& Child, const std::string& Kind)
{
    if (!Child.HasAttribute("ID"))
        InvalidFile(Kind + " element is missing ID attribute.");
    int id = 0;
    // The whole text has to be a number: " 7" reads as 7, while "7x" and "" are refused. A "0"
    // reads well and then fails the range test below.
    if (!TryReadInt(AttributeText(Child, "ID"), id))
        InvalidFile("The " + Kind + " element's ID attribute was not a number.");
    if (id < 1)
        InvalidFile("ID attribute (" + ToString(id) + ") was out of range.");
    return id;
}

// The answers of a dataset of the study.
class TDatasetNoteQueries : public TNoteDataset {
public:
    // Holds just the pointer and asks the dataset anew on each call, so a change of variables or
    // language shows at once.
    explicit TDatasetNoteQueries(const TDatasetImpl* Dataset) : MDataset(Dataset) {}
    bool ContainsVar(int ID) const override { return MDataset->ContainsVar(ID); }
    bool IsDefaultLanguage() const override { return MDataset->IsDefaultLanguage(); }
    std::string GetLanguage() const override { return MDataset->GetLanguage(); }
    bool UseDefaultLanguageFallback() const override { return MDataset->UseDefaultLanguageFallback(); }

private:
    const TDatasetImpl* MDataset;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Dimension

TDimensionImpl::TDimensionImpl(TCellNoteImpl* Owner, const std::set<std::string>& Values)
    : MOwner(Owner), MValues(Values)
{
    // The set keeps each value once, in text order: "2", "10", "2" becomes "10", "2", and
    // GetValues returns them that way.
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDimensionImpl::TDimensionImpl");
}

// ---------------------------------------------------------------------------------------------
// Cell note

TCellNoteImpl::TCellNoteImpl(TItemLevelMetadataImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    const char* function = "TCellNoteImpl::TCellNoteImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", function);
    // Another name here is an error of the calling code, not a damaged file: the list hands over
    // elements it released under this very name.
    PALVORO_INVARIANT(MElement->HasName("CellNote"),
                      "Expected 'CellNote' element, got '" + MElement->GetName().GetNarrow() + "' element.", function);
    Load();
}

TCellNoteImpl::~TCellNoteImpl() = default;

// Sorts the children into the containers and then removes them from the element. Children of other
// names stay and are written back by BuildElement.
void TCellNoteImpl::Load()
{
    // From the last child to the first: of repeated texts the first in the document wins, and of
    // repeated dimensions the last.
    for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
        XML::TElement& child = *MElement->GetElement(i);
        if (child.HasName("Text")) {
            // Assignment overwrites, so with the backward loop the earliest text in the document
            // is the last one stored: two German texts "a" and "b" leave "a".
            if (child.HasAttribute("Lang"))
                MTexts[AttributeText(child, "Lang")] = child.GetText();
            else
                MDefaultText = child.GetText();
        } else if (child.HasName("Dimension")) {
            LoadDimension(child);
        } else if (child.HasName("Measure")) {
            // The ID is checked before the dataset is asked, so a malformed ID raises an error,
            // whereas a well-formed one of an unknown variable is silently dropped.
            const int id = ReadNoteVarID(child, "Measure");
            if (MOwner->GetDataset().ContainsVar(id))
                MMeasures.insert(id);
        }
    }
    // Taken out in one pass each: one removal at a time would move the rest of the lists.
    for (const char* name : {"Text", "Dimension", "Measure"})
        MElement->RemoveElements(name);
}

void TCellNoteImpl::LoadDimension(XML::TElement& Child)
{
    const int id = ReadNoteVarID(Child, "Dimension");
    // A dimension of a variable the dataset lacks is dropped unread.
    if (!MOwner->GetDataset().ContainsVar(id))
        return;
    std::set<std::string> values;
    for (unsigned k = 0; k < Child.GetElementCount(); ++k) {
        const XML::TElement& val = *Child.GetElement(k);
        if (!val.HasName("Val"))
            continue;
        if (!val.HasAttribute("Val"))
            InvalidFile("Val element is missing Val attribute.");
        values.insert(AttributeText(val, "Val"));
    }
    // The first dimension met is kept, which is the last in the document because Load runs
    // backwards. A repeated one has had its values read by now, so damage in it still raises an
    // error. A dimension without values is kept with an empty set.
    if (MDimensions.count(id) == 0)
        MDimensions.emplace(id, std::make_unique<Palvoro::TDimension>(new TDimensionImpl(this, values)));
}

// In the default language the answer is the text without a Lang attribute. In another language the
// text stored under its code wins, even a blank one; the default text steps in only if there is no
// such entry and the fallback is on.
std::string TCellNoteImpl::GetText() const
{
    const TNoteDataset& dataset = MOwner->GetDataset();
    if (dataset.IsDefaultLanguage())
        return MDefaultText;
    const auto i = MTexts.find(dataset.GetLanguage());
    if (i != MTexts.end())
        return i->second;
    return dataset.UseDefaultLanguageFallback() ? MDefaultText : std::string();
}

// A note needs a default text that is not blank, whatever translations it has, and at least one
// measure that is still in the dataset. Dimensions play no part.
bool TCellNoteImpl::IsValid() const
{
    if (IsBlankText(MDefaultText))
        return false;
    // Load already dropped unknown measures; asking again covers variables that left the dataset
    // since.
    for (int id : MMeasures)
        if (MOwner->GetDataset().ContainsVar(id))
            return true;
    return false;
}

// Call ContainsDimension first, as an unknown ID is an invariant failure. The note keeps ownership
// of the result.
Palvoro::TDimension* TCellNoteImpl::GetDimension(int VarID)
{
    const auto it = MDimensions.find(VarID);
    PALVORO_INVARIANT(it!=MDimensions.end(), "There is no dimension with ID '" + ToString(VarID) + "'.",
                      "TCellNoteImpl::GetDimension");
    return it->second.get();
}

std::vector<int> TCellNoteImpl::GetDimensionIDs() const
{
    std::vector<int> ids;
    for (const auto& entry : MDimensions)
        ids.push_back(entry.first);
    return ids;
}

XML::TElement* TCellNoteImpl::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

std::unique_ptr<XML::TElement> TCellNoteImpl::ReleaseElement()
{
    BuildElement();
    return std::move(MBuiltElement);
}

// Writes the default text, the translations by code, then dimensions and measures by ascending ID,
// all after the unread remainder. Blank texts are left out.
void TCellNoteImpl::BuildElement()
{
    if (MBuiltElement)
        return;
    const TNoteDataset& dataset = MOwner->GetDataset();
    // Building on a copy leaves the remainder in MElement untouched, so a later build can start
    // from it again.
    std::unique_ptr<XML::TElement> built = CopyElement(*MElement);
    if (!IsBlankText(MDefaultText))
        built->AddElement("Text", MDefaultText);
    for (const auto& [lang, text] : MTexts)
        if (!IsBlankText(text))
            built->AddElement("Text", text)->AddAttribute("Lang", lang);
    for (const auto& [id, dimension] : MDimensions) {
        // A variable that has left the dataset is skipped in the output only; its dimension stays
        // in the note.
        if (!dataset.ContainsVar(id))
            continue;
        XML::TElement* child = built->AddElement("Dimension");
        child->AddAttribute("ID", ToString(id));
        for (const std::string& value : dimension->GetValues())
            child->AddElement("Val")->AddAttribute("Val", value);
    }
    for (int id : MMeasures)
        if (dataset.ContainsVar(id))
            built->AddElement("Measure")->AddAttribute("ID", ToString(id));
    // An empty result is discarded and MBuiltElement stays null, which tells the list to skip this
    // note.
    if (!IsEmptyElement(*built))
        MBuiltElement = std::move(built);
}

// ---------------------------------------------------------------------------------------------
// The list

TItemLevelMetadataImpl::TItemLevelMetadataImpl(TExtendedDatasetInfo* Owner, TDatasetImpl* Dataset)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("ILM"))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TItemLevelMetadataImpl::TItemLevelMetadataImpl");
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TItemLevelMetadataImpl::TItemLevelMetadataImpl");
    // MOwnDataset owns the adapter and MDataset points to it. The constructors that are given a
    // TNoteDataset set MDataset alone, so the rest of the class reads just that one pointer.
    MOwnDataset = std::make_unique<TDatasetNoteQueries>(Dataset);
    MDataset = MOwnDataset.get();
}

TItemLevelMetadataImpl::TItemLevelMetadataImpl(TExtendedDatasetInfo* Owner, TDatasetImpl* Dataset,
                                               std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    const char* function = "TItemLevelMetadataImpl::TItemLevelMetadataImpl";
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement->HasName("ILM"),
                      "Expected 'ILM' element, got '" + MElement->GetName().GetNarrow() + "' element.", function);
    MOwnDataset = std::make_unique<TDatasetNoteQueries>(Dataset);
    MDataset = MOwnDataset.get();
    // Has to come after MDataset is set, because the notes ask it about their variables while they
    // load.
    Load();
}

// Owns no adapter: the caller's object has to live as long as this list.
TItemLevelMetadataImpl::TItemLevelMetadataImpl(const TNoteDataset* Dataset)
    : MDataset(Dataset), MElement(std::make_unique<XML::TElement>("ILM"))
{
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", "TItemLevelMetadataImpl::TItemLevelMetadataImpl");
}

TItemLevelMetadataImpl::TItemLevelMetadataImpl(const TNoteDataset* Dataset, std::unique_ptr<XML::TElement> Element)
    : MDataset(Dataset), MElement(std::move(Element))
{
    const char* function = "TItemLevelMetadataImpl::TItemLevelMetadataImpl";
    PALVORO_INVARIANT(Dataset!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", function);
    PALVORO_INVARIANT(MElement->HasName("ILM"),
                      "Expected 'ILM' element, got '" + MElement->GetName().GetNarrow() + "' element.", function);
    Load();
}

TItemLevelMetadataImpl::~TItemLevelMetadataImpl()
{
    // The notes ask the dataset answers while they go.
    MCellNotes.clear();
}

void TItemLevelMetadataImpl::Load()
{
    // The list holds the notes in the reverse of the document order.
    std::vector<std::unique_ptr<XML::TElement>> notes = MElement->ReleaseElements("CellNote");
    MCellNotes.reserve(notes.size());
    for (auto child = notes.rbegin(); child != notes.rend(); ++child) {
        auto impl = std::make_unique<TCellNoteImpl>(this, std::move(*child));
        // The note was complete before its ownership is given up here, so a note that fails to
        // load is freed by its own unique_ptr.
        MCellNotes.push_back(std::make_unique<Palvoro::TCellNote>(impl.release()));
    }
}

// Index 0 is the last note of the document, since the list is held in reverse. The list keeps
// ownership.
Palvoro::TCellNote* TItemLevelMetadataImpl::Get(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<(int)MCellNotes.size(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TItemLevelMetadataImpl::Get");
    return MCellNotes[static_cast<std::size_t>(Index)].get();
}

XML::TElement* TItemLevelMetadataImpl::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

std::unique_ptr<XML::TElement> TItemLevelMetadataImpl::ReleaseElement()
{
    BuildElement();
    return std::move(MBuiltElement);
}

void TItemLevelMetadataImpl::BuildElement()
{
    // Without notes nothing is stored, not even what the reader left in the element.
    if (MBuiltElement || MCellNotes.empty())
        return;
    // The notes are added from the back of the list, which restores document order: A, B, C is
    // held as C, B, A and written as A, B, C.
    std::unique_ptr<XML::TElement> built = CopyElement(*MElement);
    // Each note's element is taken over rather than copied: a copy goes through the XML text.
    for (auto note = MCellNotes.rbegin(); note != MCellNotes.rend(); ++note)
        if (std::unique_ptr<XML::TElement> element = (*note)->GetImpl()->ReleaseElement())
            built->AddElement(element.release());
    // If every note came back null and the remainder is empty too, there is no element to store.
    if (!IsEmptyElement(*built))
        MBuiltElement = std::move(built);
}

} // namespace PalvoroImpl
