#pragma once
// The text of a program-specific data entry of the built demo study, up to its first zero byte.
#include <string>

#include "fileutils/DataBuffer.h"
#include "palvoro/container/Study.h"

namespace Testing {

inline std::string SampleProgramSpecificText(const std::string& ID)
{
    Palvoro::TStudy study{FileUtils::TFileName(PALVORO_DEMO_STUDY), true};
    if (!study.HasProgramSpecificData(ID, 0, 0))
        return "(no entry " + ID + ")";
    const Memory::TShared<FileUtils::TDataBuffer> data = study.GetProgramSpecificData(ID);
    return data->ReadCStr(0, data->GetSize());
}

} // namespace Testing
