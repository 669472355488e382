/*
 * Defines one variable in an SPSS file through the SPSS I/O calls, from a description that holds
 * its type, width, labels and missing values. DefineSpssVariable is the way in: it derives the
 * format, creates the variable, then sets its label, formats, missing values, measurement level
 * and value labels. The first call that does not return SpssOk stops the chain, and SpssResult
 * turns its code into an export code. The functions share no state; all they need comes in through
 * the handle and the description.
 */
#include "jovstatexport/impl/SpssDictionary.h"

#include <algorithm>
#include <vector>

#include "computing/VarMissInfo.h"
#include "core/Unicode.h"
#include "jovstat/Categories.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "platform/SpssIO.h"

namespace JovstatExportImpl {

using namespace platform::spssio;

namespace {

// The largest 32-bit integer marks decimals that were never set; SpssFormatOf tests for it before
// clamping, which would otherwise turn it into the highest number of decimals allowed.
constexpr std::int32_t DecimalsNotSet = 2147483647;
constexpr int MaxNumericWidth = 40;
constexpr int MaxDecimals = 16;
constexpr int MaxStringWidth = 32767;

} // namespace

// Meant for the result of opening a file: a code not listed becomes "cannot open", where
// SpssResult reports an internal error.
int SpssOpenResult(int SpssCode)
{
    switch (SpssCode) {
    case SpssOk: return 0;
    case SpssNoFolder: return ExportNoFolder;
    case SpssNoPermission: return ExportNoWriteAccess;
    case SpssWriteFailed: return ExportDiskFull;
    default: return ExportCannotOpen;
    }
}

int SpssResult(int SpssCode)
{
    switch (SpssCode) {
    case SpssOk: return 0;
    case SpssWriteFailed: return ExportDiskFull;
    case SpssInvalidName:
    case SpssReservedName:
    case SpssDuplicateName: return ExportBadName;
    default: return ExportInternalError;
    }
}

// The numbers are those of VarDesc::TValueType: 2 is a string, 3 a long string. Dates (4) count as
// numbers here.
bool IsSpssString(std::int32_t ValueType) { return ValueType == 2 || ValueType == 3; }

// The 0 for numbers and dates is also what spssSetVarName takes as the mark of a numeric variable.
// A string width of 0 becomes 1, and 40000 becomes 32767.
int SpssStringLength(const TSpssVariable& Variable)
{
    if (!IsSpssString(Variable.ValueType))
        return 0;
    return std::clamp(Variable.Width, std::int32_t{1}, std::int32_t{MaxStringWidth});
}

TSpssFormat SpssFormatOf(const TSpssVariable& Variable)
{
    TSpssFormat Format;
    if (IsSpssString(Variable.ValueType)) {
        Format.Type = SpssFormatA;
        Format.Width = SpssStringLength(Variable);
        Format.Decimals = 0;
    } else if (Variable.ValueType == 4) {
        Format.Type = SpssFormatEDate;
        // Ten characters are what a date written dd.mm.yyyy needs.
        Format.Width = std::clamp(Variable.Width, std::int32_t{10}, std::int32_t{MaxNumericWidth});
        Format.Decimals = 0;
    } else {
        // Numbers: the file takes F1 to F40 with fewer decimals than the width and at most 16;
        // a description whose decimals were never set shows two, as a new variable does.
        Format.Type = SpssFormatF;
        Format.Width = std::clamp(Variable.Width, std::int32_t{1}, std::int32_t{MaxNumericWidth});
        const std::int32_t Decimals = Variable.Decimals == DecimalsNotSet ? 2 : Variable.Decimals;
        // Width 5 with 8 decimals gives min(16, 4) = 4, so F5.4. The width is at least 1 by now,
        // so the upper bound cannot fall below 0, as std::clamp requires.
        Format.Decimals = std::clamp(Decimals, std::int32_t{0}, std::min(MaxDecimals, Format.Width - 1));
    }
    return Format;
}

TSpssNumericMissing SpssNumericMissing(const JovstatExts::VarMissInfo& Missing)
{
    double Lowest = 0, Highest = 0;
    // The library's own lowest and highest values stand for an open end of a range.
    spssLowHighVal(&Lowest, &Highest);
    const TSpssMissingChoice Choice = ChooseSpssMissing(Missing);
    TSpssNumericMissing Result;
    if (Choice.Range != TSpssMissingChoice::NoRange) {
        // The format is -2 for a range alone and -3 for a range plus one value; without a range it
        // is the number of single values. A range up to 0 with the single value 99 gives -3 and
        // the values Lowest, 0, 99.
        Result.Format = Choice.Discrete.empty() ? -2 : -3;
        Result.Values[0] = Choice.Range == TSpssMissingChoice::LowThru ? Lowest : Choice.Low;
        Result.Values[1] = Choice.Range == TSpssMissingChoice::ThruHigh ? Highest : Choice.High;
        Result.Values[2] = Choice.Discrete.empty() ? 0 : Choice.Discrete[0];
    } else {
        // The copy relies on ChooseSpssMissing returning no more single values than Values has
        // room for.
        Result.Format = static_cast<int>(Choice.Discrete.size());
        std::copy(Choice.Discrete.begin(), Choice.Discrete.end(), Result.Values);
    }
    return Result;
}

namespace {

// The call is made even when the description has no missing values: numbers then pass a default
// TSpssNumericMissing, strings a count of 0.
int DefineMissing(int Handle, const TSpssVariable& Variable)
{
    const char* Name = Variable.Name.c_str();
    if (!IsSpssString(Variable.ValueType)) {
        const TSpssNumericMissing Values =
            Variable.Missing ? SpssNumericMissing(*Variable.Missing) : TSpssNumericMissing{};
        return spssSetVarNMissingValues(Handle, Name, Values.Format, Values.Values[0], Values.Values[1],
                                        Values.Values[2]);
    }
    // A value the file cannot hold is left out: cut short it would mark another value as missing.
    std::string Texts[3];
    // Count tells the library how many of the three texts are in use; the rest stay empty. Kept
    // must therefore hold at most three.
    int Count = 0;
    if (Variable.Missing) {
        const std::vector<std::string> Kept = SpssStringMissingValues(*Variable.Missing, SpssStringLength(Variable));
        Count = static_cast<int>(Kept.size());
        std::copy(Kept.begin(), Kept.end(), Texts);
    }
    return spssSetVarCMissingValues(Handle, Name, Count, Texts[0].c_str(), Texts[1].c_str(), Texts[2].c_str());
}

// Dates get no value labels. Categories that do not fit the variable are skipped without an error,
// while a refusal by the library ends the loop and is returned.
int DefineValueLabels(int Handle, const TSpssVariable& Variable)
{
    if (Variable.Categories == nullptr || Variable.ValueType == 4)
        return SpssOk;
    const char* Name = Variable.Name.c_str();
    const bool IsString = IsSpssString(Variable.ValueType);
    const std::size_t Width = static_cast<std::size_t>(SpssStringLength(Variable));
    const Jovstat::TCategories& Categories = *Variable.Categories;
    for (std::int32_t i = 0; i < Categories.Count(); ++i) {
        const Jovstat::TCategory& Category = Categories.Get(i);
        int Code = SpssOk;
        if (IsString) {
            // A value longer than the variable can never occur in it.
            const std::string Value = Unicode::UTF8ToAnsi(Category.GetValue());
            // The length is taken after the conversion, since UTF-8 may need more bytes: "é" has
            // two there and one in a Western code page.
            if (Value.size() > Width)
                continue;
            Code = spssSetVarCValueLabel(Handle, Name, Value.c_str(), Unicode::UTF8ToAnsi(Category.GetLabel()).c_str());
        } else {
            // A category such as "DK" on a number has no value the file could label.
            if (!Category.HasNumericValue())
                continue;
            Code = spssSetVarNValueLabel(Handle, Name, Category.GetNumericValue(),
                                         Unicode::UTF8ToAnsi(Category.GetLabel()).c_str());
        }
        if (Code != SpssOk)
            return Code;
    }
    return SpssOk;
}

} // namespace

int DefineSpssVariable(int Handle, const TSpssVariable& Variable)
{
    const char* Name = Variable.Name.c_str();
    const TSpssFormat Format = SpssFormatOf(Variable);
    // The name has to be set first, because the calls after it find the variable by that name.
    int Code = spssSetVarName(Handle, Name, SpssStringLength(Variable));
    if (Code == SpssOk)
        Code = spssSetVarLabel(Handle, Name, Variable.Label.c_str());
    if (Code == SpssOk)
        Code = spssSetVarPrintFormat(Handle, Name, Format.Type, Format.Decimals, Format.Width);
    if (Code == SpssOk)
        Code = spssSetVarWriteFormat(Handle, Name, Format.Type, Format.Decimals, Format.Width);
    if (Code == SpssOk)
        Code = DefineMissing(Handle, Variable);
    // Strings cannot be on a scale; they keep the file's default there.
    const bool Measured = Variable.MeasureLevel >= 0 && Variable.MeasureLevel <= 3 &&
                          !(IsSpssString(Variable.ValueType) && Variable.MeasureLevel == SpssMeasureScale);
    // A level outside 0 to 3, or scale on a string, is skipped and does not count as a failure.
    if (Code == SpssOk && Measured)
        Code = spssSetVarMeasureLevel(Handle, Name, Variable.MeasureLevel);
    if (Code == SpssOk)
        Code = DefineValueLabels(Handle, Variable);
    return SpssResult(Code);
}

} // namespace JovstatExportImpl
