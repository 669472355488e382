#include "platform/OpenableLink.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool HasWebScheme(const std::string& Target)
{
    const std::size_t colon = Target.find(':');
    if (colon == std::string::npos || colon + 1 >= Target.size())
        return false;
    std::string scheme = Target.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool IsPlainDocument(const std::string& Target)
{
    if (Target.empty() || Target.front() != '/' || Target.find('\0') != std::string::npos)
        return false;
    struct stat info {};
    if (::stat(Target.c_str(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

} // namespace

bool IsOpenableLink(const std::string& Target)
{
    return HasWebScheme(Target) || IsPlainDocument(Target);
}

} // namespace platform
