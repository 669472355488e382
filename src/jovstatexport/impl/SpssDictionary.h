#pragma once
// The SPSS system-file writer's talk with platform::spssio: what it passes for one variable of the
// dictionary, and which export result code each of spssio's refusals becomes. Kept apart from the
// exporter so that every value it passes is tested without a dataset.
#include <cstdint>
#include <string>

namespace JovstatExts {
class VarMissInfo;
}
namespace Jovstat {
class TCategories;
}

namespace JovstatExportImpl {

// The result codes of the export run (their texts are GetErrorCodeText's): spssio's own codes
// never leave the writer.
inline constexpr int ExportDiskFull = 12;       // a write, the case-count patch or the close failed
inline constexpr int ExportCannotOpen = 34;     // the output file cannot be created
inline constexpr int ExportNoWriteAccess = 35;  // the folder or an existing file is not writable
inline constexpr int ExportNoFolder = 36;       // the output file's folder does not exist
inline constexpr int ExportBadName = 104;       // a variable name the file refuses
inline constexpr int ExportInternalError = 2;   // any other refusal

// The export result of spssOpenWrite's result.
int SpssOpenResult(int SpssCode);
// The export result of any other call's result.
int SpssResult(int SpssCode);

// One variable as the dictionary needs it (the description's values, names already adjusted).
struct TSpssVariable {
    std::string Name;
    std::string Label;                  // ANSI
    std::int32_t ValueType = 1;         // 1 numeric, 2 string, 3 long string, 4 date
    std::int32_t Width = 8;             // for dates the writer's date width
    std::int32_t Decimals = 0;          // 2147483647: not set
    std::int32_t MeasureLevel = 0;      // 0 to 3; any other value sets none
    const JovstatExts::VarMissInfo* Missing = nullptr;
    const Jovstat::TCategories* Categories = nullptr; // labels and values in UTF-8
};

// The print and write format of a variable: type 5 (F), 1 (A) or 38 (EDATE), the width and the
// decimals, always ones the file accepts.
struct TSpssFormat {
    int Type = 5;
    int Decimals = 2;
    int Width = 8;
};
TSpssFormat SpssFormatOf(const TSpssVariable& Variable);
// The string length spssSetVarName takes: 0 for numbers and dates, else the width in 1 to 32767.
int SpssStringLength(const TSpssVariable& Variable);
bool IsSpssString(std::int32_t ValueType);

// The numeric missing values as spssSetVarNMissingValues takes them.
struct TSpssNumericMissing {
    int Format = 0; // 0 to 3 discrete values, -2 a range, -3 a range and one value
    double Values[3] = {0, 0, 0};
};
TSpssNumericMissing SpssNumericMissing(const JovstatExts::VarMissInfo& Missing);

// Defines the variable with every dictionary call, in order: name, label, formats, missing values,
// measure level, value labels. The first refusal ends it; the result is its export code.
int DefineSpssVariable(int Handle, const TSpssVariable& Variable);

} // namespace JovstatExportImpl
