// The error reporter's parameter-file reader on any bytes: it fills the parameters or raises
// one of its exceptions, never reading outside its input; what it salvages of a file it cannot
// read raises nothing.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "errorreport/ParamsIO.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    try {
        const Vorlix::TParams params = ParamsIO::ReadParamsText(text);
        // What was read must be writable again.
        (void)ParamsIO::ParamsFileText(params);
    } catch (const Exceptions::EException&) {
    }
    if (const auto salvaged = ParamsIO::SalvageParamsText(text))
        (void)ParamsIO::ParamsFileText(*salvaged);
    return 0;
}
