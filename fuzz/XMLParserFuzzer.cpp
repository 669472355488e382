// The XML parser on any text: a document or a refusal with a position, never a crash or an
// exception of the document model. Whatever it accepts is written back as text it accepts again,
// and a stream fed in chunks gives the same answer as the whole text.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "xml/Document.h"
#include "xml/Parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(parser.ParseString(text));
    std::istringstream stream(text);
    XML::TParser streamParser;
    const std::unique_ptr<XML::TDocument> streamed(streamParser.Parse(stream));
    if ((document == nullptr) != (streamed == nullptr))
        std::abort();
    if (!document) {
        const XML::TErrorPosition position = parser.GetErrorPosition();
        if (position.ErrorCode == 0 || position.Line < 1 || position.Column < 0 || parser.GetErrorText().empty())
            std::abort();
        return 0;
    }
    for (const bool compact : {false, true}) {
        std::ostringstream written;
        document->Write(written, std::string(), compact, true);
        XML::TParser again;
        const std::unique_ptr<XML::TDocument> reparsed(again.ParseString(written.str()));
        if (!reparsed) {
            std::fprintf(stderr, "Written text refused (%s):\n%s\n", again.GetErrorText().c_str(),
                         written.str().c_str());
            std::abort();
        }
    }
    return 0;
}
