#pragma once
// A whole XML document: the root element and the comments and processing instructions around it.
#include <memory>

#include "xml/Node.h"
#include "xml/StreamableNode.h"

namespace XMLImpl {
class TDocumentImpl;
}

namespace XML {

class TElement;
class TMiscSequence;

class TDocument : public TNode, public TStreamableNode {
public:
    TDocument();
    // Takes ownership of Root, which may be null.
    explicit TDocument(TElement* Root);
    // Destroys the root element, then the three misc sequences.
    ~TDocument() override;

    // Destroys the root held so far unless it is Root itself; owns Root.
    void SetRootElement(TElement* Root);
    // The caller owns the returned root (null when there is none).
    TElement* ReleaseRootElement();
    TElement* GetRootElement();
    const TElement* GetRootElement() const;

    // 0 and 1 are written before the root (0 first), 2 after it. EDocumentError for any other index.
    TMiscSequence& GetMiscSequence(unsigned Index);
    const TMiscSequence& GetMiscSequence(unsigned Index) const;

    // The declaration, sequences 0 and 1, the root, sequence 2 and a final line break, built in
    // memory and handed to Stream in one piece.
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

private:
    std::unique_ptr<XMLImpl::TDocumentImpl> MImpl;
};

} // namespace XML
