#pragma once
// Shared by the extended-information tests: studies built from a description, with the
// extended information of their first dataset given as XML text.
#include <memory>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"

namespace ExtInfoTesting {

// A dataset of no cases; Vars are its var statements, ExtInfo the "ExtDatasetInfo" text or
// empty for none.
inline std::string Dataset(int ID, const std::string& Vars, const std::string& ExtInfo = std::string())
{
    std::string source = "dataset " + std::to_string(ID) + " cases 0\n";
    if (!ExtInfo.empty())
        source += "  extinfo\n" + ExtInfo + "\nend\n";
    return source + Vars + "\nend\n";
}

// A categories block of the given "Category" elements.
inline std::string Categories(const std::string& Inner)
{
    return "    categories\n<Categories>" + Inner + "</Categories>\nend\n";
}

class TStudyFile {
public:
    explicit TStudyFile(const std::string& Source, bool ReadOnly = true)
        : MLayout(StudyBuilder::BuildStudy(Source, MFile)), MReadOnly(ReadOnly)
    {
    }

    Palvoro::TStudy& Study()
    {
        if (!MStudy)
            MStudy = std::make_unique<Palvoro::TStudy>(MFile, MReadOnly);
        return *MStudy;
    }
    void Close() { MStudy.reset(); }
    Palvoro::TDataset& Dataset(int Index = 0) { return Study().GetDatasetAtIndex(Index); }
    PalvoroImpl::TDatasetImpl* Impl(int Index = 0) { return Dataset(Index).GetImpl(); }

    // The message of the invalid-file error that reading the first dataset's extended
    // information raises, "<none>" when it reads.
    std::string ReadError()
    {
        return Testing::MessageOf<Palvoro::EInvalidFile>([&] { Dataset().GetWeightVars(); });
    }

    const StudyBuilder::TStudyLayout& Layout() const { return MLayout; }
    const std::string& FileName() const { return MFile; }

private:
    Testing::TScratchFolder MFolder;
    std::string MFile = MFolder / "study.Palvoro";
    StudyBuilder::TStudyLayout MLayout;
    bool MReadOnly;
    std::unique_ptr<Palvoro::TStudy> MStudy;
};

} // namespace ExtInfoTesting
