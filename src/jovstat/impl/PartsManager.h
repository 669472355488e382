#pragma once
// The owner side of a part type that sections of several classes hold (versions, keyword lists,
// contact lists, citations): it makes the part, new or read from its element, and fetches the
// element the part builds for writing. Every change of the part reaches the owner's Changed.
#include <memory>

namespace XML {
class TElement;
}

namespace JovstatImpl {

template <typename TPart, typename TPartImpl>
class TPartsManager {
public:
    virtual void Changed() = 0;

    std::unique_ptr<TPart> CreatePart() { return std::make_unique<TPart>(new TPartImpl(this)); }
    // The part owns Element from then on.
    std::unique_ptr<TPart> CreatePart(std::unique_ptr<XML::TElement> Element)
    {
        return std::make_unique<TPart>(new TPartImpl(this, std::move(Element)));
    }
    // Null when the part has nothing to write; the part keeps the element.
    XML::TElement* GetPartElement(TPart* Part) { return Part->GetImpl().GetElement(); }

protected:
    ~TPartsManager() = default;
};

} // namespace JovstatImpl
