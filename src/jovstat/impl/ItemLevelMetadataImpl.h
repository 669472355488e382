#pragma once
// The implementations of the item-level metadata: the kept "ILM" element and its cell notes,
// each note with its kept "CellNote" element, its text, dimensions and measures.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jovstat/ItemLevelMetadata.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

class TCellNoteImpl;

class TDimensionImpl {
public:
    TDimensionImpl(TCellNoteImpl* Owner, std::set<std::string> Values = {});
    void AddValue(const std::string& Value);
    std::vector<std::string> GetValues() const { return {MValues.begin(), MValues.end()}; }
    const std::set<std::string>& Values() const { return MValues; }

private:
    TCellNoteImpl* MOwner;
    std::set<std::string> MValues;
};

class TItemLevelMetadataImpl;

class TCellNoteImpl {
public:
    explicit TCellNoteImpl(TItemLevelMetadataImpl* Owner);
    // Takes Element over; damage raises Jovstat::EInvalidFile.
    TCellNoteImpl(TItemLevelMetadataImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TCellNoteImpl();

    void SetText(const std::string& Text);
    const std::string& GetText() const { return MText; }
    bool ContainsDimension(const std::string& VarName) const;
    void AddDimension(const std::string& VarName);
    Jovstat::TDimension* GetDimension(const std::string& VarName) const;
    std::vector<std::string> GetDimensionNames() const;
    void AddMeasure(const std::string& VarName);
    std::vector<std::string> GetMeasures() const { return {MMeasures.begin(), MMeasures.end()}; }
    // The element to write, or null for a blank note; valid until the next change.
    const XML::TElement* GetElement();
    void Changed();
    // True when a dimension or measure took the new name.
    bool RenameVariable(const std::string& OldName, const std::string& NewName);

private:
    TItemLevelMetadataImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuilt;
    std::string MText;
    std::map<std::string, std::unique_ptr<Jovstat::TDimension>> MDimensions;
    std::set<std::string> MMeasures;
};

class TItemLevelMetadataImpl {
public:
    // Contains answers whether the dataset has a variable of a name; Changed is told of every
    // change. Element, when given, is the "ILM" element read, taken over.
    TItemLevelMetadataImpl(std::function<bool(const std::string&)> Contains, std::function<void()> Changed,
                           std::unique_ptr<XML::TElement> Element);
    ~TItemLevelMetadataImpl();

    Jovstat::TCellNote* AddCellNote();
    std::int32_t Count() const { return static_cast<std::int32_t>(MCellNotes.size()); }
    Jovstat::TCellNote* Get(std::int32_t Index) const;
    // The element to write, or null; valid until the next change.
    const XML::TElement* GetElement();
    void Changed();
    void RenameVariable(const std::string& OldName, const std::string& NewName);
    bool Contains(const std::string& VarName) const { return MContains(VarName); }

private:
    std::function<bool(const std::string&)> MContains;
    std::function<void()> MChanged;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuilt;
    std::vector<std::unique_ptr<Jovstat::TCellNote>> MCellNotes;
};

} // namespace JovstatImpl
