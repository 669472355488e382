/*
 * Holds a comment's text as given and checks it only when it is written.
 */
#include "xml/Comment.h"

#include "xml/impl/XMLText.h"

namespace XMLImpl {

class TCommentImpl {
public:
    explicit TCommentImpl(const std::string& Text) : MText(Text) {}

    const std::string& GetText() const { return MText; }

private:
    std::string MText;
};

} // namespace XMLImpl

namespace XML {

TComment::TComment(const std::string& Text) : MImpl(std::make_unique<XMLImpl::TCommentImpl>(Text)) {}

TComment::~TComment() = default;

const std::string& TComment::GetText() const { return MImpl->GetText(); }

void TComment::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool) const
{
    // The check needs the text as it will be written, because dropping an illegal character can
    // bring two hyphens together. It comes before the first output, so a refused comment leaves
    // the stream untouched.
    const std::string text = XMLImpl::LegalCharacters(MImpl->GetText());
    if (text.find("--") != std::string::npos || (!text.empty() && text.back() == '-'))
        XMLImpl::InvalidOutput("A comment cannot hold '--' or end with '-'", "TComment::Write");
    if (!Compact)
        Stream << Indent;
    Stream << "<!--" << text << "-->";
}

} // namespace XML
