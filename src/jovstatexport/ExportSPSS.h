#pragma once
// The SPSS system-file writer (.sav): every byte of the file comes from platform::spssio, which
// this writer drives call by call. Each call's result is checked, and the first refusal ends the
// run with an export code (34 to 36 for an output that cannot be opened, 12 for a failed write or
// close, 104 for a refused name, 2 otherwise); an unfinished file is dropped, so the output is
// either the whole new file or the older one left as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jovstatexport/Export.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "jovstatexport/impl/ValueNotes.h"

namespace JovstatExport {

class EXPORT_SPSS : public EXPORT {
public:
    EXPORT_SPSS(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                const std::string& VariableSelection, const std::string& CaseSelection);
    // Drops a file the run left unfinished.
    ~EXPORT_SPSS() override;

protected:
    std::int32_t BeginData() override;
    std::int32_t EndData() override;
    void InitExport() override;
    std::int32_t WriteDictionary() override;
    std::int32_t EndCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    // Runs of cases go to the file's writer a variable at a time.
    bool WritesCaseRuns() const override { return true; }
    std::int32_t BeginRun(std::int32_t Count) override;
    std::int32_t EndRun() override;
    std::int32_t WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                 std::int32_t Count) override;
    std::int32_t WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth,
                               const std::int32_t* Rows, std::int32_t Count) override;
    std::int32_t WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t OpenOutput() override;
    std::int32_t CloseOutput() override;
    std::int32_t GetDateWidth() override { return 11; }
    std::int32_t GetTextLimit() const override { return 32767; }
    void AdjustVariableNames() override;

private:
    // The name the file gives variable N (current): its adjusted name, or V<N> when that is empty.
    std::string FileVariableName(std::int32_t N) const;
    // Records the call's result; the export code it stands for.
    std::int32_t Checked(int SpssCode);
    // The missing values of string variable N as readers compare them; null when it has none.
    const JovstatExportImpl::TSpssStringMissingAsRead* StringCodes(std::int32_t N) const;
    // Notes a value of variable N that its readers take for a missing value the study does not.
    void NoteReadAsMissing(std::int32_t N, std::string_view Held);

    int MLibraryStatus = 0;
    int MFileHandle = 0;
    bool MFileOpen = false;
    double MSystemMissing = 0;
    // By variable number from 1: the file's variable handle, and the string length of a string
    // variable (0 otherwise), to which longer texts are cut.
    std::vector<double> MVarHandles;
    std::vector<std::int32_t> MStringLengths;
    std::string MCutText;
    // One variable's values of the run being written.
    std::vector<double> MRunValues;
    std::vector<const char*> MRunTexts;
    std::vector<std::size_t> MRunLengths;
    std::vector<JovstatExportImpl::TLeftOutEntry> MLeftOutEntries;
    // The string variables with missing values, by number, and the values readers misread.
    std::vector<std::optional<JovstatExportImpl::TSpssStringMissingAsRead>> MStringMissing;
    JovstatExportImpl::TValueNotes MReadAsMissing;
};

} // namespace JovstatExport
