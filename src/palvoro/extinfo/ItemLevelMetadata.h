#pragma once
// A dataset's item-level metadata: notes on single cells of the tables made from the dataset.
// A note has a text (a default and one per language), the values of some dimension variables
// that it covers and the measure variables it is about. Read and written back; nothing edits it.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TCellNoteImpl;
class TDimensionImpl;
class TItemLevelMetadataImpl;
}

namespace Palvoro {

class TDimension : public TCopyProtected {
public:
    explicit TDimension(PalvoroImpl::TDimensionImpl* Impl);
    ~TDimension() override;

    // The covered values, ascending byte-wise.
    std::vector<std::string> GetValues() const;

    PalvoroImpl::TDimensionImpl* GetImpl() { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDimensionImpl> MImpl;
};

class TCellNote : public TCopyProtected {
public:
    explicit TCellNote(PalvoroImpl::TCellNoteImpl* Impl);
    ~TCellNote() override;

    // In the active study language, else the default text when the study falls back to it.
    std::string GetText() const;
    // A default text that is not blank, and a measure the dataset still contains.
    bool IsValid() const;
    // These answer from what was read, not from the dataset.
    bool ContainsDimension(int VarID) const;
    // The note must contain the dimension.
    TDimension* GetDimension(int VarID);
    bool ContainsMeasure(int VarID) const;

    PalvoroImpl::TCellNoteImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCellNoteImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCellNoteImpl> MImpl;
};

class TItemLevelMetadata : public TCopyProtected {
public:
    explicit TItemLevelMetadata(PalvoroImpl::TItemLevelMetadataImpl* Impl);
    ~TItemLevelMetadata() override;

    int Count() const;
    // Index 0 is the last note of the stored element; Index must lie in 0 .. Count() - 1.
    TCellNote* Get(int Index) const;

    PalvoroImpl::TItemLevelMetadataImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TItemLevelMetadataImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TItemLevelMetadataImpl> MImpl;
};

} // namespace Palvoro
