#pragma once
// The "ExtDatasetInfo" element of a dataset: weighting, relations, keys, cell notes and table
// setups. Its fields have no reader yet: the object keeps the element it was read from and hands
// it back unchanged, so storing it loses nothing.
#include <memory>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/KeptSection.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TDatasetImpl;

class TExtendedDatasetInfo : public TCopyProtected {
public:
    explicit TExtendedDatasetInfo(TDatasetImpl* Owner);
    // A root element of another name is a damaged file.
    TExtendedDatasetInfo(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TExtendedDatasetInfo() override;

    // The "ExtDatasetInfo" element to store, owned here; null when it holds nothing.
    XML::TElement* GetElement();

    // Tells the dataset that its extended information changed.
    void Changed();

private:
    TDatasetImpl* MOwner;
    TKeptSection MSection;
};

} // namespace PalvoroImpl
