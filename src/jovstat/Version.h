#pragma once
// The version statement of a described object of a statistics dataset: a citation's, a file
// description's or a variable documentation's "Version". Filled through the setters; nothing is
// read back.
#include <string>

#include "core/Date.h"

namespace JovstatImpl {
class TVersionImpl;
}

namespace Jovstat {

class TLinkedText;

class TVersion {
public:
    explicit TVersion(JovstatImpl::TVersionImpl* Impl);
    TVersion(const TVersion&) = delete;
    ~TVersion();
    // Copies the other version's content, what it does not read included; tells the owner.
    TVersion& operator=(const TVersion& Other);

    void SetText(const TLinkedText& Text);
    void SetType(const std::string& Text);
    void SetDate(const Utils::TDate& Date);
    void SetResponsibility(const TLinkedText& Text);
    void SetAffiliation(const std::string& Text);
    void SetNotes(const TLinkedText& Text);
    bool HasContent() const;

    JovstatImpl::TVersionImpl& GetImpl() const { return *MImpl; }

private:
    JovstatImpl::TVersionImpl* MImpl;
};

} // namespace Jovstat
