#pragma once
// The value type of most metadata texts: a default text, one text per study language, and a
// link. Which language is read and written is asked of the owner each time; a free-standing text
// (made here, or a copy handed out by a getter) keeps the language it was given.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TLinkedTextImpl;
}

namespace Palvoro {

class TLink;

class TLinkedText {
public:
    explicit TLinkedText(std::unique_ptr<PalvoroImpl::TLinkedTextImpl> Impl);
    TLinkedText();
    TLinkedText(const TLinkedText& Other);
    // A free-standing text whose default text is Text.
    explicit TLinkedText(const std::string& Text);
    TLinkedText& operator=(const TLinkedText& Other);
    ~TLinkedText();

    void SetText(const std::string& Text);
    std::string GetText() const;

    TLink* GetLink();
    const TLink* GetLink() const;

    bool HasContent() const;

    PalvoroImpl::TLinkedTextImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TLinkedTextImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TLinkedTextImpl> MImpl;
};

} // namespace Palvoro
