#include "palvoro/container/impl/CompressedXML.h"

#include <sstream>

#include "core/Huffman.h"
#include "core/ToString.h"
#include "fileutils/File.h"
#include "palvoro/container/Exceptions.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace PalvoroImpl {
namespace {

constexpr const char* BlockDeclaration = "<?xml version='1.0'?>";

[[noreturn]] void InvalidFile(const std::string& Message)
{
    throw Palvoro::EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

} // namespace

std::string XMLBlockText(const XML::TElement* Element)
{
    std::ostringstream text;
    text << BlockDeclaration;
    Element->Write(text, std::string(), true, true);
    return text.str();
}

std::string CompressElement(const XML::TElement* Element)
{
    const std::string text = XMLBlockText(Element);
    Compression::THuffman coder;
    std::int32_t size = 0;
    const Compression::TBytes bytes = Compression::CompressString(coder, text, size);
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size));
}

std::unique_ptr<XML::TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID)
{
    std::string text;
    try {
        Compression::THuffman coder;
        text = Compression::DecompressString(coder, Bytes);
    } catch (const Compression::ECorruptDataError& error) {
        // A block that does not decode is a damaged study, shown like any other.
        InvalidFile("Failed decompressing XML structure for ID=" + TypeConversion::ToString(ID) + ": " +
                    error.what());
    }
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(parser.ParseString(text));
    if (!document) {
        using TypeConversion::ToString;
        const XML::TErrorPosition position = parser.GetErrorPosition();
        InvalidFile("Failed parsing XML structure for ID=" + ToString(ID) + ". Parsing failed at line " +
                    ToString(position.Line) + " column " + ToString(position.Column) + " : " +
                    parser.GetErrorText() + ".");
    }
    return std::unique_ptr<XML::TElement>(document->ReleaseRootElement());
}

std::unique_ptr<XML::TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                            std::int32_t ID)
{
    // An empty block holds no coder header: it is reported as damaged.
    const std::string bytes = Size > 0 ? File.ReadString(Position, Size) : std::string();
    return ExpandXMLBlock(bytes, ID);
}

} // namespace PalvoroImpl
