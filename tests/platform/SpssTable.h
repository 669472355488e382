/*
 * Writes one SPSS data file whose contents are fixed in advance, so that a reader's output can be
 * compared with the same rows. WriteSpssTable opens the file, describes the variables, commits the
 * header, fetches the variable handles and then commits one record per element of SpssTableCases,
 * with HugeText building the long string. Results run through a single code that keeps the first
 * failure, and the file is closed normally only if nothing failed; otherwise it is discarded.
 */
#pragma once
// One table written through the spssio calls, with the values the outside readers must give back:
// bytecode edges, HIGHEST, dates, strings of 0 to 32767 bytes, Windows-1252 text, labels and missing
// values of every kind the writer passes.
#include <cfloat>
#include <string>
#include <vector>

#include "platform/SpssIO.h"

namespace Testing {

// Rows are brace-initialised in this member order, so reordering the fields silently shifts values
// between columns.
struct TSpssTableCase {
    double Number;        // Num
    int Day, Month, Year; // Born; Year 0: not set
    std::string Code;     // Code (A8)
    std::string Nine;     // Nine (A9)
    std::size_t HugeLength; // Huge (A32767): that many bytes of a repeating pattern
};

// Whole patterns are appended and the surplus is cut: for 255, eight rounds of 36 bytes give 288,
// then resize trims to 255 and the last byte becomes Z. Length 0 gives an empty string.
inline std::string HugeText(std::size_t Length)
{
    static const std::string Pattern = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string Text;
    while (Text.size() < Length)
        Text += Pattern;
    Text.resize(Length);
    if (Length > 0)
        Text.back() = 'Z'; // the last byte shows that nothing was cut
    return Text;
}

inline const std::vector<TSpssTableCase>& SpssTableCases()
{
    // Bytecode holds whole numbers from -99 to 151 in one byte as value plus 100, so the first two
    // rows hit its ends (1 and 251), while 152 and 0.5 need the full eight bytes.
    static const std::vector<TSpssTableCase> Cases = {
        {-99, 15, 10, 1582, "ABCDEFGH", "ABCDEFGHI", 0},
        {151, 29, 2, 1600, "", "", 1},
        {152, 31, 12, 9999, "A", "x", 8},
        {0.5, 1, 1, 1970, "\xE6\xF8\xE5 \x80", "UNKNOWN", 255},
        {-0.0, 0, 0, 0, "NA", "nine", 256},
        {-DBL_MAX, 5, 6, 2024, "B", "", 300},
        {DBL_MAX, 0, 0, 0, "  lead", "\xC6\xD8\xC5", 32767},
    };
    return Cases;
}

// Writes the table with bytecode compression or without; the first failing call's code.
inline int WriteSpssTable(const std::string& FileName, int Compression)
{
    using namespace platform::spssio;
    int Handle = 0;
    int Code = spssOpenWrite(FileName.c_str(), &Handle);
    // Returns directly, as there is no open file to discard yet.
    if (Code != SpssOk)
        return Code;
    // The argument is evaluated before Check runs, so later calls are still made after a failure;
    // only their results are dropped.
    auto Check = [&Code](int Result) {
        if (Code == SpssOk)
            Code = Result;
    };
    double Lowest, Highest;
    spssLowHighVal(&Lowest, &Highest);
    Check(spssSetIdString(Handle, "Jovstat generated file"));
    Check(spssSetCompression(Handle, Compression));

    Check(spssSetVarName(Handle, "Num", 0));
    Check(spssSetVarLabel(Handle, "Num", "Numbers \xE6\xF8\xE5"));
    Check(spssSetVarPrintFormat(Handle, "Num", SpssFormatF, 3, 12));
    Check(spssSetVarWriteFormat(Handle, "Num", SpssFormatF, 3, 12));
    // -3 means a range plus one single value: 1000 to HIGHEST, and -5. The DBL_MAX row falls
    // inside it, 152 does not.
    Check(spssSetVarNMissingValues(Handle, "Num", -3, 1000, Highest, -5));
    Check(spssSetVarMeasureLevel(Handle, "Num", SpssMeasureScale));
    Check(spssSetVarNValueLabel(Handle, "Num", -99, "lowest small"));
    Check(spssSetVarNValueLabel(Handle, "Num", 0.5, std::string(130, 'L').c_str()));

    Check(spssSetVarName(Handle, "Born", 0));
    Check(spssSetVarLabel(Handle, "Born", ""));
    Check(spssSetVarPrintFormat(Handle, "Born", SpssFormatEDate, 0, 11));
    Check(spssSetVarWriteFormat(Handle, "Born", SpssFormatEDate, 0, 11));
    // -2 means a range only. Dates count seconds from 14 October 1582, so the first row's 15
    // October is exactly 86400 and sits on the inclusive upper end.
    Check(spssSetVarNMissingValues(Handle, "Born", -2, Lowest, 86400.0, 0));
    Check(spssSetVarMeasureLevel(Handle, "Born", SpssMeasureUnknown));

    Check(spssSetVarName(Handle, "Code", 8));
    Check(spssSetVarLabel(Handle, "Code", "Eight bytes"));
    Check(spssSetVarCMissingValues(Handle, "Code", 2, "NA", "  lead", nullptr));
    Check(spssSetVarMeasureLevel(Handle, "Code", SpssMeasureNominal));
    Check(spssSetVarCValueLabel(Handle, "Code", "ABCDEFGH", "all eight"));
    Check(spssSetVarCValueLabel(Handle, "Code", "\xE6\xF8\xE5 \x80", "Norwegian \xE6\xF8\xE5"));

    Check(spssSetVarName(Handle, "Nine", 9));
    Check(spssSetVarCMissingValues(Handle, "Nine", 1, "UNKNOWN", nullptr, nullptr));
    Check(spssSetVarMeasureLevel(Handle, "Nine", SpssMeasureOrdinal));
    Check(spssSetVarCValueLabel(Handle, "Nine", "ABCDEFGHI", "all nine"));
    Check(spssSetVarCValueLabel(Handle, "Nine", "nine", "the word"));

    Check(spssSetVarName(Handle, "Huge", 32767));
    Check(spssSetVarLabel(Handle, "Huge", std::string(300, 'h').c_str()));
    Check(spssSetVarCValueLabel(Handle, "Huge", "abc", "three letters"));

    // These two names agree in their first eight characters, so a reader that shortens names must
    // still tell them apart.
    Check(spssSetVarName(Handle, "LongName1", 0));
    Check(spssSetVarName(Handle, "LongName2", 0));
    Check(spssSetVarName(Handle, "abcdefg.x", 0));
    Check(spssSetVarName(Handle, "@by", 0));
    if (Code != SpssOk) {
        DiscardWrite(Handle);
        return Code;
    }
    // Variable handles can be fetched only once the header is committed, and the variables can't
    // be changed after that.
    Check(spssCommitHeader(Handle));
    double Num = 0, Born = 0, CodeVar = 0, Nine = 0, Huge = 0, By = 0;
    Check(spssGetVarHandle(Handle, "Num", &Num));
    Check(spssGetVarHandle(Handle, "Born", &Born));
    Check(spssGetVarHandle(Handle, "Code", &CodeVar));
    Check(spssGetVarHandle(Handle, "Nine", &Nine));
    Check(spssGetVarHandle(Handle, "Huge", &Huge));
    // Declared as @by above; the lookup has to ignore case.
    Check(spssGetVarHandle(Handle, "@BY", &By));
    int Row = 0;
    for (const TSpssTableCase& Case : SpssTableCases()) {
        Check(spssSetValueNumeric(Handle, Num, Case.Number));
        // Born is left unset here, and committing the record turns an unset number into
        // system-missing.
        if (Case.Year != 0) {
            double Date = 0;
            Check(spssConvertDate(Case.Day, Case.Month, Case.Year, &Date));
            Check(spssSetValueNumeric(Handle, Born, Date));
        }
        Check(spssSetValueChar(Handle, CodeVar, Case.Code.c_str()));
        Check(spssSetValueChar(Handle, Nine, Case.Nine.c_str()));
        Check(spssSetValueChar(Handle, Huge, HugeText(Case.HugeLength).c_str()));
        Check(spssSetValueNumeric(Handle, By, ++Row));
        Check(spssCommitCaseRecord(Handle));
    }
    if (Code != SpssOk) {
        DiscardWrite(Handle);
        return Code;
    }
    return spssCloseWrite(Handle);
}

} // namespace Testing
