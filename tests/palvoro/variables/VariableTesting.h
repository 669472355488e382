#pragma once
// Shared by the variable tests: a study built from a description and opened read-only, with
// short ways to the variables of its first dataset.
#include <cstdint>
#include <memory>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"

namespace VariableTesting {

// One dataset of Cases cases with the var statements Vars.
inline std::string OneDataset(std::int64_t Cases, const std::string& Vars)
{
    return "dataset 1 cases " + std::to_string(Cases) + "\n" + Vars + "\nend\n";
}

class TStudyFile {
public:
    explicit TStudyFile(const std::string& Source) : MLayout(StudyBuilder::BuildStudy(Source, MFile)) {}
    explicit TStudyFile(const StudyBuilder::TStudySource& Source) : MLayout(StudyBuilder::BuildStudy(Source, MFile))
    {
    }

    Palvoro::TStudy& Study()
    {
        if (!MStudy)
            MStudy = std::make_unique<Palvoro::TStudy>(MFile, true);
        return *MStudy;
    }
    Palvoro::TDataset& Dataset() { return Study().GetDatasetAtIndex(0); }
    Palvoro::TNumericVar& Numeric(int Index = 0) { return Dataset().GetNumericVarAtIndex(Index); }
    Palvoro::TFixedStringVar& Fixed(int Index = 0) { return Dataset().GetFixedStringVarAtIndex(Index); }
    Palvoro::TDynamicStringVar& Dynamic(int Index = 0) { return Dataset().GetDynamicStringVarAtIndex(Index); }
    Palvoro::TDateVar& Date(int Index = 0) { return Dataset().GetDateVarAtIndex(Index); }

    // The message of the invalid-file error that loading variable Index raises.
    std::string LoadError(int Index = 0)
    {
        return Testing::MessageOf<Palvoro::EInvalidFile>([&] { Dataset().GetVarAtIndex(Index); });
    }

    const StudyBuilder::TStudyLayout& Layout() const { return MLayout; }
    const std::string& FileName() const { return MFile; }

private:
    Testing::TScratchFolder MFolder;
    std::string MFile = MFolder / "study.Palvoro";
    StudyBuilder::TStudyLayout MLayout;
    std::unique_ptr<Palvoro::TStudy> MStudy;
};

} // namespace VariableTesting
