#pragma once
// Points the Statistica stand-in at a library (or at none, for ""), as a user's setting would,
// and drops the binding so the next call loads what the setting names.
#include <string>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/StaDev.h"

namespace Testing {

inline void SetStatisticaLibrary(const std::string& Path)
{
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey(platform::stadev::SettingsKey, true));
    if (Path.empty())
        registry.DeleteValue(platform::stadev::LibrarySetting);
    else
        registry.WriteString(platform::stadev::LibrarySetting, Path);
    platform::stadev::Unbind();
}

// What an export without a library that loads tells the user: the setting, the registry file
// and Reason, which is the library's own load error or the setting's absence.
inline std::string StatisticaUnavailableMessage(const std::string& Reason)
{
    return "Export failed. Statistica files are written by the format vendor's Statistica library, which does "
           "not come with this program; name its file by the setting StatisticaLibrary.\nStatistica library: " +
           Reason + ".";
}

inline std::string NoStatisticaLibraryMessage()
{
    return StatisticaUnavailableMessage("no setting StatisticaLibrary under Software\\Palvoro\\Ombrix\\ in " +
                                        platform::Registry::DefaultFileName());
}

} // namespace Testing
