/*
 * Turns an "ILM" element into editable cell notes and builds it again for saving. Reading takes
 * the known parts out of each element and keeps the remainder, which is cloned as the base of the
 * next build. Built elements are cached in each note and in the metadata; a change travels from
 * dimension to note to metadata, dropping the caches on its way, and ends in the Changed callback.
 * Variable names are held in upper case, so lookups ignore case. The Jovstat classes at the end
 * forward to these implementations.
 */
#include "jovstat/impl/ItemLevelMetadataImpl.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace JovstatImpl {
namespace {

std::string Upper(const std::string& Name)
{
    return ::ToUpper(Name);
}

std::string Name(const XML::TElement& Element)
{
    return Element.GetName();
}

// The attribute must exist, as its value is read without a test; callers check HasAttribute first.
std::string Attribute(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue();
}

} // namespace

TDimensionImpl::TDimensionImpl(TCellNoteImpl* Owner, std::set<std::string> Values)
    : MOwner(Owner), MValues(std::move(Values))
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TDimensionImpl::TDimensionImpl");
}

// A value already in the set is kept once, but the change is reported all the same.
void TDimensionImpl::AddValue(const std::string& Value)
{
    MValues.insert(Value);
    MOwner->Changed();
}

// A new note has an empty text, so GetElement gives null for it until SetText supplies one that is
// not blank.
TCellNoteImpl::TCellNoteImpl(TItemLevelMetadataImpl* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("CellNote"))
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TCellNoteImpl::TCellNoteImpl");
}

// Moves the text, dimensions and measures out of Element into members. Whatever else it holds
// stays in MElement and is written back with the next build.
TCellNoteImpl::TCellNoteImpl(TItemLevelMetadataImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TCellNoteImpl::TCellNoteImpl");
    PALVORO_INVARIANT(MElement != nullptr, "Invalid parameter.", "TCellNoteImpl::TCellNoteImpl");
    PALVORO_INVARIANT(Name(*MElement) == "CellNote",
                      "Expected 'CellNote' element, got '" + Name(*MElement) + "' element.",
                      "TCellNoteImpl::TCellNoteImpl");
    if (!MElement->HasElement("Text"))
        InvalidFile("CellNote element is missing Text element.");
    MText = MElement->GetElement("Text")->GetText();
    // Taken out because GetElement adds a "Text" built from MText; left in, the saved note would
    // have two.
    MElement->RemoveElement("Text");
    // Runs backwards because children are removed on the way: taking out child 2 leaves 1 and 0
    // where they were. It also means that the later children in the document are met first.
    for (unsigned i = MElement->GetElementCount(); i-- > 0;) {
        XML::TElement* child = MElement->GetElement(i);
        const std::string name = Name(*child);
        if (name == "Dimension") {
            if (!child->HasAttribute("VarName"))
                InvalidFile("Dimension element is missing VarName attribute.");
            const std::string var = Upper(Attribute(*child, "VarName"));
            // A dimension of a variable the dataset does not have is not taken over. Its element
            // is removed below either way, so it is not written back.
            if (MOwner->Contains(var)) {
                std::set<std::string> values;
                for (unsigned k = 0; k < child->GetElementCount(); ++k) {
                    const XML::TElement* val = child->GetElement(k);
                    if (Name(*val) != "Val")
                        continue;
                    if (!val->HasAttribute("Val"))
                        InvalidFile("Val element is missing Val attribute.");
                    values.insert(Attribute(*val, "Val"));
                }
                // Of two dimensions for one variable, the first met wins, which in this backward
                // loop is the last in the document. The values of the other are not merged in.
                if (!MDimensions.count(var))
                    MDimensions.emplace(var, std::make_unique<Jovstat::TDimension>(new TDimensionImpl(this, values)));
            }
            MElement->RemoveElement(child);
        } else if (name == "Measure") {
            if (!child->HasAttribute("VarName"))
                InvalidFile("Measure element is missing VarName attribute.");
            const std::string var = Upper(Attribute(*child, "VarName"));
            if (MOwner->Contains(var))
                MMeasures.insert(var);
            MElement->RemoveElement(child);
        }
    }
}

// Defined here, where XML::TElement is a complete type; the header only declares it, and the
// unique_ptr members need the full type to delete it.
TCellNoteImpl::~TCellNoteImpl() = default;

void TCellNoteImpl::SetText(const std::string& Text)
{
    // Setting the same text again keeps the built element and reports no change.
    if (Text == MText)
        return;
    MText = Text;
    Changed();
}

bool TCellNoteImpl::ContainsDimension(const std::string& VarName) const
{
    return MDimensions.count(Upper(VarName)) != 0;
}

