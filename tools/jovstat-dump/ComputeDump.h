#pragma once
// The --select and --compute lines of jovstat-dump: a case-selection text interpreted against
// the dataset with its selected cases, and a compute definition's value for each chosen case.
#include <cstdint>
#include <ostream>
#include <string>

namespace ComputeDump {

extern const char* const HelpText;

struct TComputeOptions {
    bool Select = false;
    std::string SelectText;
    bool Compute = false;
    std::string ComputeText;
    std::int32_t Type = 0;
};

// 0 when everything read and evaluated, 1 when the file did not open, 2 on an error line. The
// error line goes to Err; the form with one stream puts it after the others.
int Dump(const std::string& FileName, const TComputeOptions& Options, std::ostream& Out, std::ostream& Err);
inline int Dump(const std::string& FileName, const TComputeOptions& Options, std::ostream& Out)
{
    return Dump(FileName, Options, Out, Out);
}

} // namespace ComputeDump
