#pragma once
// Delimited text: one line per selected case (CR LF), the selected variables' values separated
// by the delimiter, optionally headed by a line of names (flag 0x4000) and one of labels
// (0x8000). Values holding a character of the delimiter, a quotation mark or a line break are
// quoted, inner quotation marks doubled.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "jovstatexport/Export.h"
#include "jovstatexport/OutputFile.h"

namespace JovstatExport {

class EXPORT_TEXTDATA : public EXPORT {
public:
    static constexpr std::int32_t NameRowFlag = 0x4000;
    static constexpr std::int32_t LabelRowFlag = 0x8000;

    // The delimiter is cut to its first two characters.
    EXPORT_TEXTDATA(const std::string& OutputFileName, Jovstat::TDataset* Dataset, const std::string& Delimiter,
                    std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection);
    // Releases the output; an export that did not finish leaves no file.
    ~EXPORT_TEXTDATA() override = default;

protected:
    void InitExport() override;
    // A field is as long as its text.
    bool StatesTextWidths() const override { return false; }
    std::int32_t WriteDictionary() override;
    std::int32_t BeginCase() override;
    std::int32_t EndCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    std::int32_t OpenOutput() override;
    std::int32_t CloseOutput() override;

private:
    void BeginField();
    // A quotation mark, a line break or any character of the delimiter: one look-up a byte.
    bool NeedsQuotes(std::string_view Text) const;
    void WriteText(std::string_view Text);
    // Ends the line and hands it to the file: one write per line, not one per field.
    void EndLine();

    std::string MDelimiter;
    // The bytes that put a value in quotes, set once for the export.
    std::array<bool, 256> MQuoted{};
    // Whether a byte of the delimiter is one a number's text can hold (a digit, a sign, the
    // point, the exponent, the letters of inf and nan): only then do numbers need the check.
    bool MNumbersChecked = false;
    TOutputFile MOutput;
    std::string MLine;
    bool MNameRow = false;
    bool MLabelRow = false;
    bool MLineStarted = false;
};

} // namespace JovstatExport
