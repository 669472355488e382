#pragma once
// What the dump tools share: the quoted form of a text, which keeps a value holding line breaks
// on one line.
#include <string>

namespace DumpText {

// Text in double quotes, with \" and \\ escaped and line breaks written as \n and \r.
std::string Quote(const std::string& Text);

} // namespace DumpText
