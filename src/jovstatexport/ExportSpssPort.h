#pragma once
// SPSS portable file: 80-character lines, every number in base 30. Header, translation table
// and dictionary (variables with formats, missing values and labels; value labels), then the
// values case by case, the last line filled with "Z".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jovstatexport/Export.h"
#include "jovstatexport/PortSkriver.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "jovstatexport/impl/ValueNotes.h"

namespace JovstatExport {

class EXPORT_SPSSPORT : public EXPORT {
public:
    // The format types of the dictionary: F, A and DATE11.
    static constexpr std::int32_t FormatNumeric = 5;
    static constexpr std::int32_t FormatString = 1;
    static constexpr std::int32_t FormatDate = 20;

    EXPORT_SPSSPORT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                    const std::string& VariableSelection, const std::string& CaseSelection);
    // Releases the output; an export that did not finish leaves no file.
    ~EXPORT_SPSSPORT() override = default;

protected:
    void InitExport() override;
    std::int32_t OpenOutput() override;
    void AdjustVariableNames() override;
    std::int32_t WriteDictionary() override;
    std::int32_t BeginData() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    std::int32_t EndData() override;
    std::int32_t CloseOutput() override;
    std::int32_t GetDateWidth() override { return 11; }
    std::int32_t GetTextLimit() const override { return static_cast<std::int32_t>(PORT_SKRIVER::MaxString); }

private:
    void WriteHeader();
    void WriteVariable(std::int32_t Number);
    void WriteMissingValues(const VarDesc& Variable);
    void WriteValueLabels(const VarDesc& Variable);
    // Notes a value the study counts valid that the file's readers take for a missing value.
    [[gnu::noinline]] void CheckStringMissing(const JovstatExportImpl::TSpssStringMissingAsRead& Codes,
                                              std::int32_t Variable, std::string_view Text);

    // The base-30 digits that carry 15 decimal digits.
    const std::int32_t MPrecision = DigitsForPrecision(15, 30);
    PORT_SKRIVER MWriter{MPrecision};
    // The width of each string variable in the file, by variable number; 0 for the others.
    std::vector<std::size_t> MStringWidths;
    // The last string value padded to its width, kept to reuse its room.
    std::string MPadded;
    std::vector<JovstatExportImpl::TLeftOutEntry> MLeftOutEntries;
    // The string variables with missing values, by number, and the values readers misread.
    std::vector<std::optional<JovstatExportImpl::TSpssStringMissingAsRead>> MStringMissing;
    JovstatExportImpl::TValueNotes MReadAsMissing;
    // The character table holds no control character: one in a text is written as a blank.
    JovstatExportImpl::TCaseCounts MControlCharacters;
};

} // namespace JovstatExport
