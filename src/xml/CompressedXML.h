#pragma once
// The compressed XML block of a block file (the study file and the statistics dataset file share
// it): one element, the root of some metadata part,
// written as XML text one item per line and compressed with the Huffman coder. The block has
// no header of its own; its size in the address table is the length of the compressed bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "xml/Parser.h"

namespace FileUtils {
class AFileErrors;
class TFile;
} // namespace FileUtils

namespace XML {

class TElement;

// The text of the block before compression: "<?xml version='1.0'?>" and directly after it the
// element, compact, with a line feed after every start tag and content item.
std::string XMLBlockText(const TElement* Element);

// The bytes of the block (zero bytes included). The element is not changed.
std::string CompressElement(const TElement* Element);
// The bytes of the block whose text (as XMLBlockText makes it) is Text: for a writer that
// writes a long list item by item rather than build its whole element first.
std::string CompressBlockText(const std::string& Text);

// The root element of a block's bytes, owned by the caller. A block that does not expand, or
// whose expanded text does not parse, raises through Errors' InvalidFile naming the block
// identifier ID and the place of the error.
std::unique_ptr<TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID,
                                         const FileUtils::AFileErrors& Errors);

// The same for the block of Size bytes at Position in File.
std::unique_ptr<TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                       std::int32_t ID, const FileUtils::AFileErrors& Errors);

// Which children of the root a block's reader takes as they are read (TParser::TakeChildren).
struct TTakenChildren {
    std::string Root;
    std::string Child;
    TChildTaker Take;
};

// ExpandXMLBlock and ReadXMLBlock with the children Taken names handed to its taker.
std::unique_ptr<TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID,
                                         const FileUtils::AFileErrors& Errors, const TTakenChildren& Taken);
std::unique_ptr<TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                       std::int32_t ID, const FileUtils::AFileErrors& Errors,
                                       const TTakenChildren& Taken);

} // namespace XML
