// The error reporter's language text file on any bytes: every text of every group is either
// read or "**ERROR**", and switching groups frees and reloads them without reading outside the
// file.
#include <cstdint>

#include "FuzzSupport.h"
#include "vorlix/Texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    Fuzzing::WriteScratchFile(Data, Size);
    Vorlix::TEXTS texts;
    texts.Open(FileUtils::TFileName(Fuzzing::ScratchFile()));
    (void)texts.GetVersion();
    const std::int32_t groups = texts.GetGroupCount() < 8 ? texts.GetGroupCount() : 8;
    for (std::int32_t pass = 0; pass < 2; ++pass)
        for (std::int32_t group = -1; group <= groups; ++group)
            for (std::int32_t n = -1; n < 16; ++n)
                (void)texts.Get(n, group);
    texts.FreeGroup(0);
    (void)texts.Get(0);
    texts.Close();
    return 0;
}
