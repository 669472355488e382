/*
 * Forwards the reading of compressed XML blocks to the general XML code, adding StudyFileErrors()
 * so that damage is reported in the study's own error types.
 */
#include "palvoro/container/impl/CompressedXML.h"

#include "palvoro/container/impl/ExceptionsImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

std::unique_ptr<XML::TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID)
{
    return XML::ExpandXMLBlock(Bytes, ID, StudyFileErrors());
}

std::unique_ptr<XML::TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                            std::int32_t ID)
{
    return XML::ReadXMLBlock(File, Position, Size, ID, StudyFileErrors());
}

// Differs from the overload above by handing Taken through to the XML reader.
std::unique_ptr<XML::TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                            std::int32_t ID, const XML::TTakenChildren& Taken)
{
    return XML::ReadXMLBlock(File, Position, Size, ID, StudyFileErrors(), Taken);
}

} // namespace PalvoroImpl
