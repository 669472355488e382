#include "vorlix/ReportFile.h"

#include "core/Exceptions.h"
#include "errorreport/ParamsIO.h"
#include "vorlix/ErrorBoxes.h"

namespace Vorlix {
namespace {

constexpr std::size_t ShownReasonBytes = 300;
constexpr std::size_t ShownFieldBytes = 200;
constexpr std::size_t ShownMessageBytes = 2000;
constexpr std::size_t ShownMessageLines = 20;

// At most Bytes of UTF-8, cut before a character's continuation bytes, then an ellipsis.
std::string Bounded(const std::string& Text, std::size_t Bytes)
{
    if (Text.size() <= Bytes)
        return Text;
    std::size_t cut = Bytes;
    while (cut > 0 && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80)
        --cut;
    return Text.substr(0, cut) + "\xE2\x80\xA6";
}

std::string OneLine(const std::string& Text)
{
    std::string line;
    for (char c : Text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
    return Bounded(line, ShownReasonBytes);
}

std::string ShownMessage(const std::string& Message)
{
    std::string text;
    std::size_t lines = 0;
    for (std::size_t start = 0; start <= Message.size() && lines < ShownMessageLines; ++lines) {
        std::size_t end = Message.find('\n', start);
        if (end == std::string::npos)
            end = Message.size();
        std::string line = Message.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += (lines == 0 ? "" : "\n") + line;
        start = end + 1;
        if (lines + 1 == ShownMessageLines && start < Message.size())
            text += "\n\xE2\x80\xA6";
    }
    return Bounded(text, ShownMessageBytes);
}

} // namespace

std::string UnreadableReportText(const std::string& Why, const std::optional<TParams>& Read)
{
    std::string text = "The error report could not be read: " + OneLine(Why);
    if (!Read)
        return text;
    std::string fields;
    if (const std::string name = Read->GetProgramName().GetNarrow(); !name.empty())
        fields += "\nProgram: " + Bounded(name, ShownFieldBytes);
    if (const std::string build = Read->GetBuildDate().GetNarrow(); !build.empty())
        fields += "\nBuilt: " + Bounded(build, ShownFieldBytes);
    if (const std::string message = Read->GetMessage().GetNarrow(); !message.empty())
        fields += "\nError:\n" + ShownMessage(message);
    if (!fields.empty())
        text += "\n\nWhat could be read of it:" + fields;
    return text;
}

std::optional<TParams> ReadReportOrSay(const FileUtils::TFileName& Name)
{
    std::string why;
    try {
        return ParamsIO::ReadParamsFile(Name);
    } catch (const Exceptions::EException& error) {
        why = error.what();
    }
    ShowMessage(UnreadableReportText(why, ParamsIO::SalvageParamsFile(Name)));
    return std::nullopt;
}

} // namespace Vorlix