// The name must not be present yet in any case: adding "age" after "AGE" fails. Whether the
// dataset has the variable is not checked here but when the element is built.
void TCellNoteImpl::AddDimension(const std::string& VarName)
{
    PALVORO_INVARIANT(!ContainsDimension(VarName), "The dimension '" + VarName + "' has already been added.",
                      "TCellNoteImpl::AddDimension");
    MDimensions.emplace(Upper(VarName), std::make_unique<Jovstat::TDimension>(new TDimensionImpl(this)));
    Changed();
}

// Fails for an unknown name instead of returning null, so ask ContainsDimension first if in doubt.
// The note keeps ownership of the result.
Jovstat::TDimension* TCellNoteImpl::GetDimension(const std::string& VarName) const
{
    const auto it = MDimensions.find(Upper(VarName));
    PALVORO_INVARIANT(it != MDimensions.end(), "There is no dimension with ID '" + VarName + "'.",
                      "TCellNoteImpl::GetDimension");
    return it->second.get();
}

std::vector<std::string> TCellNoteImpl::GetDimensionNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : MDimensions)
        names.push_back(entry.first);
    return names;
}

void TCellNoteImpl::AddMeasure(const std::string& VarName)
{
    MMeasures.insert(Upper(VarName));
    Changed();
}

const XML::TElement* TCellNoteImpl::GetElement()
{
    if (MBuilt)
        return MBuilt.get();
    // A text of white space alone counts as blank, and then the dimensions and measures are not
    // written either. Nothing is cached in that case.
    if (::Trim(MText).empty())
        return nullptr;
    // Builds on a copy so that MElement stays without text, dimensions and measures; adding them
    // to MElement itself would double them at the next build.
    MBuilt.reset(XML::CloneElement(MElement.get()));
    MBuilt->AddElement("Text", MText);
    for (const auto& [name, dimension] : MDimensions) {
        // A dimension whose variable the dataset lacks at this moment is left out of the element
        // but stays in the note. Measures are treated the same way below.
        if (!MOwner->Contains(name))
            continue;
        XML::TElement* element = MBuilt->AddElement("Dimension");
        element->AddAttribute("VarName", name);
        for (const std::string& value : dimension->GetImpl().Values())
            element->AddElement("Val")->AddAttribute("Val", value);
    }
    for (const std::string& name : MMeasures) {
        if (MOwner->Contains(name))
            MBuilt->AddElement("Measure")->AddAttribute("VarName", name);
    }
    return MBuilt.get();
}

// Both levels must drop their built elements, because the metadata's element holds a copy of this
// note's.
void TCellNoteImpl::Changed()
{
    MBuilt.reset();
    MOwner->Changed();
}

// Drops only this note's built element and leaves the reporting to the caller, which reports once
// for all notes.
bool TCellNoteImpl::RenameVariable(const std::string& OldName, const std::string& NewName)
{
    const std::string from = Upper(OldName);
    const std::string to = Upper(NewName);
    bool renamed = false;
    const auto dimension = MDimensions.find(from);
    // Names that differ only in case give the same key, "age" and "Age" both AGE, and then there
    // is nothing to move.
    if (dimension != MDimensions.end() && from != to) {
        // Taken out of the map before the erase, which would otherwise destroy it. The dimension
        // object itself stays the same, so pointers from GetDimension remain valid. A dimension
        // already held under the new name is replaced.
        std::unique_ptr<Jovstat::TDimension> moved = std::move(dimension->second);
        MDimensions.erase(dimension);
        MDimensions[to] = std::move(moved);
        renamed = true;
    }
    if (MMeasures.erase(from)) {
        MMeasures.insert(to);
        renamed = true;
    }
    // A built element would still name the old variable, which the dataset no longer holds.
    if (renamed)
        MBuilt.reset();
    return renamed;
}

// Contains must be callable, since the notes ask it while they are being read; Changed may be
// empty. Without an Element it starts from an empty "ILM". Reading the notes does not report a
// change.
TItemLevelMetadataImpl::TItemLevelMetadataImpl(std::function<bool(const std::string&)> Contains,
                                               std::function<void()> Changed, std::unique_ptr<XML::TElement> Element)
    : MContains(std::move(Contains)), MChanged(std::move(Changed)), MElement(std::move(Element))
{
    if (!MElement) {
        MElement = std::make_unique<XML::TElement>("ILM");
        return;
    }
    PALVORO_INVARIANT(Name(*MElement) == "ILM", "Expected 'ILM' element, got '" + Name(*MElement) + "' element.",
                      "TItemLevelMetadataImpl::TItemLevelMetadataImpl");
    // In the reverse of the document order, as the notes have always been listed.
    std::vector<std::unique_ptr<XML::TElement>> notes = MElement->ReleaseElements("CellNote");
    MCellNotes.reserve(notes.size());
    for (auto child = notes.rbegin(); child != notes.rend(); ++child)
        MCellNotes.push_back(std::make_unique<Jovstat::TCellNote>(new TCellNoteImpl(this, std::move(*child))));
}

TItemLevelMetadataImpl::~TItemLevelMetadataImpl() = default;

