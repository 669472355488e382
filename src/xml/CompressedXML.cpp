/*
 * Turns an element into compressed XML text and back. Writing goes from the element to its text
 * and then through the coder; reading decodes the bytes, parses the text and detaches the root
 * from the document. Damage found on the way back, in the coding or in the XML, is reported
 * through the caller's AFileErrors.
 */
#include "xml/CompressedXML.h"

#include <sstream>

#include "core/Huffman.h"
#include "core/ToString.h"
#include "fileutils/File.h"
#include "fileutils/FileErrors.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace XML {
namespace {

constexpr const char* BlockDeclaration = "<?xml version='1.0'?>";

} // namespace

std::string XMLBlockText(const TElement* Element)
{
    std::ostringstream text;
    text << BlockDeclaration;
    // Compact with line breaks: items stand on lines of their own but without indentation, so the
    // empty indent is never used.
    Element->Write(text, std::string(), true, true);
    return text.str();
}

std::string CompressElement(const TElement* Element) { return CompressBlockText(XMLBlockText(Element)); }

std::string CompressBlockText(const std::string& Text)
{
    Compression::THuffman coder;
    std::int32_t size = 0;
    const Compression::TBytes bytes = Compression::CompressString(coder, Text, size);
    // The length is passed along because the bytes may include zeros, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size));
}

std::unique_ptr<TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID,
                                         const FileUtils::AFileErrors& Errors)
{
    return ExpandXMLBlock(Bytes, ID, Errors, TTakenChildren());
}

std::unique_ptr<TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID,
                                         const FileUtils::AFileErrors& Errors, const TTakenChildren& Taken)
{
    std::string text;
    try {
        Compression::THuffman coder;
        text = Compression::DecompressString(coder, Bytes);
    } catch (const Compression::ECorruptDataError& error) {
        // A block that does not decode is a damaged file, shown like any other.
        Errors.InvalidFile("Failed decompressing XML structure for ID=" + TypeConversion::ToString(ID) + ": " +
                    error.what());
    }
    TParser parser;
    // With an empty Take, as the shorter overload passes it, the parser is left to build the whole
    // tree.
    if (Taken.Take)
        parser.TakeChildren(Taken.Root, Taken.Child, Taken.Take);
    const std::unique_ptr<TDocument> document(parser.ParseString(text));
    if (!document) {
        using TypeConversion::ToString;
        // The parser holds the place and text of its last error, so it must outlive the failed
        // parse. The code below counts on InvalidFile raising, as document is used next.
        const TErrorPosition position = parser.GetErrorPosition();
        Errors.InvalidFile("Failed parsing XML structure for ID=" + ToString(ID) + ". Parsing failed at line " +
                    ToString(position.Line) + " column " + ToString(position.Column) + " : " +
                    parser.GetErrorText() + ".");
    }
    // The root is released first, since the document destroys whatever root it still holds when
    // this function ends.
    return std::unique_ptr<TElement>(document->ReleaseRootElement());
}

std::unique_ptr<TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                       std::int32_t ID, const FileUtils::AFileErrors& Errors)
{
    // An empty block holds no coder header: it is reported as damaged.
    const std::string bytes = Size > 0 ? File.ReadString(Position, Size) : std::string();
    return ExpandXMLBlock(bytes, ID, Errors);
}

std::unique_ptr<TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                       std::int32_t ID, const FileUtils::AFileErrors& Errors,
                                       const TTakenChildren& Taken)
{
    const std::string bytes = Size > 0 ? File.ReadString(Position, Size) : std::string();
    return ExpandXMLBlock(bytes, ID, Errors, Taken);
}

} // namespace XML
