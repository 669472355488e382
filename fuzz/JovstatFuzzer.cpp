// The statistics dataset file, opened read-only and read whole, as the exporters read it. Every
// answer to damage must be one of the model's exceptions; an internal error or a sanitizer
// report is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "JovstatReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const bool ready = (Fuzzing::AbortOnInternalError(), true);
    (void)ready;
    Fuzzing::WriteScratchFile(Data, Size);
    Fuzzing::OpenAndReadDataset(Fuzzing::ScratchFile());
    return 0;
}
