#pragma once
// Metadata parts held as the XML element of their block: every reader of the part finds there
// what the file holds, and a save writes it back whole. The part classes with their own fields
// build on this form.
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {
class TKeptPartImpl;
}

namespace Jovstat {

class TKeptPart : public TCopyProtected {
public:
    ~TKeptPart() override;

    const XML::TElement& GetElement() const;
    // Replaces the part's content by a copy of Element, whose name must be the part's; reports a
    // change unless the two are alike.
    void SetElement(const XML::TElement& Element);
    // Whether the part would be saved: its element has attributes or content.
    bool HasContent() const;

    JovstatImpl::TKeptPartImpl& GetImpl() const { return *MImpl; }

protected:
    explicit TKeptPart(std::unique_ptr<JovstatImpl::TKeptPartImpl>&& Impl);
    // A new empty part of no dataset, named ElementName, to fill and hand to a setter.
    explicit TKeptPart(const char* ElementName);
    void Assign(const TKeptPart& Other);

private:
    std::unique_ptr<JovstatImpl::TKeptPartImpl> MImpl;
};

#define JOVSTAT_KEPT_PART(Name, ElementName)                                                 \
    class Name : public TKeptPart {                                                         \
    public:                                                                                 \
        Name() : TKeptPart(ElementName) {}                                                  \
        explicit Name(std::unique_ptr<JovstatImpl::TKeptPartImpl>&& Impl) : TKeptPart(std::move(Impl)) {} \
        Name& operator=(const Name& Other)                                                  \
        {                                                                                   \
            Assign(Other);                                                                  \
            return *this;                                                                   \
        }                                                                                   \
    }


#undef JOVSTAT_KEPT_PART

} // namespace Jovstat
