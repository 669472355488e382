/*
 * Checks how ValidateKey cleans up a key name, and that TRegistryKey stores names in that form or
 * takes its default when nothing is left.
 */
#include <gtest/gtest.h>

#include "components/RegistryKey.h"

using Components::TRegistryKey;
using Components::ValidateKey;

TEST(RegistryKey, ValidateKeyNormalisesNames)
{
    struct TCase {
        const char* In;
        const char* Out;
    };
    // Empty parts vanish and a closing backslash is added. Spaces go from both ends of a part, but
    // control characters only from its end: the tab before "Tab" stays, the one after "Tail" goes.
    const TCase cases[] = {
        {"Software\\Palvoro\\Ombrix", "Software\\Palvoro\\Ombrix\\"},
        {"Software\\Palvoro\\Ombrix\\", "Software\\Palvoro\\Ombrix\\"},
        {"\\  Software \\\\Palvoro", "Software\\Palvoro\\"},
        {"Software\\Your Company", "Software\\Your Company\\"},
        {"\tTab\\Tail\t\\x", "\tTab\\Tail\\x\\"},
        {"Name\x01\x1F \\", "Name\\"},
        {"  \\ \\\\", ""},
        {"", ""},
        {"Ümlaut", "Ümlaut\\"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ValidateKey(c.In), c.Out) << "input: \"" << c.In << "\"";
}

TEST(RegistryKey, SetterStoresTheNormalisedKeyOrTheDefault)
{
    TRegistryKey key;
    EXPECT_EQ(key.Key(), TRegistryKey::DefaultKey);
    key.SetKey("Software\\Palvoro");
    EXPECT_EQ(key.Key(), "Software\\Palvoro\\");
    key.SetKey("Software\\Palvoro");
    EXPECT_EQ(key.Key(), "Software\\Palvoro\\");
    key.SetKey("");
    EXPECT_EQ(key.Key(), "Software\\Your Company\\Your Application\\");
    // Normalises to nothing, so it has the same effect as the empty name.
    key.SetKey(" \\ ");
    EXPECT_EQ(key.Key(), TRegistryKey::DefaultKey);
}
