#pragma once
// Turns XML text into a TDocument, through expat's callback interface. One parser per text.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace XMLImpl {
class TParserImpl;
}

namespace XML {

class TDocument;
class TElement;

// Takes one complete child of the root out of a parse; the taker owns it.
using TChildTaker = std::function<void(std::unique_ptr<TElement> Child)>;

// The error code is expat's (0 after a successful parse); the line counts from 1, the column
// from 0, as expat reports them.
struct TErrorPosition {
    std::int32_t ErrorCode = 0;
    std::int32_t Line = 1;
    std::int32_t Column = 1;
};

class TParser : public TCopyProtected {
public:
    TParser();
    ~TParser() override;

    // Each returns a new document owned by the caller, or null when the text is not well-formed
    // XML; GetErrorPosition and GetErrorText then describe the first error.
    // The rest of Stream, fed to expat in chunks of 4096 bytes.
    virtual TDocument* Parse(std::istream& Stream);
    // The file must exist: callers test that before; a missing file is an internal error.
    virtual TDocument* ParseFile(const std::string& FileName);
    virtual TDocument* ParseString(const std::string& Text);
    virtual TErrorPosition GetErrorPosition() const;
    virtual std::string GetErrorText() const;
    // After a parse that gave no document because the text is not well-formed: what was built
    // before the first error (the whole elements, the open ones with what they held so far), owned
    // by the caller; null when no element had begun, after a success and when taken already.
    TDocument* TakePartialDocument();

    // How many parsers this process has made so far: each costs expat's set-up, so the work that
    // should need none can be shown to make none.
    static std::uint64_t CreatedCount();

    // From the next parse on: in a root named Root, every child named Child goes to Take as
    // soon as it is complete, in document order, instead of staying in the root, and blank text
    // directly in the root is left out. For the reader of a long list, which so never holds the
    // list as one tree. An exception from Take ends the parse and leaves it.
    void TakeChildren(const std::string& Root, const std::string& Child, TChildTaker Take);

private:
    std::unique_ptr<XMLImpl::TParserImpl> MImpl;
};

} // namespace XML
