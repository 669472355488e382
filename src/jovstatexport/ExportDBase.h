#pragma once
// dBase III table (version 3, no memo file): numbers in 'N' fields, texts and dates in 'C'
// fields in the OEM code page, fields of at most 255 bytes. The base's scan of the value ranges
// stays on, so that the width pass makes each numeric field as wide as its data need.
#include <cstdint>
#include <string>
#include <vector>

#include "jovstatexport/DBaseFormat.h"
#include "jovstatexport/Export.h"
#include "jovstatexport/OutputFile.h"

namespace JovstatExport {

class EXPORT_DBASE : public EXPORT {
public:
    EXPORT_DBASE(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                 const std::string& VariableSelection, const std::string& CaseSelection);
    // Releases the output; an export that did not finish leaves no file.
    ~EXPORT_DBASE() override = default;

protected:
    // 102, before any file is made, when the fields do not fit the header's 16-bit lengths.
    std::int32_t OpenOutput() override;
    void AdjustVariableNames() override;
    // A field's length is one byte: a character field holds 255 bytes.
    std::int32_t GetTextLimit() const override { return 255; }
    std::int32_t WriteDictionary() override;
    std::int32_t BeginCase() override;
    std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) override;
    std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) override;
    std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) override;
    // Names the texts whose line breaks went out as blanks.
    std::int32_t EndData() override;
    std::int32_t CloseOutput() override;

private:
    // The selected variables' fields, names still unset.
    std::vector<DBase::TField> CollectFields();
    const DBase::TField& FieldOf(std::int32_t Variable) const;

    TOutputFile MOutput;
    std::vector<DBase::TField> MFields;
    // Index into MFields by variable number; -1 for a variable that is not selected.
    std::vector<std::int32_t> MFieldIndex;
    // A character field has no line: a line break in it is written as a blank.
    JovstatExportImpl::TCaseCounts MLineBreaks;
};

} // namespace JovstatExport
