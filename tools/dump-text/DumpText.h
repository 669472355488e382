#pragma once
// What the dump tools share: the quoted form of a text, which keeps a value holding line breaks
// on one line; the escaped form of text read from a file, so that no control character or broken
// UTF-8 of a hostile file reaches the terminal; a stream that knows whether a line is open, so
// that an error raised halfway through a line still gets a line of its own; the usage error and
// the help options every tool answers alike.
#include <cstddef>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <string_view>

namespace DumpText {

// Text with every control character (C0, DEL and C1) and every byte that is not part of valid
// UTF-8 written as \xHH, byte by byte; valid non-ASCII UTF-8 stays as it is. With KeepLayout, tab
// and line feed stay too: they are the layout of a tool's own lines.
std::string Escape(std::string_view Text, bool KeepLayout = false);

// Text in double quotes, with \" and \\ escaped, line breaks written as \n and \r, tabs as they
// are, and every other control character or invalid byte as Escape writes it.
std::string Quote(const std::string& Text);

// Text with every NUL byte written \x00, as Escape writes it: a message goes out as a C string
// (what()), which would end at its first NUL, before the reason that follows. For the messages
// that quote what a source file holds.
std::string ShowNul(std::string Text);

// The text as it is, or quoted when it holds a line break or begins with a quotation mark.
std::string OneLine(const std::string& Text);

// The shortest text that reads back as the same double (TypeConversion::DoubleToShortestString),
// with "." for a value that is not set: the system-missing value (the largest double)
// or not a number.
std::string Number(double Value);

// The one answer of every tool to a command line it cannot read: "TOOL: FAULT (see TOOL --help)"
// on Err; returns 2, the tools' exit status for it.
int UsageError(std::ostream& Err, const std::string& Tool, const std::string& Fault);

// The one rule of every tool for an option that takes a value: the value is the next argument,
// whatever it holds but nothing at all: an empty value is refused as a missing one, since each
// option would read it in its own way (every variable, the default language, no folder). An
// option that takes one value is refused the second time, since the later value would silently
// replace the earlier. One object follows one command line.
class TOptionValues {
public:
    // Empty when Option may take Value (the next argument, null when there is none); else the
    // fault: "--x needs a value" when Value is null, "--x needs a value, not an empty text" when
    // it is empty, "--x is given twice" when Option took a value before and is not Repeatable.
    std::string Take(const std::string& Option, const char* Value, bool Repeatable = false);

private:
    std::set<std::string> MTaken;
};

// The value of --type, a computed variable's kind (0 numeric, 1 fixed string, 2 dynamic string,
// 3 date), in Type; else false. The tools that compute take it only right after its --compute:
// TypeWithoutCompute is their fault otherwise, BadTypeValue when it does not read.
bool ReadComputeType(const std::string& Value, int& Type);
extern const char* const TypeWithoutCompute;
std::string BadTypeValue(const std::string& Value);

// Every tool's help options, "-h" and "--help", wherever they stand: no file or value is taken
// for one ("./-h" names a file). Returns -1 when Argv holds neither; else the tool's exit status
// after the answer: 0 after Help on Out when the option is the only argument, 2 after the usage
// error on Err when anything else comes with it.
int AnswerHelp(int Argc, const char* const* Argv, const std::string& Tool, const std::string& Help, std::ostream& Out,
               std::ostream& Err);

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

// Put in front of a stream's buffer for the life of the object (a tool's main does it for
// standard output and standard error): everything written to the stream arrives escaped as
// Escape(Text, true) does it. A UTF-8 sequence split across writes is kept until it is whole.
class TSafeOutput : public std::streambuf {
public:
    explicit TSafeOutput(std::ostream& Stream);
    ~TSafeOutput() override;
    TSafeOutput(const TSafeOutput&) = delete;
    TSafeOutput& operator=(const TSafeOutput&) = delete;

protected:
    int_type overflow(int_type C) override;
    int sync() override;

private:
    // Escapes what the put area holds, keeping an unfinished UTF-8 sequence at its end back
    // unless Final.
    bool Drain(bool Final);

    std::ostream& MStream;
    std::streambuf* MTarget;
    char MBuffer[8192];
    std::string MHeld;
    std::string MOut;
};

} // namespace DumpText
