/*
 * Writes the selected cases of a dataset to an SPSS system file by driving the library's calls in
 * the order it expects. OpenOutput obtains the file handle and the library's system-missing
 * number, WriteDictionary defines the variables, and BeginData commits the header and fetches a
 * handle per selected variable. Values then arrive either case by case, closed by EndCase, or as
 * runs of cases between BeginRun and EndRun. Both paths share the handles and string lengths
 * indexed by variable number, and both note texts that readers would take for missing. EndData
 * turns those notes into a report, and CloseOutput finishes the file.
 */
#include "jovstatexport/ExportSPSS.h"

#include <algorithm>
#include <cstring>

#include "core/Date.h"
#include "core/Logfile.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/SpssReservedWords.h"
#include "jovstatexport/WriteFailure.h"
#include "jovstatexport/impl/SpssDictionary.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "platform/SpssIO.h"

namespace JovstatExport {

using namespace platform::spssio;
using namespace JovstatExportImpl;

EXPORT_SPSS::EXPORT_SPSS(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                         const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection)
{
}

EXPORT_SPSS::~EXPORT_SPSS()
{
    // CloseOutput clears the flag before it closes, so the file is discarded here when the run
    // ended without reaching CloseOutput.
    if (MFileOpen)
        DiscardWrite(MFileHandle);
}

std::int32_t EXPORT_SPSS::Checked(int SpssCode)
{
    MLibraryStatus = SpssCode;
    // A failed write names its reason, which need not be a full disk.
    if (SpssCode == SpssWriteFailed && MFileOpen)
        return WriteFailureCode(WriteSystemError(MFileHandle));
    return SpssResult(SpssCode);
}

void EXPORT_SPSS::InitExport()
{
    // The file needs no value ranges.
    MComputeValueRanges = false;
}

std::int32_t EXPORT_SPSS::OpenOutput()
{
    // The library's codes do not tell the folder's own open from the file's: a folder the user
    // may write but not read is no folder without write access.
    int folderError = 0;
    // The status is stored directly instead of through Checked, because a failed open has its own
    // mapping: a folder error takes precedence over the library's code.
    MLibraryStatus = OpenWrite(MOutputFileName.GetFullName().c_str(), &MFileHandle, &folderError);
    if (MLibraryStatus != SpssOk)
        return folderError != 0 ? JovstatExport::FolderFailureCode(folderError) : SpssOpenResult(MLibraryStatus);
    // Set once the handle is valid; Checked and the destructor rely on the flag before they use
    // the handle.
    MFileOpen = true;
    spssHostSysmisVal(&MSystemMissing);
    return 0;
}

void EXPORT_SPSS::AdjustVariableNames()
{
    MakeValidVariableNames(SpssNameRule(SpssNameLength));
}

std::string EXPORT_SPSS::FileVariableName(std::int32_t N) const
{
    // The name is that of the current variable, and N serves just the fallback, so callers select
    // variable N first. With N = 7 and an empty adjusted name the result is "V7".
    const std::string Name = GetAdjustedName(GetCurrentVar().MName);
    return Name.empty() ? "V" + std::to_string(N) : Name;
}

std::int32_t EXPORT_SPSS::WriteDictionary()
{
    // Both settings belong to the header, so they are made before BeginData commits it.
    if (const std::int32_t Code = Checked(spssSetIdString(MFileHandle, "Jovstat generated file")))
        return Code;
    if (const std::int32_t Code = Checked(spssSetCompression(MFileHandle, 1)))
        return Code;
    const std::int32_t Count = GetVariableCount();
    for (std::int32_t i = 1; i <= Count; ++i) {
        SetCurrentVariable(i);
        // Skipped variables still use up their number, so i means the same variable here, in
        // BeginData and in the write methods.
        if (!IsVariableSelected(GetCurrentVar().MName))
            continue;
        const VarDesc& Desc = GetCurrentVar();
        TSpssVariable Variable;
        Variable.Name = FileVariableName(i);
        Variable.Label = Desc.MLabel;
        Variable.ValueType = Desc.MValueType;
        Variable.Width = Desc.MValueType == VarDesc::TypeDate ? GetDateWidth() : Desc.MWidth;
        Variable.Decimals = Desc.MDecimals;
        Variable.MeasureLevel = Desc.MMeasureLevel;
        // Missing and Categories point into Desc, so the variable has to be defined before the
        // loop moves on to the next one.
        Variable.Missing = &Desc.MMissing;
        Variable.Categories = &Desc.MCategories;
        if (const std::int32_t Code = DefineSpssVariable(MFileHandle, Variable))
            return Code;
        // String variables are left out of this list; their missing values are handled in
        // BeginData.
        if (Desc.MValueType == VarDesc::TypeNumeric || Desc.MValueType == VarDesc::TypeDate)
            MLeftOutEntries.push_back({Variable.Name, Desc.MLabel, ChooseSpssMissing(Desc.MMissing)});
    }
    // This assignment starts the report afresh, and EndData later appends to it.
    MLeftOut = SpssLeftOutReport(MLeftOutEntries);
    return 0;
}

std::int32_t EXPORT_SPSS::BeginData()
{
    const std::int32_t Count = GetVariableCount();
    // One element more than there are variables, so that numbers from 1 index directly: 5
    // variables give 6 elements, and element 0 stays unused.
    MVarHandles.assign(static_cast<std::size_t>(Count) + 1, 0.0);
    MStringLengths.assign(static_cast<std::size_t>(Count) + 1, 0);
    // The library hands out handles for a new file's variables once its dictionary is committed,
    // so this comes before the loop.
    if (const std::int32_t Code = Checked(spssCommitHeader(MFileHandle)))
        return Code;
    for (std::int32_t i = 1; i <= Count; ++i) {
        SetCurrentVariable(i);
        if (!IsVariableSelected(GetCurrentVar().MName))
            continue;
        const std::string Name = FileVariableName(i);
        if (const std::int32_t Code = Checked(spssGetVarHandle(MFileHandle, Name.c_str(), &MVarHandles[i])))
            return Code;
        TSpssVariable Variable;
        Variable.ValueType = GetCurrentVar().MValueType;
        Variable.Width = GetCurrentVar().MWidth;
        MStringLengths[i] = SpssStringLength(Variable);
        if (MStringLengths[i] > 0) {
            // The file holds a text cut to the string length; readers ignore the blanks after it.
            JovstatExportImpl::TSpssStringMissingAsRead Codes(GetCurrentVar().MMissing, GetCurrentVar().MWidth,
                                                              static_cast<std::size_t>(MStringLengths[i]),
                                                              [](char C) { return C; });
            if (Codes.Declares()) {
                // The table gets its size at the first variable that declares codes and keeps its
                // entries at later ones. If none does, it stays empty.
                MStringMissing.resize(static_cast<std::size_t>(Count) + 1);
                MStringMissing[static_cast<std::size_t>(i)].emplace(std::move(Codes));
            }
        }
    }
    return 0;
}

const JovstatExportImpl::TSpssStringMissingAsRead* EXPORT_SPSS::StringCodes(std::int32_t N) const
{
    const std::size_t At = static_cast<std::size_t>(N);
    // The size test comes first because the table may be empty: with size 0 and N = 3 the result
    // is null and no element is touched.
    return At < MStringMissing.size() && MStringMissing[At] ? &*MStringMissing[At] : nullptr;
}

void EXPORT_SPSS::NoteReadAsMissing(std::int32_t N, std::string_view Held)
{
    // The quotes make blanks at either end of the value visible in the report.
    MReadAsMissing.Note(N, "'" + std::string(Held) + "'");
}

std::int32_t EXPORT_SPSS::EndData()
{
    // After this the write methods have no handles or lengths to index, so every value must have
    // been written before.
    MVarHandles.clear();
    MStringLengths.clear();
    const std::string Report = MReadAsMissing.Report(
        "Valid values written as the text of a missing value, which readers of the file take for missing:\n",
        [this](std::int32_t N) {
            // FileVariableName reads the current variable, so it is switched for each number; the
            // current variable may differ afterwards.
            SetCurrentVariable(N);
            return FileVariableName(N);
        });
    if (!Report.empty()) {
        MLeftOut += Report;
        WriteToLog(Report);
    }
    return 0;
}

std::int32_t EXPORT_SPSS::EndCase() { return Checked(spssCommitCaseRecord(MFileHandle)); }

std::int32_t EXPORT_SPSS::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    // When SystemMissing is set, Value is ignored.
    return Checked(spssSetValueNumeric(MFileHandle, MVarHandles[static_cast<std::size_t>(Variable)],
                                       SystemMissing ? MSystemMissing : Value));
}

