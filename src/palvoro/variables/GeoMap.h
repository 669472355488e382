#pragma once
// A reference to a geographic map: where it is, its format and a description.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TGeoMapImpl;
}

namespace Palvoro {

class TGeoMap {
public:
    // Takes ownership of the implementation.
    explicit TGeoMap(PalvoroImpl::TGeoMapImpl* Impl);
    TGeoMap(const TGeoMap& Other);
    TGeoMap(TGeoMap&& Other) noexcept;
    TGeoMap& operator=(const TGeoMap& Other);
    TGeoMap& operator=(TGeoMap&& Other) noexcept;
    ~TGeoMap();

    std::string GetURI() const;
    std::string GetFormat() const;
    std::string GetDescription() const;

    PalvoroImpl::TGeoMapImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TGeoMapImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TGeoMapImpl> MImpl;
};

} // namespace Palvoro
