// The resource-description reader on any parsed document: a description or EParseError, never
// a crash or an internal error; what it reads is written as a document it reads back the same.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

namespace {

std::string Written(const Palvoro::TResourceDescription& Description)
{
    std::ostringstream text;
    Palvoro::ResourceDescriptionIO::Write(Description)->Write(text, std::string(), true, false);
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(
        parser.ParseString(std::string(reinterpret_cast<const char*>(Data), Size)));
    if (!document)
        return 0;
    std::unique_ptr<Palvoro::TResourceDescription> description;
    try {
        description = Palvoro::ResourceDescriptionIO::Read(document->GetRootElement());
    } catch (const Palvoro::ResourceDescriptionIO::EParseError&) {
        return 0;
    }
    const std::string first = Written(*description);
    XML::TParser again;
    const std::unique_ptr<XML::TDocument> reparsed(again.ParseString(first));
    if (!reparsed)
        std::abort();
    if (Written(*Palvoro::ResourceDescriptionIO::Read(reparsed->GetRootElement())) != first)
        std::abort();
    return 0;
}
