#pragma once
// The compressed XML block of a study file (xml/CompressedXML.h holds its form), read with the
// study model's errors.
#include <cstdint>
#include <memory>
#include <string>

#include "xml/CompressedXML.h"

namespace PalvoroImpl {

using XML::CompressElement;
using XML::XMLBlockText;

// Damage raises Palvoro::EInvalidFile.
std::unique_ptr<XML::TElement> ExpandXMLBlock(const std::string& Bytes, std::int32_t ID);
std::unique_ptr<XML::TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                            std::int32_t ID);
std::unique_ptr<XML::TElement> ReadXMLBlock(FileUtils::TFile& File, std::int64_t Position, std::int64_t Size,
                                            std::int32_t ID, const XML::TTakenChildren& Taken);

} // namespace PalvoroImpl
