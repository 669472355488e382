#pragma once
// Owner interface of a part class whose owners are of several classes (citation, version,
// keyword and contact lists, universe, ...). One instance per part class, so an owner that holds
// parts of two classes derives from two instances.
#include "palvoro/container/impl/LanguageManager.h"

namespace PalvoroImpl {

template <typename THandle, typename TImpl>
class TPartsManager : public TLanguageManager {
public:
    // A part of this class owned here has changed.
    virtual void Changed() = 0;

protected:
    TPartsManager() = default;
    TPartsManager(const TPartsManager&) = default;
    TPartsManager& operator=(const TPartsManager&) = default;
    ~TPartsManager() = default;
};

} // namespace PalvoroImpl
