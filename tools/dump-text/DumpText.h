#pragma once
// What the dump tools share: the quoted form of a text, which keeps a value holding line breaks
// on one line, and a stream that knows whether a line is open, so that an error raised halfway
// through a line still gets a line of its own.
#include <ostream>
#include <streambuf>
#include <string>

namespace DumpText {

// Text in double quotes, with \" and \\ escaped and line breaks written as \n and \r.
std::string Quote(const std::string& Text);

// The text as it is, or quoted when it holds a line break or begins with a quotation mark.
std::string OneLine(const std::string& Text);

// Passes everything written through it on to Out's buffer, remembering whether the last
// character ended a line.
class TLineTracker : public std::streambuf {
public:
    explicit TLineTracker(std::ostream& Out) : MTarget(Out.rdbuf()) {}
    bool InLine() const { return MInLine; }

protected:
    int_type overflow(int_type C) override;
    std::streamsize xsputn(const char* Text, std::streamsize Count) override;
    int sync() override { return MTarget->pubsync(); }

private:
    std::streambuf* MTarget;
    bool MInLine = false;
};

} // namespace DumpText
