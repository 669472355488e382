#pragma once
// A node with a name that never changes: elements and attributes.
#include <memory>
#include <string>

#include "xml/Node.h"
#include "xml/Validators.h"

namespace XMLImpl {
class TNamedNodeImpl;
}

namespace XML {

class TNamedNode : public TNode {
public:
    explicit TNamedNode(const TName& Name);
    ~TNamedNode() override;

    TName GetName() const;
    // The name test of the lookups, without copying the name.
    bool HasName(const TName& Name) const;
    // The name's text, held as long as the node.
    const std::string& GetNameText() const;

private:
    std::unique_ptr<XMLImpl::TNamedNodeImpl> MImpl;
};

} // namespace XML
