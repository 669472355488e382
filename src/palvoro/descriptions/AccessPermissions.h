#pragma once
// One condition of access to a study's data (the confidentiality declaration or the special
// permissions of a use statement): a text, whether it is required, a form number and a URI. The
// texts are read and written in the active study language.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TAccessPermissionsImpl;
}

namespace Palvoro {

class TAccessPermissions {
public:
    explicit TAccessPermissions(std::unique_ptr<PalvoroImpl::TAccessPermissionsImpl> Impl);
    TAccessPermissions(const TAccessPermissions&) = delete;
    TAccessPermissions& operator=(const TAccessPermissions&) = delete;
    ~TAccessPermissions();

    // An equal value changes nothing and reports nothing.
    void SetText(const std::string& Text);
    void SetRequired(bool Required);
    void SetFormNumber(const std::string& FormNumber);
    void SetURI(const std::string& URI);

    bool HasContent() const;

    // The text with its line breaks; the form number and URI on one line.
    std::string GetText() const;
    bool IsRequired() const;
    std::string GetFormNumber() const;
    std::string GetURI() const;

    PalvoroImpl::TAccessPermissionsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TAccessPermissionsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TAccessPermissionsImpl> MImpl;
};

} // namespace Palvoro
