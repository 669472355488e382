// A study file of any bytes: the open checks answer, the open either succeeds or raises the
// model's EInvalidFile, and reading everything the open study offers does the same.
#include <cstdint>

#include "FuzzSupport.h"
#include "StudyReading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    Fuzzing::WriteScratchFile(Data, Size);
    Fuzzing::StudyReading::CheckOpenAndRead(FileUtils::TFileName(Fuzzing::ScratchFile()));
    return 0;
}
