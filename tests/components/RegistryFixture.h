/*
 * Changes the process's XDG_CONFIG_HOME in SetUp and restores it in TearDown, so a derived fixture
 * with its own SetUp has to call this one.
 */
#pragma once
// Points the user's registry at a fresh folder for one test.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/TempFolder.h"

namespace Testing {

class TRegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        // Remembers whether the variable existed, so that TearDown can remove it instead of
        // leaving it empty.
        MHadConfig = saved != nullptr;
        if (MHadConfig)
            MSavedConfig = saved;
        setenv("XDG_CONFIG_HOME", MFolder.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (MHadConfig)
            setenv("XDG_CONFIG_HOME", MSavedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    TTempFolder MFolder;
    bool MHadConfig = false;
    std::string MSavedConfig;
};

} // namespace Testing
