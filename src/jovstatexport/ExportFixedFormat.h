#pragma once
// Fixed-column text: one line per selected case (CR LF), every selected variable's value in its
// own run of columns with nothing between them; beside it, on request, the SPSS command file
// and the SAS program that read it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jovstatexport/Export.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/OutputFile.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "jovstatexport/impl/ValueNotes.h"

namespace JovstatExport {

class EXPORT_FIXEDFORMAT : public EXPORT {
public:
    // An empty SPSS or SAS file name is the output's name with the extension "sps" or "sas"; an
    // empty library folder is the output's folder.
    EXPORT_FIXEDFORMAT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, bool WriteSpss,
                       const std::string& SpsFileName, bool WriteSas, const std::string& SasFileName,
                       const std::string& SasLibraryFolder, std::int32_t Flags, const std::string& VariableSelection,
                       const std::string& CaseSelection);
    // Releases the outputs; an export that did not finish leaves no new file.
    ~EXPORT_FIXEDFORMAT() override = default;

    std::int32_t GetRecordLength() const { return MRecordLength; }

protected:
    void InitExport() override;
    std::int32_t WriteDictionary() override;
    std::int32_t EndCase() override;
    std::int32_t EndData() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    std::int32_t OpenOutput() override;
    std::int32_t CloseOutput() override;
    std::int32_t GetDateWidth() override { return 10; }
    bool KeepsRecordedTextWidths() const override { return true; }
    // The command files declare a text at most 32,767 wide.
    std::int32_t GetTextLimit() const override { return MWriteSpss || MWriteSas ? 32767 : NoTextLimit; }
    void AdjustVariableNames() override;

    // Opens and writes the SAS program, which CloseOutput puts in place with the data file; 0, or
    // the output file's failure code.
    std::int32_t WriteSASProgram(const std::string& SasFileName);

private:
    // Widens a numeric field to every value the data file and the command files write: its
    // missing values and categories whole, and the values the selected cases hold; and gives it
    // the decimals (with decimals not set, the width) that keep every valid value apart from the
    // missing codes, which the command files name by the texts the field writes them as.
    void FitValues(std::int32_t Number, VarDesc& Variable, Jovstat::TVariable* DatasetVariable);
    // The string missing values the SPSS command file declares, as a reader reads them.
    void NoteStringMissing(std::int32_t Number, const VarDesc& Variable);

    // The name the report gives variable Number.
    std::string ReportName(std::int32_t Number);
    // Values too wide for their field, written as '#'.
    JovstatExportImpl::TValueNotes MUnfit;
    // Valid values written as a missing code.
    JovstatExportImpl::TValueNotes MReadAsMissing;
    // A record is one line of the data file: a control character in a text is written as a blank.
    JovstatExportImpl::TCaseCounts MControlCharacters;
    // The variables where some valid value cannot be kept apart from a missing code, with their
    // codes as readers read them.
    std::map<std::int32_t, TFieldMissing> MMissingChecks;
    std::map<std::int32_t, JovstatExportImpl::TSpssStringMissingAsRead> MStringMissing;
    // The variables' own decimals where the field writes more; their print formats keep them.
    std::map<std::int32_t, std::int32_t> MPrintDecimals;

    std::string MSpsFileName;
    std::string MSasFileName;
    std::string MSasLibraryFolder;
    TOutputFile MDataStream;
    // Written before the data and put in place with them.
    TOutputFile MSpsFile;
    TOutputFile MSasFile;
    std::int32_t MRecordLength = 0;
    bool MWriteSpss = false;
    bool MWriteSas = false;
};

// The fixed-column text with the SAS program and no SPSS command file.
class EXPORT_SASSYNTAX : public EXPORT_FIXEDFORMAT {
public:
    EXPORT_SASSYNTAX(const std::string& OutputFileName, Jovstat::TDataset* Dataset, const std::string& SasFileName,
                     const std::string& SasLibraryFolder, std::int32_t Flags, const std::string& VariableSelection,
                     const std::string& CaseSelection);
};

} // namespace JovstatExport
