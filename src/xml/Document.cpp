/*
 * Keeps a document's root element and the three sequences of items around it, and writes them in
 * document order behind an XML declaration. TDocument forwards its calls to TDocumentImpl, which
 * owns the root until it is replaced or released.
 */
#include "xml/Document.h"

#include <array>
#include <sstream>

#include "core/Assert.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/MiscSequence.h"

namespace XMLImpl {

class TDocumentImpl {
public:
    explicit TDocumentImpl(XML::TElement* Root) : MRoot(Root) {}
    // Members are destroyed in reverse order of declaration, which would take the sequences before
    // the root; hence the explicit reset.
    ~TDocumentImpl()
    {
        // The root goes first, the sequences after it.
        MRoot.reset();
    }

    void SetRootElement(XML::TElement* Root)
    {
        // Resetting a unique_ptr to the pointer it already holds would destroy the element and
        // leave that pointer dangling.
        if (Root == MRoot.get())
            return;
        // An element with a parent is owned by that parent, and holding it here too would destroy
        // it twice. Null passes and leaves the document without a root.
        PALVORO_INVARIANT(Root == nullptr || Root->GetParent() == nullptr, "The element already has a parent.",
                          "TDocumentImpl::SetRootElement");
        MRoot.reset(Root);
    }
    XML::TElement* ReleaseRootElement() { return MRoot.release(); }
    XML::TElement* GetRootElement() const { return MRoot.get(); }

    XML::TMiscSequence& GetMiscSequence(unsigned Index)
    {
        if (Index >= MSequences.size())
            InvalidOp("'Index' out of bounds");
        return MSequences[Index];
    }

    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks)
    {
        const bool breakLines = !Compact || LineBreaks;
        // Elements and comments can throw while they are written, for instance over an invalid
        // name. With this buffer Stream then receives nothing instead of half a document.
        std::ostringstream text;
        text << "<?xml version='1.0' encoding='UTF-8'?>";
        if (breakLines)
            text << XML::GetLineBreak();
        MSequences[0].Write(text, Indent, Compact, LineBreaks);
        MSequences[1].Write(text, Indent, Compact, LineBreaks);
        if (MRoot)
            MRoot->Write(text, Indent, Compact, LineBreaks);
        MSequences[2].Write(text, Indent, Compact, LineBreaks);
        text << XML::GetLineBreak();
        Stream << text.str();
    }

private:
    [[noreturn]] void InvalidOp(const std::string& Message) const
    {
        throw XML::EDocumentError(PALVORO_EXCEPTION_INFO(Message, "TDocumentImpl::InvalidOp"));
    }

    std::unique_ptr<XML::TElement> MRoot;
    std::array<XML::TMiscSequence, 3> MSequences;
};

} // namespace XMLImpl

namespace XML {

TDocument::TDocument() : TDocument(nullptr) {}

TDocument::TDocument(TElement* Root) : MImpl(std::make_unique<XMLImpl::TDocumentImpl>(Root)) {}

TDocument::~TDocument() = default;

void TDocument::SetRootElement(TElement* Root) { MImpl->SetRootElement(Root); }

TElement* TDocument::ReleaseRootElement() { return MImpl->ReleaseRootElement(); }

TElement* TDocument::GetRootElement() { return MImpl->GetRootElement(); }

const TElement* TDocument::GetRootElement() const { return MImpl->GetRootElement(); }

TMiscSequence& TDocument::GetMiscSequence(unsigned Index) { return MImpl->GetMiscSequence(Index); }

// A const unique_ptr still gives access to a non-const object, so both overloads share one method
// and the return type restores the constness.
const TMiscSequence& TDocument::GetMiscSequence(unsigned Index) const { return MImpl->GetMiscSequence(Index); }

void TDocument::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const
{
    MImpl->Write(Stream, Indent, Compact, LineBreaks);
}

} // namespace XML
