// The check that finds the texts a format writes with blanks for their control characters, eight
// bytes at a time: every byte value at every place of a word and of the bytes after the last
// whole word, beside bytes above 0x7F.
#include <gtest/gtest.h>

#include <string>

#include "jovstatexport/impl/ValueNotes.h"

TEST(ChangedTexts, EveryControlByteIsFoundWhereverItStands)
{
    using JovstatExportImpl::HoldsControlCharacter;
    // Nineteen bytes: two whole words and three after them, letters and bytes of the upper half.
    const std::string around = "ab\xE6\xF8\x9F\xFF" "cd\x80\xA0 efg\x7E\xC3\xA5xy";
    ASSERT_EQ(around.size(), 19u);
    EXPECT_FALSE(HoldsControlCharacter(around));
    for (int value = 0; value < 256; ++value)
        for (std::size_t at = 0; at < around.size(); ++at) {
            std::string text = around;
            text[at] = static_cast<char>(value);
            SCOPED_TRACE(std::to_string(value) + " at " + std::to_string(at));
            EXPECT_EQ(HoldsControlCharacter(text), value < 0x20 || value == 0x7F);
        }
    EXPECT_FALSE(HoldsControlCharacter(""));
}
