#pragma once
// The comments and processing instructions in one place outside the root element.
#include <memory>

#include "xml/Misc.h"
#include "xml/Node.h"
#include "xml/StreamableNode.h"

namespace XMLImpl {
class TMiscSequenceImpl;
}

namespace XML {

class TMiscSequence : public TNode, public TStreamableNode {
public:
    TMiscSequence();
    ~TMiscSequence() override;

    // Appends Misc and takes ownership. EMiscSequenceError for a null item or one already held.
    void Add(TMisc* Misc);

    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

    XMLImpl::TMiscSequenceImpl* GetImpl() { return MImpl.get(); }
    const XMLImpl::TMiscSequenceImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<XMLImpl::TMiscSequenceImpl> MImpl;
};

} // namespace XML
