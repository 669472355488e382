#pragma once
// The Statistica writer (.sta): every byte of the data file comes from the Statistica library
// (platform::stadev), which this writer drives column by column and value by value; beside it a
// text report of how the missing values were unified (".missRecode"). Each variable's missing
// values, system-missing included, are written as one number, its unified missing value.
//
// The library writes under a temporary name beside the target; the data file and the report are
// put in place only after the library closed the file with success. A failed run (1 for a
// library refusal, 34 to 36 for a folder that takes no file, 12 a failed write or rename) closes
// the library's file and removes what it wrote; older files stay.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jovstatexport/Export.h"
#include "jovstatexport/OutputFile.h"
#include "jovstatexport/impl/RandomAccessOutput.h"

namespace JovstatExport {

class EXPORT_STATISTICA : public EXPORT {
public:
    EXPORT_STATISTICA(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                      const std::string& VariableSelection, const std::string& CaseSelection);
    ~EXPORT_STATISTICA() override;

    // The report's text of the selected variables (also written by the dictionary step).
    std::string MissingRecodeReport();

protected:
    std::int32_t WriteDictionary() override;
    std::int32_t BeginCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    std::int32_t OpenOutput() override;
    std::int32_t CloseOutput() override;
    // A value label, a recoded text's among them, holds 40 bytes.
    std::int32_t GetCodeLabelLimit() const override;

private:
    double UnifiedMissing(VarDesc& Desc);
    bool IsMissingValue(const VarDesc& Desc, double Value) const;
    std::int32_t Status(std::int16_t Result);
    // 0, or 35 when an older report is read-only.
    std::int32_t WriteMissingRecodeReport();
    void Release();

    std::int32_t MFileHandle = 0;
    std::int16_t MLibraryStatus = 0;
    std::vector<std::int32_t> MColumns;
    std::int32_t MCaseCounter = 0;
    std::unique_ptr<JovstatExportImpl::TRandomAccessOutput> MDataFile;
    std::unique_ptr<TOutputFile> MReport;
    std::string MReportName;
};

} // namespace JovstatExport
