#pragma once
// Abstract base of everything an element can contain.
#include "xml/Node.h"
#include "xml/StreamableNode.h"

namespace XML {

class TElementContent : public TNode, public TStreamableNode {
public:
    ~TElementContent() override = default;
};

} // namespace XML
