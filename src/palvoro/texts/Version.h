#pragma once
// A version statement: which version of a described work is meant. It always belongs to one
// owner (a citation, a file description or a variable's documentation) and is not copied.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TVersionImpl;
}
namespace Utils {
class TDate;
}

namespace Palvoro {

class TLinkedText;

class TVersion {
public:
    explicit TVersion(std::unique_ptr<PalvoroImpl::TVersionImpl> Impl);
    TVersion(const TVersion&) = delete;
    TVersion& operator=(const TVersion&) = delete;
    ~TVersion();

    // The linked-text setters report a change on every call, also for an equal text; the
    // others only when the value differs.
    void SetText(const TLinkedText& Text);
    void SetType(const std::string& Type);
    void SetDate(const Utils::TDate& Date);
    void SetResponsibility(const TLinkedText& Responsibility);
    void SetAffiliation(const std::string& Affiliation);
    void SetNotes(const TLinkedText& Notes);

    bool HasContent() const;

    // Free-standing copies; changing them changes nothing here.
    TLinkedText GetText() const;
    // In the active language, on one line.
    std::string GetType() const;
    Utils::TDate GetDate() const;
    TLinkedText GetResponsibility() const;
    std::string GetAffiliation() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TVersionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TVersionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TVersionImpl> MImpl;
};

} // namespace Palvoro
