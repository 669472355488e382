#pragma once
// Data Interchange Format: header items (table, vectors, tuples, and per variable its label and
// one comment item per line of its texts and categories), then one tuple per case, strings
// quoted, in the OEM code page.
#include <cstdint>
#include <string>

#include "jovstatexport/Export.h"
#include "jovstatexport/OutputFile.h"

namespace JovstatExport {

class EXPORT_DIF : public EXPORT {
public:
    // The data start with one tuple of names or of labels (labels win when both are set).
    static constexpr std::int32_t NameRowFlag = 1 << 14;
    static constexpr std::int32_t LabelRowFlag = 1 << 15;

    EXPORT_DIF(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
               const std::string& VariableSelection, const std::string& CaseSelection);
    // Releases the output; an export that did not finish leaves no file.
    ~EXPORT_DIF() override = default;

protected:
    void InitExport() override;
    // A string cell is as long as its text.
    bool StatesTextWidths() const override { return false; }
    std::int32_t OpenOutput() override;
    std::int32_t WriteDictionary() override;
    std::int32_t BeginData() override;
    std::int32_t BeginCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    // Also names the texts whose line breaks went out as blanks.
    std::int32_t EndData() override;
    std::int32_t CloseOutput() override;

private:
    void Flush();

    TOutputFile MOutput;
    std::string MText;
    bool MNameRow = false;
    bool MLabelRow = false;
    // A value is one line of the file: a line break in it is written as a blank.
    JovstatExportImpl::TCaseCounts MLineBreaks;
};

// The comment lines of a variable: its texts, one line per line break, then, when it has
// categories, "", "CATEGORIES", "" and one "value label" line per category (ANSI).
std::vector<std::string> DifCommentLines(const VarDesc& Variable);

} // namespace JovstatExport
