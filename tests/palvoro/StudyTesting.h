#pragma once
// Shared by the study tests: study files built from readable descriptions at test time, field
// patches that break one thing of a good file, and the outcome of the browser's open checks.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "study-builder/StudyWriter.h"
#include "study-dump/StudyDump.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

// Little-endian bytes of a value, for patches.
inline std::string LE(std::uint64_t Value, int Width)
{
    std::string bytes;
    for (int k = 0; k < Width; ++k)
        bytes += static_cast<char>((Value >> (8 * k)) & 0xFF);
    return bytes;
}

// Overwrites bytes through a plain stream, which takes no share lock: a test may change a file
// that an open study holds.
inline void Poke(const std::string& FileName, std::int64_t Offset, const std::string& Bytes)
{
    std::fstream file(FileName, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(Offset);
    file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Offsets of the second header's fields in the file.
inline std::int64_t SecondHeaderField(std::int32_t Offset)
{
    return PalvoroImpl::StudyFormat::SecondHeaderOffset + Offset;
}

// A study of two datasets with variables, every top-level section but the variable groups, an
// extended study information with two further languages, and two program-specific data.
inline const char* GoodStudySource()
{
    return R"(section DocDesc
<DocDesc><Title>Household survey 2024</Title><Producer>Statistics office</Producer></DocDesc>
end
section StudyDesc
<StudyDesc><Abstract>Living conditions of households.</Abstract></StudyDesc>
end
section OtherMaterials
<OtherMaterials><Material>Questionnaire</Material></OtherMaterials>
end
section ExternalResources
<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID="ERG1"><Description Label="Reports"/></ExtResGroupDef></ExtResGroupDefs><ExtResGroup DEFREF="ERG1"/></ExternalResources>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/><Lang Code="DE"/></Languages></ExtStudyInfo>
end
psd PALVORO_TAVRANE_EMBEDDED_TEMPLATE version 5 reader 3
<Template Name="Survey"/>
end
psd-hex OTHER_PROGRAM 00 01 02 03
dataset 10 cases 250 capacity 300
  file-name households.dat
  extinfo
<ExtDatasetInfo><Weighting/></ExtDatasetInfo>
end
  var 1 numeric hhid
    label Household identifier
  var 2 fixed region
  var 3 numeric weight
end
dataset 20 cases 1200
  file-name persons.dat
  var 4 numeric age
  var 5 date born
end
)";
}

// A copy of the study Source at Target whose first dataset has lost its variable index and its
// extended information: both block IDs of its entry are 0, its variable count still counts
// them. The count, as Source has it, is returned.
inline int CopyWithoutVariableIndex(const std::string& Source, const std::string& Target)
{
    using namespace PalvoroImpl::StudyFormat;
    std::filesystem::copy_file(Source, Target, std::filesystem::copy_options::overwrite_existing);
    std::int64_t entry = 0;
    int count = 0;
    {
        Palvoro::TStudy study(FileUtils::TFileName(Source), true);
        std::ifstream file(Source, std::ios::binary);
        file.seekg(SecondHeaderField(DatasetIndexIDOffset));
        unsigned char id[4] = {};
        file.read(reinterpret_cast<char*>(id), 4);
        entry = study.GetImpl()->GetBlock(static_cast<std::int32_t>(id[0] | id[1] << 8 | id[2] << 16 | id[3] << 24))
                    .GetPositionInFile();
        count = study.GetDatasetAtIndex(0).VarCount();
    }
    Poke(Target, entry + VarIndexIDOffset, LE(0, 4));
    Poke(Target, entry + ExtendedDatasetInfoIDOffset, LE(0, 4));
    return count;
}

inline StudyBuilder::TStudyLayout BuildStudyFile(const std::string& FileName, const std::string& Source)
{
    return StudyBuilder::BuildStudy(Source, FileName);
}

// The outcome of the open checks: the key of the first that fails, "OK" when the study
// opened, or "ERROR name: message" when checking or opening raised.
inline std::string OpenOutcome(const std::string& FileName)
{
    std::ostringstream out;
    StudyDump::DumpStudy(FileName, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("open ", 0) == 0)
            return line.substr(5);
        if (line.rfind("error ", 0) == 0)
            return "ERROR " + line.substr(6);
    }
    return "<no outcome>";
}

inline std::string DumpText(const std::string& FileName)
{
    std::ostringstream out;
    StudyDump::DumpStudy(FileName, out);
    return out.str();
}

} // namespace Testing
