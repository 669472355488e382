#pragma once
// The implementation of a kept metadata part: its element, the name the element must carry,
// and the owner's two hooks (may it change; it changed).
#include <functional>
#include <memory>
#include <string>

namespace XML {
class TElement;
}

namespace JovstatImpl {

class TKeptPartImpl {
public:
    using TRaiser = void (*)(const std::string& Message);

    // Element null makes a new empty part. An element of another name raises through Raise
    // "Expected '<Name>' element, got '<name>' element.".
    TKeptPartImpl(const std::string& Name, TRaiser Raise, std::unique_ptr<XML::TElement> Element);
    ~TKeptPartImpl();

    void SetHooks(std::function<void()> CheckModifiable, std::function<void()> Changed);

    const std::string& GetName() const { return MName; }
    const XML::TElement& GetElement() const { return *MElement; }
    void SetElement(const XML::TElement& Element);
    // Runs Change on the element after the modifiability check and reports a change after.
    void Modify(const std::function<void(XML::TElement&)>& Change);
    bool HasContent() const;
    // What a save writes: the element, or null when it holds nothing.
    const XML::TElement* GetSaveElement() const { return HasContent() ? MElement.get() : nullptr; }

private:
    std::string MName;
    TRaiser MRaise;
    std::unique_ptr<XML::TElement> MElement;
    std::function<void()> MCheckModifiable;
    std::function<void()> MChanged;
};

} // namespace JovstatImpl
