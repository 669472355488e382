#pragma once
// Texts from the system and from the program on their way into an error report.
#include <string>

namespace ErrorReportImpl {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsWellFormedUTF8(const std::string& Text);

// A text as UTF-8. Texts here are UTF-8 already, so a well-formed one is kept; anything else is
// taken as ANSI code page text and converted, so that the report never carries broken UTF-8.
std::string ToUTF8(const std::string& Text);

} // namespace ErrorReportImpl
