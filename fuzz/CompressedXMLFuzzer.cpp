// The compressed XML block reader: any block expands to an element or raises the model's
// EInvalidFile. A first byte that is odd makes the rest the block's text, compressed here, so
// that the parse behind the decoder is reached as often as the decoder itself. An element that
// was read is written as a block again and read back.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/Huffman.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "xml/Element.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return -1;
    std::string bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    if (Data[0] & 1) {
        Compression::THuffman coder;
        std::int32_t size = 0;
        const Compression::TBytes block = Compression::CompressString(coder, bytes, size);
        bytes.assign(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(size));
    }
    std::unique_ptr<XML::TElement> element;
    try {
        element = PalvoroImpl::ExpandXMLBlock(bytes, 7);
    } catch (const Palvoro::EInvalidFile&) {
        return 0;
    }
    if (!element)
        std::abort();
    const std::string again = PalvoroImpl::CompressElement(element.get());
    try {
        PalvoroImpl::ExpandXMLBlock(again, 7);
    } catch (const Palvoro::EInvalidFile& error) {
        std::fprintf(stderr, "A written block does not read back: %s\n", error.what());
        std::abort();
    }
    return 0;
}
