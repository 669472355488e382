#pragma once
// Owner interface of links, linked texts and linked-text lists, and base of every model part
// that holds them.
#include "palvoro/container/impl/LanguageManager.h"

namespace PalvoroImpl {

class TLinkManager : public TLanguageManager {
public:
    // A link, linked text or list of this owner has changed.
    virtual void Changed() = 0;

protected:
    TLinkManager() = default;
    TLinkManager(const TLinkManager&) = default;
    TLinkManager& operator=(const TLinkManager&) = default;
    ~TLinkManager() = default;
};

} // namespace PalvoroImpl
