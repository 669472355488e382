#pragma once
// The Statistica data-file library: a shared object that the string "StatisticaLibrary" of the
// program's registry key ("Software\Palvoro\Ombrix\") names, exporting the C functions
// stadev_11, stadev_12, stadev_21, stadev_23, stadev_25, stadev_27, stadev_34 and stadev_41. It
// is loaded and bound when a function is first called. Without the setting, when the object
// cannot be loaded or lacks one of the eight functions, no function reaches a library: stadev_11
// answers 0 and every status call 0 (not success), and GetBindError tells why: the setting with
// the registry file that lacks it, or the library's own load error (dlerror's text).
//
// Texts are NUL-terminated single-byte texts; columns and cases count from 1.
#include <cstdint>
#include <string>

namespace platform::stadev {

inline constexpr const char* SettingsKey = "Software\\Palvoro\\Ombrix\\";
inline constexpr const char* LibrarySetting = "StatisticaLibrary";
inline constexpr std::int16_t StatusOk = 1;

// Creates a file for Variables columns and Cases cases; its handle, 0 for failure.
std::int32_t stadev_11(std::int32_t Variables, std::int32_t Cases, const char* FileName);
// Closes the file.
std::int16_t stadev_12(std::int32_t Handle);
std::int16_t stadev_21(std::int32_t Handle, std::int32_t Column, const char* Name);
std::int16_t stadev_23(std::int32_t Handle, std::int32_t Column, const char* Label);
// Width, decimals, and two ints (0, 0 for numbers and texts; 1, 7 for dates).
std::int16_t stadev_25(std::int32_t Handle, std::int32_t Column, std::int32_t Width, std::int32_t Decimals, std::int32_t Kind,
                       std::int32_t Format);
std::int16_t stadev_27(std::int32_t Handle, std::int32_t Column, double MissingValue);
std::int16_t stadev_34(std::int32_t Handle, std::int32_t Column, std::int32_t Case, double Value);
// A value label; Label may be null.
std::int16_t stadev_41(std::int32_t Handle, std::int32_t Column, double Value, const char* ShortName, const char* Label);

// Whether the library is bound (binding it now when it is not); the reason when it cannot be.
bool IsAvailable(std::string* Reason = nullptr);
// Why the latest call found no library; empty after a call that reached it.
std::string GetBindError();
// Releases the library, so the next call reads the setting and binds anew.
void Unbind();

} // namespace platform::stadev
