#pragma once
// A link from a text of the study model to an outside resource: title, role and URI, each in
// every study language.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TLinkImpl;
}

namespace Palvoro {

class TLink {
public:
    explicit TLink(std::unique_ptr<PalvoroImpl::TLinkImpl> Impl);
    // A free-standing link: default language, fallback on, tells nobody of changes.
    TLink();
    TLink(const TLink& Other);
    TLink& operator=(const TLink& Other);
    ~TLink();

    void SetTitle(const std::string& Value);
    void SetRole(const std::string& Value);
    void SetURI(const std::string& Value);
    std::string GetTitle() const;
    std::string GetRole() const;
    std::string GetURI() const;

    bool HasContent() const;

    PalvoroImpl::TLinkImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TLinkImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TLinkImpl> MImpl;
};

} // namespace Palvoro
