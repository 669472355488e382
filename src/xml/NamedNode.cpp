/*
 * Keeps the name in a separate object set once at construction; GetName hands out a copy,
 * GetNameText a reference into the node.
 */
#include "xml/NamedNode.h"

namespace XMLImpl {

class TNamedNodeImpl {
public:
    explicit TNamedNodeImpl(const XML::TName& Name) : MName(Name) {}

    XML::TName GetName() const { return MName; }
    bool HasName(const XML::TName& Name) const { return MName == Name; }
    const std::string& GetNameText() const { return MName.GetNarrow(); }

private:
    XML::TName MName;
};

} // namespace XMLImpl

namespace XML {

TNamedNode::TNamedNode(const TName& Name) : MImpl(std::make_unique<XMLImpl::TNamedNodeImpl>(Name)) {}

// Defined here because the unique_ptr can delete TNamedNodeImpl only where that class is complete.
TNamedNode::~TNamedNode() = default;

TName TNamedNode::GetName() const { return MImpl->GetName(); }

bool TNamedNode::HasName(const TName& Name) const { return MImpl->HasName(Name); }

const std::string& TNamedNode::GetNameText() const { return MImpl->GetNameText(); }

} // namespace XML
