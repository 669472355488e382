/*
 * Chooses a language file, opens it into the one shared TEXTS object and serves texts from there.
 * LoadLanguageTexts has to run before GetLanguageText; it returns only with a usable file of the
 * right version, since its failures end the process.
 */
#include "vorlix/Language.h"

#include <cstdlib>

#include "fileutils/FileUtils.h"
#include "vorlix/ErrorBoxes.h"

namespace Vorlix {
namespace {

constexpr std::size_t MaxCodeLength = 16;
constexpr std::uint16_t TextFileVersion = 3;

bool IsCodeCharacter(char C)
{
    // Plain ranges keep the answer independent of the locale.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_';
}

} // namespace

TEXTS& LanguageTexts()
{
    static TEXTS texts;
    return texts;
}

std::string LanguageFileCode(const std::string& Language)
{
    // The code becomes part of a file name: nothing in it may lead elsewhere.
    if (Language.size() > MaxCodeLength)
        return DefaultLanguage;
    // One bad character discards the whole code: "de/x" becomes "eng", not "dex".
    for (char c : Language)
        if (!IsCodeCharacter(c))
            return DefaultLanguage;
    return Language;
}

FileUtils::TFileName LanguageFileName(const FileUtils::TFileName& Folder, const std::string& Code)
{
    FileUtils::TFileName name = Folder;
    name.SetName("Vorlix" + Code);
    name.SetExtension("btx");
    return name;
}

void LoadLanguageTexts(const std::string& Language) { LoadLanguageTexts(Language, FileUtils::GetProgramFolder()); }

void LoadLanguageTexts(const std::string& Language, const FileUtils::TFileName& Folder)
{
    TEXTS& texts = LanguageTexts();
    FileUtils::TFileName name = LanguageFileName(Folder, LanguageFileCode(Language));
    // A language's file that is cut off or damaged is passed over like a missing one.
    const auto usable = [&texts](const FileUtils::TFileName& Name) {
        if (!FileUtils::FileExists(Name))
            return false;
        // Opens into the shared object, so a second attempt replaces what a failed first one left
        // there.
        texts.Open(Name);
        return !texts.HasError() && texts.IsLoaded(0);
    };
    if (!usable(name)) {
        name = LanguageFileName(Folder, DefaultLanguage);
        // Asked separately to tell a missing default file from a damaged one.
        if (!FileUtils::FileExists(name))
            ShowFatalError("Could not find the language file \"" + name.GetFullName() + "\".");
        if (!usable(name)) {
            // Not the reporter's own fault: say what is wrong with the file, without the box of
            // an internal error.
            ShowMessage("The language file \"" + name.GetFullName() +
                        "\" could not be read: it is cut off or damaged. Please install the program again.");
            std::_Exit(LanguageFileExitCode);
        }
    }
    if (texts.GetVersion() != TextFileVersion)
        ShowFatalError("Language file is of wrong version.");
}

std::string ExpandLineBreaks(const std::string& Text)
{
    // A single character cannot hold "%n".
    if (Text.size() <= 1)
        return Text;
    std::string result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A "%" at the very end has no successor and is copied: "a%nb%" becomes "a", CR LF, "b%".
        if (Text[i] == '%' && i + 1 < Text.size() && Text[i + 1] == 'n') {
            result += "\r\n";
            ++i;
        } else {
            result += Text[i];
        }
    }
    return result;
}

std::string GetLanguageText(std::int32_t n)
{
    TEXTS& texts = LanguageTexts();
    const std::string text = texts.Get(n);
    // The flag concerns the latest Get, so it is read before another text is fetched.
    if (texts.LastGetFailed())
        ShowFatalError("Error loading language string.");
    return ExpandLineBreaks(text);
}

} // namespace Vorlix
