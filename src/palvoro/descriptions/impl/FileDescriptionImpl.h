#pragma once
// The "FileDesc" element of a dataset. Only the file name is read so far; the section keeps the
// element it was read from and hands it back unchanged, so storing it loses nothing.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/KeptSection.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TDatasetImpl;

class TFileDescriptionImpl : public TCopyProtected {
public:
    explicit TFileDescriptionImpl(TDatasetImpl* Owner);
    // A root element of another name is a damaged file.
    TFileDescriptionImpl(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TFileDescriptionImpl() override;

    // The text of the first "FileName" child; empty when there is none.
    std::string GetFileName() const;

    // The "FileDesc" element to store, owned by the section; null when it is empty.
    XML::TElement* GetElement();

    // Tells the dataset that its file description changed.
    void Changed();

    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;

private:
    TDatasetImpl* MOwner;
    TKeptSection MSection;
};

} // namespace PalvoroImpl
