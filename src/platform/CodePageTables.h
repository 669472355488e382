/*
 * Upper halves of three code pages, indexed by byte minus 0x80.
 */
#pragma once

namespace platform::tables {
extern const char16_t Windows1252[128];
extern const char16_t Cp850[128];
extern const char16_t Latin1[128];
} // namespace platform::tables
