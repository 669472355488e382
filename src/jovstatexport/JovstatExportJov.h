#pragma once
// The native exporter: writes the selected variables and cases as a native data-file set (.jsf,
// .ind, .dkm). Below format 9900 text values are recoded to numbers with the texts as value
// labels; from 9900 on they are kept as texts. The three files appear together only after a
// complete run: a failed one (12 a failed write, 102 a field that would not hold its value,
// 34 to 36 a file that cannot be made) leaves nothing new, and older files stay.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jovstatexport/DateKeys.h"
#include "jovstatexport/Export.h"
#include "jovstatexport/JovSystemfilIO.h"

namespace JovstatExport {

class EXPORT_JOV : public EXPORT {
public:
    // DestFormat 0 means 200203; below 9600 is an internal error.
    EXPORT_JOV(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
               const std::string& VariableSelection, const std::string& CaseSelection, std::int32_t DestFormat);
    ~EXPORT_JOV() override;

    std::int32_t GetDestFormat() const { return MDestFormat; }

protected:
    std::int32_t WriteDictionary() override;
    std::int32_t BeginCase() override;
    std::int32_t WriteCaseStrings() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    // Each column is a buffer of its own, so a run fills one column's window after another.
    bool WritesCaseRuns() const override { return true; }
    std::int32_t BeginRun(std::int32_t Count) override;
    std::int32_t WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                 std::int32_t Count) override;
    std::int32_t WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth, const std::int32_t* Rows,
                               std::int32_t Count) override;
    std::int32_t WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                              std::int32_t Count) override;
    std::int32_t OpenOutput() override;
    // A long text keeps 255 bytes after its length byte.
    std::int32_t GetTextLimit() const override { return 255; }
    // So does a value label, a recoded text's among them.
    std::int32_t GetCodeLabelLimit() const override { return 255; }
    std::int32_t CloseOutput() override;
    // Also notes the variables with a value that no integer type holds.
    void GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max) override;

private:
    std::int32_t WriteSetDictionary(std::int32_t Version);
    // 102 when the data file would reach past what its 32-bit offsets address.
    std::int32_t CheckDataSize();
    bool HasNonIntegralValue(std::int32_t I) const;

    std::int32_t MDestFormat;
    std::unique_ptr<JovSystemfil::SYSDATASET> MSet;
    std::vector<JovSystemfil::SYSVAR> MBuffers;
    std::vector<std::uint8_t> MStorageTypes;
    std::set<const Jovstat::TNumericVariable*> MNonIntegral;
    // Per recoded date variable: the code of each date met, found once from its text.
    std::vector<TDateTable<double>> MDateCodes;
};

} // namespace JovstatExport
