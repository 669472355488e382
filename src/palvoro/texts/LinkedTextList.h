#pragma once
// An ordered list of linked texts, for fields that may repeat. The list owns its items and is
// their owner: it answers their language questions by asking its own owner.
#include <memory>

namespace PalvoroImpl {
class TLinkedTextListImpl;
}

namespace Palvoro {

class TLinkedText;

class TLinkedTextList {
public:
    explicit TLinkedTextList(std::unique_ptr<PalvoroImpl::TLinkedTextListImpl> Impl);
    TLinkedTextList();
    TLinkedTextList(const TLinkedTextList& Other);
    TLinkedTextList& operator=(const TLinkedTextList& Other);
    ~TLinkedTextList();

    // Appends a copy of Text.
    void Add(const TLinkedText& Text);
    bool HasContent() const;
    int Count() const;
    // The item itself, valid until the list is assigned or destroyed.
    TLinkedText* Get(int Index);
    const TLinkedText* Get(int Index) const;

    PalvoroImpl::TLinkedTextListImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TLinkedTextListImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TLinkedTextListImpl> MImpl;
};

} // namespace Palvoro
