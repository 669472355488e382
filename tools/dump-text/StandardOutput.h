#pragma once
// Standard output as every tool writes it: a dump or a help cut short by a full disk or a closed
// output is a failure the tool says, never a success over a cut file.
#include <cstddef>
#include <streambuf>

namespace DumpText {

// Writes to descriptor 1 through a buffer of its own, keeping the reason (errno) of the first
// write that fails; after it nothing more is written, and the stream writing through it fails.
// To a terminal each line goes out as it ends. No stdio call is paid per insertion, as through
// a std::cout synced with stdio (half the time of a study dump's values).
class TStandardOutput : public std::streambuf {
public:
    TStandardOutput();
    TStandardOutput(const TStandardOutput&) = delete;
    TStandardOutput& operator=(const TStandardOutput&) = delete;

    // The reason of the first write that failed, 0 while none did.
    int Error() const { return MError; }

protected:
    int_type overflow(int_type C) override;
    std::streamsize xsputn(const char* Text, std::streamsize Count) override;
    int sync() override;

private:
    bool Flush();
    bool Write(const char* Text, std::size_t Count);

    char MBuffer[1 << 16];
    bool MLines = false;
    int MError = 0;
};

// The frame of every tool's main. Standard input, output and error that come closed are held
// by /dev/null opened the other way round, so that no file the tool opens takes their number
// (lines meant for the terminal would land in it) and a read or write there still fails as it
// would on the closed one. std::cout writes through a TStandardOutput (Run must not give it
// back to stdio: nothing of a tool writes through stdio). Once Run is done and the output
// flushed, Run's exit status is returned; or, when anything written to standard output was
// lost, 1 after "TOOL: standard output cannot be written: REASON" on standard error. A tool
// that writes nothing there passes with any standard output, a closed one too. A closed pipe
// ends a tool by its signal, as it ends any other program of a pipeline.
int ToolMain(const char* Tool, int Argc, char** Argv, int (*Run)(int Argc, char** Argv));

} // namespace DumpText
