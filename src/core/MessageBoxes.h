#pragma once
// The program's three message boxes: error, warning and a yes-or-no question. They go through one
// replaceable handler, so layers without widgets can ask too; the component library installs the
// one that shows real boxes. The default prints the box to standard error and answers as if the
// default button were pressed. Texts are UTF-8.
#include <cstdint>
#include <functional>
#include <string>

namespace MessageBoxes {

// The box's style, as message-box flags.
constexpr std::uint32_t YesNo = 0x04;
constexpr std::uint32_t IconError = 0x10;
constexpr std::uint32_t IconQuestion = 0x20;
constexpr std::uint32_t IconWarning = 0x30;
constexpr std::uint32_t IconMask = 0xF0;
constexpr std::uint32_t DefaultButton2 = 0x100;

// The box's result.
constexpr std::int32_t IdOk = 1;
constexpr std::int32_t IdYes = 6;
constexpr std::int32_t IdNo = 7;

using TMessageBoxHandler =
    std::function<std::int32_t(const std::string& Text, const std::string& Caption, std::uint32_t Style)>;

// Returns the previous handler; an empty one restores the default.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

} // namespace MessageBoxes

// Error icon, OK button.
std::int32_t ShowErrorMessage(const std::string& Text, const std::string& Caption);
// Warning icon, OK button.
std::int32_t ShowWarningMessage(const std::string& Text, const std::string& Caption);
// Question icon, Yes and No; the default button is Yes when DefaultYes, else No. True for Yes.
bool AskYesNo(const std::string& Text, const std::string& Caption, bool DefaultYes);
