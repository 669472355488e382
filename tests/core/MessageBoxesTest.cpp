#include <gtest/gtest.h>

#include <vector>

#include "core/MessageBoxes.h"

namespace {

struct TShown {
    std::string Text;
    std::string Caption;
    std::uint32_t Style;
};

} // namespace

TEST(MessageBoxes, EachBoxHasItsStyleAndTheHandlerAnswers)
{
    std::vector<TShown> shown;
    std::int32_t answer = MessageBoxes::IdYes;
    auto previous = MessageBoxes::SetMessageBoxHandler(
        [&](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
            shown.push_back({Text, Caption, Style});
            return answer;
        });
    ShowErrorMessage("Export failed.", "Export");
    ShowWarningMessage("Not found: Å.Palvoro", "Warning");
    EXPECT_TRUE(AskYesNo("Overwrite?", "Export", true));
    answer = MessageBoxes::IdNo;
    EXPECT_FALSE(AskYesNo("Overwrite?", "Export", false));
    MessageBoxes::SetMessageBoxHandler(previous);

    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Style, 0x10u);
    EXPECT_EQ(shown[1].Style, 0x30u);
    EXPECT_EQ(shown[1].Text, "Not found: Å.Palvoro");
    EXPECT_EQ(shown[2].Style, 0x24u);
    EXPECT_EQ(shown[3].Style, 0x124u);
    EXPECT_EQ(shown[3].Caption, "Export");
}

TEST(MessageBoxes, DefaultHandlerPrintsAndTakesTheDefaultButton)
{
    MessageBoxes::SetMessageBoxHandler({});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowErrorMessage("Disk full.", "Export"), MessageBoxes::IdOk);
    EXPECT_TRUE(AskYesNo("Go on?", "Q", true));
    EXPECT_FALSE(AskYesNo("Go on?", "Q", false));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Error: Export\nDisk full.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("(answered No)"), std::string::npos) << printed;
}
