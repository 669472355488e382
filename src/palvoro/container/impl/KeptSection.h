#pragma once
// A metadata section whose reader is not built yet: it keeps the element it was read from and
// hands it back whole when asked for its element, so a save loses nothing of it.
#include <memory>
#include <string>

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TKeptSection {
public:
    // An empty section: an element of the section's name without content.
    explicit TKeptSection(const std::string& Name);
    // A section read from a block. The element comes from the file, so one of another name is a
    // damaged file (EInvalidFile), not a broken call.
    TKeptSection(const std::string& Name, std::unique_ptr<XML::TElement> Element);
    ~TKeptSection();
    TKeptSection(const TKeptSection&) = delete;
    TKeptSection& operator=(const TKeptSection&) = delete;

    // The element to store, owned here; null when the section holds nothing.
    XML::TElement* GetElement();
    const XML::TElement* GetKept() const { return MElement.get(); }

private:
    std::unique_ptr<XML::TElement> MElement;
};

// Raises EInvalidFile "Expected 'Name' element, got 'Other' element." unless Element is named Name.
void TestSectionElementName(const XML::TElement& Element, const std::string& Name);

} // namespace PalvoroImpl
