#pragma once
// Base of every node of an XML tree.
#include "core/CopyProtected.h"

namespace XML {

class TNode : public TCopyProtected {
public:
    TNode() = default;
    ~TNode() override = default;
};

} // namespace XML
