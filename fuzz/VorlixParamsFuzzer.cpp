// The error reporter's parameter-file reader on any bytes: it fills the parameters or raises
// one of its exceptions, never reading outside its input.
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
    try {
        const Vorlix::TParams params = ParamsIO::ReadParamsText(std::string(reinterpret_cast<const char*>(Data), Size));
        // What was read must be writable again.
        (void)ParamsIO::ParamsFileText(params);
    } catch (const Exceptions::EException&) {
    }
    return 0;
}
