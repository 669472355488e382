#pragma once
// The universe keeps no element: it reads what it needs from the element it is given and builds
// a new "Universe" element on each request.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/PartsManager.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TLinkedText;
class TUniverse;
}

namespace PalvoroImpl {

class TUniverseImpl;
using TUniverseOwner = TPartsManager<Palvoro::TUniverse, TUniverseImpl>;

class TUniverseImpl final : public TLinkManager {
public:
    // Free-standing: default language, fallback on, included.
    TUniverseImpl();
    explicit TUniverseImpl(TUniverseOwner* Owner);
    // Read from a "Universe" element, free-standing. Element is not kept; only its "ExtLink"
    // child is taken out of it.
    explicit TUniverseImpl(XML::TElement* Element);
    TUniverseImpl(TUniverseOwner* Owner, XML::TElement* Element);
    // Free-standing, with a detached copy of the text and Other's language of the moment.
    TUniverseImpl(const TUniverseImpl& Other);
    // Content and language are copied in; the owner stays.
    TUniverseImpl& operator=(const TUniverseImpl& Other);
    ~TUniverseImpl();

    void SetText(const Palvoro::TLinkedText& Text);
    void SetIncludedInUniverse(bool Included);
    bool HasContent() const;
    Palvoro::TLinkedText GetText() const;
    bool IsIncludedInUniverse() const { return MIncludedInUniverse; }
    // A new element on each call, owned by the caller.
    std::unique_ptr<XML::TElement> BuildElement() const;

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;
    void UpdateLanguage() const;

private:
    void Read(XML::TElement* Element);

    TUniverseOwner* MOwner = nullptr;
    std::unique_ptr<Palvoro::TLinkedText> MText;
    bool MIncludedInUniverse = true;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
