#pragma once
// Where a raise or a failed test happened: our own base file name, line and build stamp.
#include <string_view>

namespace Errors {

constexpr const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

} // namespace Errors

#define PALVORO_FILE (::Errors::BaseName(__FILE__))
