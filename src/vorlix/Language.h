#pragma once
// The reporter's language: which text file it reads, and its texts with their line breaks.
#include <cstdint>
#include <string>

#include "fileutils/FileName.h"
#include "vorlix/Texts.h"

namespace Vorlix {

// The language whose file is read when the asked one has none.
inline constexpr const char* DefaultLanguage = "eng";

// The text numbers of the window and the report page.
enum TTextNumber : std::int32_t {
    CaptionText = 0,
    ReportButtonText = 1,
    CloseButtonText = 2,
    InfoText = 3,
    ErrorHeadingText = 4,
    EmailPromptText = 5,
    SubjectText = 6,
    TitleText = 7,
    CommentPromptText = 8,
    InstructionsText = 9,
    SubmitButtonText = 10,
    SubmitFinishedText = 11,
};

// The language code as it may stand in a file name: letters, digits, "-" and "_", at most 16;
// anything else is the default language. The empty code stays empty.
std::string LanguageFileCode(const std::string& Language);
// "Vorlix" + code + ".btx" in the folder.
FileUtils::TFileName LanguageFileName(const FileUtils::TFileName& Folder, const std::string& Code);

// The exit code after a language file that could not be read.
inline constexpr int LanguageFileExitCode = 3;

// Opens the language's text file beside the program (or in Folder), falling back to the default
// language when the asked one is missing, cut off or damaged. A missing file or one of another
// version than 3 is fatal (exit code 3); a damaged one is said in a message, then exit code 3.
void LoadLanguageTexts(const std::string& Language);
void LoadLanguageTexts(const std::string& Language, const FileUtils::TFileName& Folder);
// Text n with every "%n" as CR LF; a text that cannot be loaded is fatal.
std::string GetLanguageText(std::int32_t n);
std::string ExpandLineBreaks(const std::string& Text);

// The program's one text file.
TEXTS& LanguageTexts();

} // namespace Vorlix
