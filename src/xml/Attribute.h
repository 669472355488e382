#pragma once
// A name and its value inside a start tag.
#include <memory>

#include "xml/NamedNode.h"
#include "xml/StreamableNode.h"
#include "xml/Validators.h"

namespace XMLImpl {
class TAttributeImpl;
}

namespace XML {

class TAttribute : public TNamedNode, public TStreamableNode {
public:
    TAttribute(const TName& Name, const TAttributeValue& Value);
    ~TAttribute() override;

    TAttributeValue GetValue() const;
    void SetValue(const TAttributeValue& Value);

    // Raises EDocumentError when the name cannot stand in XML.
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

private:
    std::unique_ptr<XMLImpl::TAttributeImpl> MImpl;
};

} // namespace XML
