// A study built from a description of any text by the study builder, then checked, opened and
// read like any study file. Mutating the description rather than the file's bytes reaches what
// lies inside the compressed XML blocks (elements, attributes, identifiers) and the fields of
// the records, which byte mutations of a compressed file hardly ever reach.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "StudyReading.h"
#include "study-builder/StudyWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    StudyBuilder::TStudySource source;
    try {
        source = StudyBuilder::ParseStudySource(std::string(reinterpret_cast<const char*>(Data), Size));
        // A description's own patches may grow the file without end; the builder's file is enough.
        for (const StudyBuilder::TPatchSource& patch : source.Patches)
            if (patch.Offset > (1 << 20))
                return -1;
        StudyBuilder::BuildStudy(source, Fuzzing::ScratchFile());
    } catch (const std::exception&) {
        // A description the builder cannot write is no study.
        return -1;
    }
    Fuzzing::StudyReading::CheckOpenAndRead(FileUtils::TFileName(Fuzzing::ScratchFile()));
    return 0;
}
