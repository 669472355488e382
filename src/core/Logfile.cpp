/*
 * The free functions forward to one shared object whose write methods have empty bodies, so a call
 * does nothing beyond constructing it the first time.
 */
#include "core/Logfile.h"

namespace Logfile {

void Log::Write(const std::string&) {}

void Log::WriteLine(const std::string&) {}

void Log::Write(double) {}

Log& Log::Instance()
{
    static Log log;
    return log;
}

} // namespace Logfile

void WriteToLog(const std::string& Text)
{
    Logfile::Log::Instance().Write(Text);
}

void WriteLineToLog(const std::string& Text)
{
    Logfile::Log::Instance().WriteLine(Text);
}

void WriteToLog(double Value)
{
    Logfile::Log::Instance().Write(Value);
}
