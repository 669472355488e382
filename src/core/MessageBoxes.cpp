/*
 * Routes message and yes/no boxes through one replaceable handler. The public functions build a
 * style word and pass it to Show, which calls the handler installed at that moment; until one is
 * set, the default prints to stderr and answers at once, without waiting for input.
 */
#include "core/MessageBoxes.h"

#include <cstdio>
#include <utility>

namespace MessageBoxes {
namespace {

std::int32_t DefaultHandler(const std::string& Text, const std::string& Caption, std::uint32_t Style)
{
    const char* kind = "Message";
    switch (Style & IconMask) {
    case IconError: kind = "Error"; break;
    case IconWarning: kind = "Warning"; break;
    case IconQuestion: kind = "Question"; break;
    default: break;
    }
    const bool yesNo = (Style & 0x0F) == YesNo;
    // With no one to ask, the preselected button is the answer: AskYesNo with DefaultYes false
    // sets DefaultButton2 and so gets IdNo, while a box without YesNo gives IdOk.
    const std::int32_t answer = !yesNo ? IdOk : (Style & DefaultButton2) != 0 ? IdNo : IdYes;
    std::fprintf(stderr, "%s: %s\n%s\n", kind, Caption.c_str(), Text.c_str());
    if (yesNo)
        std::fprintf(stderr, "(answered %s)\n", answer == IdYes ? "Yes" : "No");
    std::fflush(stderr);
    return answer;
}

// Being a local static, the handler is built on first use, so even a call during static
// initialization finds it ready.
TMessageBoxHandler& Handler()
{
    static TMessageBoxHandler handler = DefaultHandler;
    return handler;
}

std::int32_t Show(const std::string& Text, const std::string& Caption, std::uint32_t Style)
{
    // A copy: the handler may replace itself while its box is open.
    const TMessageBoxHandler handler = Handler();
    return handler(Text, Caption, Style);
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler NewHandler)
{
    // An empty NewHandler restores the default, so Show has something to call; the returned
    // previous handler lets the caller put it back.
    return std::exchange(Handler(), NewHandler ? std::move(NewHandler) : TMessageBoxHandler(DefaultHandler));
}

} // namespace MessageBoxes

std::int32_t ShowErrorMessage(const std::string& Text, const std::string& Caption)
{
    return MessageBoxes::Show(Text, Caption, MessageBoxes::IconError);
}

std::int32_t ShowWarningMessage(const std::string& Text, const std::string& Caption)
{
    return MessageBoxes::Show(Text, Caption, MessageBoxes::IconWarning);
}

bool AskYesNo(const std::string& Text, const std::string& Caption, bool DefaultYes)
{
    const std::uint32_t style = MessageBoxes::IconQuestion | MessageBoxes::YesNo |
                                (DefaultYes ? 0u : MessageBoxes::DefaultButton2);
    return MessageBoxes::Show(Text, Caption, style) == MessageBoxes::IdYes;
}