std::int32_t EXPORT_SPSS::WriteString(std::int32_t Variable, const char* Text, bool /*FixedLength*/)
{
    const std::size_t N = static_cast<std::size_t>(Variable);
    if (Text == nullptr)
        Text = "";
    // A text can be longer than the file's longest string only when its variable is.
    const std::size_t Length = static_cast<std::size_t>(MStringLengths[N]);
    // Taken before the cut, so the check for missing values sees the whole text. With a length of
    // 8, "ABCDEFGHIJ" is written as "ABCDEFGH" while Held keeps all ten characters.
    const std::string_view Held = Text;
    if (std::strlen(Text) > Length) {
        // spssSetValueChar takes a zero-terminated text and no length, so cutting needs a copy. It
        // is a member so that its buffer is reused from case to case.
        MCutText.assign(Text, Length);
        Text = MCutText.c_str();
    }
    if (const JovstatExportImpl::TSpssStringMissingAsRead* Codes = StringCodes(Variable))
        if (Codes->TakenForMissing(Held))
            NoteReadAsMissing(Variable, Held);
    // A text noted as read for missing is still written; the note changes nothing in the file.
    return Checked(spssSetValueChar(MFileHandle, MVarHandles[N], Text));
}

std::int32_t EXPORT_SPSS::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    // A date without a year stays as the new case starts: system-missing.
    if (!Date.HasYear())
        return 0;
    // An absent day or month counts as 1: a date with just the year 2020 becomes 1 January 2020,
    // and May 2020 becomes 1 May 2020.
    const int Day = Date.HasDay() ? Date.GetDay() : 1;
    const int Month = Date.HasMonth() ? Date.GetMonth() : 1;
    double Seconds = 0;
    if (const std::int32_t Code = Checked(spssConvertDate(Day, Month, Date.GetYear(), &Seconds)))
        return Code;
    return Checked(spssSetValueNumeric(MFileHandle, MVarHandles[static_cast<std::size_t>(Variable)], Seconds));
}

