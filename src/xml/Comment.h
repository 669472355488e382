#pragma once
// A comment, inside an element or around the root.
#include <memory>
#include <string>

#include "xml/ElementContent.h"
#include "xml/Misc.h"

namespace XMLImpl {
class TCommentImpl;
}

namespace XML {

class TComment : public TElementContent, public TMisc {
public:
    explicit TComment(const std::string& Text);
    ~TComment() override;

    const std::string& GetText() const;

    // Raises EDocumentError for a text that a comment cannot hold ("--", or a final "-").
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

private:
    std::unique_ptr<XMLImpl::TCommentImpl> MImpl;
};

} // namespace XML
