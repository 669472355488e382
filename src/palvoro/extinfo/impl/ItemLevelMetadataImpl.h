#pragma once
// The cell notes of a dataset, read from the "ILM" child of its "ExtDatasetInfo" element. The
// reader takes out what it understands; what it leaves is written back ahead of the notes.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace XML {
class TElement;
}

namespace Palvoro {
class TCellNote;
class TDimension;
}

namespace PalvoroImpl {

class TDatasetImpl;
class TExtendedDatasetInfo;

// What the notes ask of their dataset: which variables it holds, and the study's language
// answers.
class TNoteDataset {
public:
    virtual ~TNoteDataset() = default;
    virtual bool ContainsVar(int ID) const = 0;
    virtual bool IsDefaultLanguage() const = 0;
    virtual std::string GetLanguage() const = 0;
    virtual bool UseDefaultLanguageFallback() const = 0;
};

class TCellNoteImpl;
class TItemLevelMetadataImpl;

class TDimensionImpl : public TCopyProtected {
public:
    TDimensionImpl(TCellNoteImpl* Owner, const std::set<std::string>& Values);

    std::vector<std::string> GetValues() const { return {MValues.begin(), MValues.end()}; }

private:
    [[maybe_unused]] TCellNoteImpl* MOwner;
    std::set<std::string> MValues;
};

class TCellNoteImpl : public TCopyProtected {
public:
    // Reads the "CellNote" element, which it takes over; damaged content is EInvalidFile.
    TCellNoteImpl(TItemLevelMetadataImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TCellNoteImpl() override;

    std::string GetText() const;
    bool IsValid() const;
    bool ContainsDimension(int VarID) const { return MDimensions.count(VarID) != 0; }
    Palvoro::TDimension* GetDimension(int VarID);
    bool ContainsMeasure(int VarID) const { return MMeasures.count(VarID) != 0; }
    // What was read, ascending.
    std::vector<int> GetDimensionIDs() const;
    std::vector<int> GetMeasureIDs() const { return {MMeasures.begin(), MMeasures.end()}; }

    // The element to store, owned here; null when the note holds nothing.
    XML::TElement* GetElement();
    // The same element handed over, for an owner that stores it; the next request builds anew.
    std::unique_ptr<XML::TElement> ReleaseElement();

private:
    void Load();
    void LoadDimension(XML::TElement& Child);
    void BuildElement();

    TItemLevelMetadataImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::string MDefaultText;
    std::map<std::string, std::string> MTexts;
    std::map<int, std::unique_ptr<Palvoro::TDimension>> MDimensions;
    std::set<int> MMeasures;
};

class TItemLevelMetadataImpl : public TCopyProtected {
public:
    TItemLevelMetadataImpl(TExtendedDatasetInfo* Owner, TDatasetImpl* Dataset);
    // Reads the "ILM" element, which it takes over; damaged content is EInvalidFile.
    TItemLevelMetadataImpl(TExtendedDatasetInfo* Owner, TDatasetImpl* Dataset,
                           std::unique_ptr<XML::TElement> Element);
    // The same over any dataset that answers the notes' questions (kept, not owned).
    explicit TItemLevelMetadataImpl(const TNoteDataset* Dataset);
    TItemLevelMetadataImpl(const TNoteDataset* Dataset, std::unique_ptr<XML::TElement> Element);
    ~TItemLevelMetadataImpl() override;

    int Count() const { return static_cast<int>(MCellNotes.size()); }
    Palvoro::TCellNote* Get(int Index) const;

    // The element to store, owned here; null when there is no note.
    XML::TElement* GetElement();
    std::unique_ptr<XML::TElement> ReleaseElement();

    const TNoteDataset& GetDataset() const { return *MDataset; }

private:
    void Load();
    void BuildElement();

    [[maybe_unused]] TExtendedDatasetInfo* MOwner = nullptr;
    std::unique_ptr<TNoteDataset> MOwnDataset;
    const TNoteDataset* MDataset;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::vector<std::unique_ptr<Palvoro::TCellNote>> MCellNotes;
};

} // namespace PalvoroImpl