std::int32_t EXPORT_SPSS::BeginRun(std::int32_t Count) { return Checked(spssBeginCaseRun(MFileHandle, Count)); }

// Commits the whole run, as EndCase commits a single case.
std::int32_t EXPORT_SPSS::EndRun() { return Checked(spssCommitCaseRun(MFileHandle)); }

std::int32_t EXPORT_SPSS::WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                          std::int32_t Count)
{
    // A run carries no system-missing flag per value, so the dataset's own code is recognised by
    // comparison and replaced by the library's.
    const double SysMiss = Jovstat::GetSysMiss();
    MRunValues.resize(static_cast<std::size_t>(Count));
    for (std::int32_t r = 0; r < Count; ++r) {
        // Rows selects the cases: with Rows {2, 5}, Values[2] and Values[5] land in positions 0
        // and 1.
        const double Value = Values[Rows[r]];
        MRunValues[static_cast<std::size_t>(r)] = Value == SysMiss ? MSystemMissing : Value;
    }
    return Checked(spssSetValueNumericRun(MFileHandle, MVarHandles[static_cast<std::size_t>(Variable)],
                                          MRunValues.data(), Count));
}

// A text ends at its first zero byte and is cut to the file's string length, as by WriteString.
std::int32_t EXPORT_SPSS::WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth,
                                        const std::int32_t* Rows, std::int32_t Count)
{
    const std::size_t N = static_cast<std::size_t>(Variable);
    // A slot ends in a zero byte, so no text is longer than the slot.
    const std::size_t Longest = std::min(static_cast<std::size_t>(MStringLengths[N]), SlotWidth - 1);
    MRunTexts.resize(static_cast<std::size_t>(Count));
    MRunLengths.resize(static_cast<std::size_t>(Count));
    for (std::int32_t r = 0; r < Count; ++r) {
        // Slots lie end to end: with a SlotWidth of 9, row 4 starts at byte 36. The pointers refer
        // to the caller's memory, which has to last until the library call below.
        const char* Text = Slots + static_cast<std::size_t>(Rows[r]) * SlotWidth;
        MRunTexts[static_cast<std::size_t>(r)] = Text;
        // A result below Longest is the text's full length. One equal to Longest may be a cut, so
        // the check below measures the slot again: with Longest 8, a ten-letter text is written as
        // 8 characters but compared as 10.
        MRunLengths[static_cast<std::size_t>(r)] = ::strnlen(Text, Longest);
    }
    if (const JovstatExportImpl::TSpssStringMissingAsRead* Codes = StringCodes(Variable))
        for (std::size_t r = 0; r < static_cast<std::size_t>(Count); ++r) {
            // The text as the slot holds it, of which the file may keep less.
            const std::string_view Held(MRunTexts[r], MRunLengths[r] < Longest ? MRunLengths[r]
                                                                              : ::strnlen(MRunTexts[r], SlotWidth - 1));
            if (Codes->TakenForMissing(Held)) [[unlikely]]
                NoteReadAsMissing(Variable, Held);
        }
    return Checked(spssSetValueCharRun(MFileHandle, MVarHandles[N], MRunTexts.data(), MRunLengths.data(), Count));
}

