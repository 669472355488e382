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

} // namespace Testing