// The pointer stays valid when more notes are added, since the growing vector moves only the
// owning pointers and not the notes.
Jovstat::TCellNote* TItemLevelMetadataImpl::AddCellNote()
{
    MCellNotes.push_back(std::make_unique<Jovstat::TCellNote>(new TCellNoteImpl(this)));
    Changed();
    return MCellNotes.back().get();
}

Jovstat::TCellNote* TItemLevelMetadataImpl::Get(std::int32_t Index) const
{
    // With 3 notes the valid indexes are 0 to 2.
    PALVORO_INVARIANT(Index >= 0 && Index < Count(), "Index(" + TypeConversion::ToString(Index) + ") out of bounds.",
                      "TItemLevelMetadataImpl::Get");
    return MCellNotes[static_cast<std::size_t>(Index)].get();
}

const XML::TElement* TItemLevelMetadataImpl::GetElement()
{
    if (MBuilt)
        return MBuilt.get();
    if (MCellNotes.empty())
        return nullptr;
    MBuilt.reset(XML::CloneElement(MElement.get()));
    // Walks backwards to undo the reversal made on reading: notes A, B, C are held as C, B, A and
    // written as A, B, C. A note added with AddCellNote stands last in the list and so is written
    // first.
    for (std::size_t i = MCellNotes.size(); i-- > 0;) {
        const XML::TElement* note = MCellNotes[i]->GetImpl().GetElement();
        // Copied because the note keeps its own built element for later calls.
        if (note)
            MBuilt->AddElement(XML::CloneElement(note));
    }
    // Reached with nothing in the element when every note was blank and the kept "ILM" had no
    // attributes or content of its own; null then tells the caller that there is nothing to write.
    if (MBuilt->GetAttributeCount() == 0 && MBuilt->GetContentCount() == 0) {
        MBuilt.reset();
        return nullptr;
    }
    return MBuilt.get();
}

void TItemLevelMetadataImpl::Changed()
{
    MBuilt.reset();
    if (MChanged)
        MChanged();
}

// The notes do not ask whether the dataset has NewName until they are built, so it must answer to
// that name by the time GetElement is called.
void TItemLevelMetadataImpl::RenameVariable(const std::string& OldName, const std::string& NewName)
{
    bool renamed = false;
    for (auto& note : MCellNotes)
        renamed = note->GetImpl().RenameVariable(OldName, NewName) || renamed;
    // Reported, so that the save writes the notes under the new name.
    if (renamed)
        Changed();
}

} // namespace JovstatImpl

namespace Jovstat {

// The public classes from here on hold no logic of their own: they require an Impl that is not
// null and pass the calls on to it.
TDimension::TDimension(JovstatImpl::TDimensionImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl != nullptr, "Invalid parameter.", "TDimension::TDimension");
}
TDimension::~TDimension() = default;
void TDimension::AddValue(const std::string& Value) { MImpl->AddValue(Value); }
std::vector<std::string> TDimension::GetValues() const { return MImpl->GetValues(); }

TCellNote::TCellNote(JovstatImpl::TCellNoteImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl != nullptr, "Invalid parameter.", "TCellNote::TCellNote");
}
TCellNote::~TCellNote() = default;
void TCellNote::SetText(const std::string& Text) { MImpl->SetText(Text); }
std::string TCellNote::GetText() const { return MImpl->GetText(); }
bool TCellNote::ContainsDimension(const std::string& VarName) const { return MImpl->ContainsDimension(VarName); }
// The implementation's AddDimension returns nothing, so the new dimension is looked up afterwards.
// A name already present fails in the first step.
TDimension* TCellNote::AddDimension(const std::string& VarName)
{
    MImpl->AddDimension(VarName);
    return MImpl->GetDimension(VarName);
}
TDimension* TCellNote::GetDimension(const std::string& VarName) const { return MImpl->GetDimension(VarName); }
std::vector<std::string> TCellNote::GetDimensionNames() const { return MImpl->GetDimensionNames(); }
void TCellNote::AddMeasure(const std::string& VarName) { MImpl->AddMeasure(VarName); }
std::vector<std::string> TCellNote::GetMeasures() const { return MImpl->GetMeasures(); }

TItemLevelMetadata::TItemLevelMetadata(JovstatImpl::TItemLevelMetadataImpl* Impl) : MImpl(Impl)
{
    PALVORO_INVARIANT(Impl != nullptr, "Invalid parameter.", "TItemLevelMetadata::TItemLevelMetadata");
}
TItemLevelMetadata::~TItemLevelMetadata() = default;
TCellNote* TItemLevelMetadata::AddCellNote() { return MImpl->AddCellNote(); }
std::int32_t TItemLevelMetadata::Count() const { return MImpl->Count(); }
TCellNote* TItemLevelMetadata::Get(std::int32_t Index) const { return MImpl->Get(Index); }

} // namespace Jovstat