std::int32_t EXPORT_SPSS::WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                                       std::int32_t Count)
{
    const std::size_t N = static_cast<std::size_t>(Variable);
    // The width is read from the current variable, so the right one must be selected first.
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    // The case loop cuts a text to the variable's width, and the file's string length cuts it again.
    const std::int32_t Width = GetCurrentVar().MWidth;
    std::size_t Longest = static_cast<std::size_t>(MStringLengths[N]);
    // A negative width sets no limit of its own. With a string length of 40, a width of 10 gives
    // 10.
    if (Width >= 0)
        Longest = std::min(Longest, static_cast<std::size_t>(Width));
    MRunTexts.resize(static_cast<std::size_t>(Count));
    MRunLengths.resize(static_cast<std::size_t>(Count));
    for (std::int32_t r = 0; r < Count; ++r) {
        const std::string& Text = Texts[Rows[r]];
        MRunTexts[static_cast<std::size_t>(r)] = Text.data();
        // The search stays within the string's own size. With size 12, Longest 10 and a zero byte
        // at index 4, the length is 4.
        MRunLengths[static_cast<std::size_t>(r)] = ::strnlen(Text.data(), std::min(Text.size(), Longest));
    }
    if (const JovstatExportImpl::TSpssStringMissingAsRead* Codes = StringCodes(Variable))
        for (std::int32_t r = 0; r < Count; ++r)
            if (Codes->TakenForMissing(Texts[Rows[r]])) [[unlikely]]
                NoteReadAsMissing(Variable, Texts[Rows[r]]);
    return Checked(spssSetValueCharRun(MFileHandle, MVarHandles[N], MRunTexts.data(), MRunLengths.data(), Count));
}

std::int32_t EXPORT_SPSS::WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                                       std::int32_t Count)
{
    MRunValues.resize(static_cast<std::size_t>(Count));
    for (std::int32_t r = 0; r < Count; ++r) {
        const Utils::TDate& Date = Dates[Rows[r]];
        // The buffer still holds values of an earlier run, so each element is set before a date
        // without a year skips the conversion.
        double& Seconds = MRunValues[static_cast<std::size_t>(r)];
        // A date without a year is system-missing, as in a new case.
        Seconds = MSystemMissing;
        if (!Date.HasYear())
            continue;
        const int Day = Date.HasDay() ? Date.GetDay() : 1;
        const int Month = Date.HasMonth() ? Date.GetMonth() : 1;
        // A refused date ends the call before any value of this variable's run reaches the
        // library.
        if (const std::int32_t Code = Checked(spssConvertDate(Day, Month, Date.GetYear(), &Seconds)))
            return Code;
    }
    return Checked(spssSetValueNumericRun(MFileHandle, MVarHandles[static_cast<std::size_t>(Variable)],
                                          MRunValues.data(), Count));
}

std::int32_t EXPORT_SPSS::CloseOutput()
{
    // Cleared even if closing fails, so the destructor does not discard a handle already passed to
    // CloseWrite.
    MFileOpen = false;
    int systemError = 0;
    const int code = CloseWrite(MFileHandle, &systemError);
    MLibraryStatus = code;
    // Checked would look up the write error through an open handle; here CloseWrite has delivered
    // it in systemError.
    return code == SpssWriteFailed ? WriteFailureCode(systemError) : SpssResult(code);
}

} // namespace JovstatExport
