#pragma once
// The program's log: one object that the export driver and the compute code write their
// messages to. Every write discards what it is given, so the messages go nowhere.
#include <sstream>
#include <string>

#include "core/CopyProtected.h"

namespace Logfile {

class Log : public TCopyProtected {
public:
    Log() = default;

    void Write(const std::string& Text);
    // Text that ends a message.
    void WriteLine(const std::string& Text);
    void Write(double Value);

    // The one log of the program, made on first use and destroyed at exit.
    static Log& Instance();

private:
    [[maybe_unused]] std::string MText;
    [[maybe_unused]] int MCount = 0;
    std::stringstream MStream;
};

} // namespace Logfile

void WriteToLog(const std::string& Text);
void WriteLineToLog(const std::string& Text);
void WriteToLog(double Value);
