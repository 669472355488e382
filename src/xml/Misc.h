#pragma once
// Abstract base of what may stand outside the root element: comments and processing instructions.
#include "xml/Node.h"
#include "xml/StreamableNode.h"

namespace XML {

class TMisc : public TNode, public TStreamableNode {
public:
    ~TMisc() override = default;
};

} // namespace XML
