#pragma once
// The population a variable or a group of variables covers: a linked text that describes it and
// whether the described units are included in the universe or excluded from it. Unlike the
// description sections it can be made without owner, copied and assigned.
#include <memory>

namespace PalvoroImpl {
class TUniverseImpl;
}

namespace Palvoro {

class TLinkedText;

class TUniverse {
public:
    explicit TUniverse(std::unique_ptr<PalvoroImpl::TUniverseImpl> Impl);
    TUniverse();
    TUniverse(const TUniverse& Other);
    TUniverse& operator=(const TUniverse& Other);
    ~TUniverse();

    void SetText(const TLinkedText& Text);
    void SetIncludedInUniverse(bool Included);
    bool HasContent() const;
    TLinkedText GetText() const;
    bool IsIncludedInUniverse() const;

    PalvoroImpl::TUniverseImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TUniverseImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TUniverseImpl> MImpl;
};

} // namespace Palvoro
