/*
 * Writes the selected variables and cases of a dataset as an SPSS portable file, with MWriter
 * turning strings and numbers into the file's characters. WriteDictionary puts out the raw header,
 * the variable records and then the value labels, and on the way fills MStringWidths and
 * MStringMissing by variable number. The value writers look strings up in those two tables, so the
 * dictionary has to come before the data. EndData fills the last line and reports texts and values
 * that readers will see differently, and CloseOutput commits the file.
 */
#include "jovstatexport/ExportSpssPort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Date.h"
#include "core/Logfile.h"
#include "core/Unicode.h"
#include "jovstatexport/SpssReservedWords.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"

namespace JovstatExport {

namespace {

bool IsString(const VarDesc& Variable)
{
    return Variable.MValueType == VarDesc::TypeString || Variable.MValueType == VarDesc::TypeLongString;
}

// A reader takes strings of up to 255 bytes, and every string value at the variable's width:
// a shorter one is read over what the previous value left.
std::size_t PortStringWidth(const VarDesc& Variable)
{
    // A width of 0 or less becomes 1 and one above the limit is cut to it. The dictionary, the
    // labels and the data all take their width from here, so they agree.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(Variable.MWidth, 1, PORT_SKRIVER::MaxString));
}

std::string Padded(std::string_view Text, std::size_t Width)
{
    // Cuts or fills to exactly Width bytes: "ab" at width 4 becomes "ab" and two blanks, "abcdef"
    // becomes "abcd".
    std::string padded(Text.substr(0, Width));
    padded.resize(Width, ' ');
    return padded;
}

// String missing values are at most 8 bytes, as the format's readers hold them.
constexpr std::size_t MaxMissingString = 8;

// One format as the dictionary stores it: type, total width and decimals, in the order
// WriteVariable puts them out.
struct TFormat {
    std::int32_t Type;
    std::uint32_t Width;
    std::uint32_t Decimals;
};

TFormat FormatOf(const VarDesc& Variable)
{
    switch (Variable.MValueType) {
    case VarDesc::TypeNumeric: {
        // F formats are 1 to 40 wide, with at most 16 decimals and room for the point.
        const std::int32_t width = std::clamp<std::int32_t>(Variable.MWidth, 1, 40);
        // The upper bound follows the width just clamped, so width 5 with 9 decimals gives F5.4
        // and width 1 leaves no decimals. With width at least 1 the bound is never negative, as
        // clamp requires.
        const std::int32_t decimals = std::clamp<std::int32_t>(Variable.MDecimals, 0, std::min(16, width - 1));
        return {EXPORT_SPSSPORT::FormatNumeric, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(decimals)};
    }
    case VarDesc::TypeString:
    case VarDesc::TypeLongString:
        return {EXPORT_SPSSPORT::FormatString, static_cast<std::uint32_t>(PortStringWidth(Variable)), 0};
    case VarDesc::TypeDate:
        return {EXPORT_SPSSPORT::FormatDate, 11, 0};
    default:
        // A kind of variable not named above still needs a valid format, and gets F8.2.
        return {EXPORT_SPSSPORT::FormatNumeric, 8, 2};
    }
}

} // namespace

EXPORT_SPSSPORT::EXPORT_SPSSPORT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                                 const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection)
{
}

// Numbers go out as base-30 text of any size, so no storage type has to be chosen from the
// smallest and largest value.
void EXPORT_SPSSPORT::InitExport() { MComputeValueRanges = false; }

std::int32_t EXPORT_SPSSPORT::OpenOutput()
{
    // 34, 35 or 36 as the file says: a read-only target is no write access, as in every writer.
    return MWriter.Open(MOutputFileName.GetFullName());
}

void EXPORT_SPSSPORT::AdjustVariableNames()
{
    MakeValidVariableNames(SpssNameRule(8));
}

// Expects length prefixes to be switched off, since these are fixed blocks of characters that
// readers find by position. The part before the translation table is 200 bytes: 40 from the two
// loops and four strings of 40, so the padding inside the strings counts.
void EXPORT_SPSSPORT::WriteHeader()
{
    static const unsigned char ebcdic[] = {0xC1, 0xE2, 0xC3, 0xC9, 0xC9, 0x40, 0xE2, 0xD7, 0xE2, 0xE2,
                                           0x40, 0xD7, 0xD6, 0xD9, 0xE3, 0x40, 0xC6, 0xC9, 0xD3, 0xC5};
    for (const unsigned char c : ebcdic)
        MWriter.PutChar(static_cast<char>(c));
    for (int i = 0; i < 20; ++i)
        MWriter.PutChar(static_cast<char>(0x40));
    MWriter.PutString("ASCII SPSS PORT FILE                    ");
    MWriter.PutString("00000-0000-0000-0000--------------------");
    MWriter.PutString("!3#))0303300/240&),%00000000000000000000");
    MWriter.PutString("0200002'220'&)3000#000000000000000000000");
    for (const char c : PortTranslationTable())
        MWriter.PutChar(c);
    MWriter.PutString("SPSSPORT");
    MWriter.PutChar('A');
}

std::int32_t EXPORT_SPSSPORT::WriteDictionary()
{
    // With prefixes on, a length would stand before each header string and shift all that follows.
    // They must be on again before the date, as the strings of the dictionary carry their length.
    MWriter.SetLengthPrefix(false);
    WriteHeader();
    MWriter.SetLengthPrefix(true);

    const std::array<std::int32_t, 6> time = GetDatasetFileTime();
    char text[32];
    // The remainders hold each part to its number of digits, so the date is 8 characters and the
    // time 6 whatever the file time holds, and both fit the buffer.
    std::snprintf(text, sizeof text, "%04u%02u%02u", static_cast<unsigned>(time[0]) % 10000u,
                  static_cast<unsigned>(time[1]) % 100u, static_cast<unsigned>(time[2]) % 100u);
    MWriter.PutString(text);
    std::snprintf(text, sizeof text, "%02u%02u%02u", static_cast<unsigned>(time[3]) % 100u,
                  static_cast<unsigned>(time[4]) % 100u, static_cast<unsigned>(time[5]) % 100u);
    MWriter.PutString(text);
    MWriter.PutChar('1');
    MWriter.PutString("Jovstat+");
    MWriter.PutChar('3');
    MWriter.PutString("Jovstat generated portfile");
    MWriter.PutChar('4');
    // The count is a base-30 number of any size; cut to 16 bits it turned negative beyond 32767
    // variables and readers took the dictionary for something else.
    MWriter.PutInt(GetNumberOfVariables());
    MWriter.PutChar('5');
    MWriter.PutInt(MPrecision);

    // One more than the count, because variables are numbered from 1. Numeric variables and those
    // left out keep 0.
    MStringWidths.assign(static_cast<std::size_t>(GetVariableCount()) + 1, 0);
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        if (IsVariableSelected(GetCurrentVar().MName))
            WriteVariable(i);
    }
    // A second pass, because a label record refers to its variable by name and so follows all the
    // variable records.
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        if (IsVariableSelected(GetCurrentVar().MName))
            WriteValueLabels(GetCurrentVar());
    }
    // Set here from the entries WriteMissingValues collected; EndData later appends to the same
    // text, so this assignment must come first.
    MLeftOut = JovstatExportImpl::SpssLeftOutReport(MLeftOutEntries);
    return 0;
}

// Works on the current variable, which the caller has set to Number. Number itself serves as the
// index into the tables that WriteString reads.
void EXPORT_SPSSPORT::WriteVariable(std::int32_t Number)
{
    const VarDesc& variable = GetCurrentVar();
    const bool isString = IsString(variable);
    if (isString) {
        const std::size_t width = PortStringWidth(variable);
        MStringWidths[static_cast<std::size_t>(Number)] = width;
        JovstatExportImpl::TSpssStringMissingAsRead codes(variable.MMissing, static_cast<std::int32_t>(width), width,
                                                          PORT_SKRIVER::AsWritten);
        // The table gets its size with the first variable that declares such codes. In an export
        // without any it stays empty, and the size test in WriteString is all a value costs.
        if (codes.Declares()) {
            MStringMissing.resize(MStringWidths.size());
            MStringMissing[static_cast<std::size_t>(Number)].emplace(std::move(codes));
        }
    }
    MWriter.PutChar('7');
    // This number tells a reader the kind of the variable: 0 for a number, otherwise the string's
    // width in bytes.
    MWriter.PutInt(isString ? static_cast<std::int32_t>(PortStringWidth(variable)) : 0);
    MWriter.PutString(GetAdjustedName(variable.MName));
    const TFormat format = FormatOf(variable);
    // The record holds a print format and a write format, and both are the same here.
    for (int twice = 0; twice < 2; ++twice) {
        MWriter.PutInt(format.Type);
        MWriter.PutUnsigned(format.Width);
        MWriter.PutUnsigned(format.Decimals);
    }
    WriteMissingValues(variable);
    if (!variable.MLabel.empty()) {
        MWriter.PutChar('C');
        MWriter.PutString(variable.MLabel);
    }
}

void EXPORT_SPSSPORT::WriteMissingValues(const VarDesc& Variable)
{
    const JovstatExts::VarMissInfo& missing = Variable.MMissing;
    if (IsString(Variable)) {
        // Missing texts of fixed strings are stored in ANSI, like the values they match.
        const std::size_t width = PortStringWidth(Variable);
        // Each text gets its own record, at the variable's width but no longer than 8 bytes: "NA"
        // is written with 3 blanks for width 5 and with 6 for width 20.
        for (const std::string& value :
             JovstatExportImpl::SpssStringMissingValues(missing, static_cast<std::int32_t>(width))) {
            MWriter.PutChar('8');
            MWriter.PutString(Padded(value, std::min(width, MaxMissingString)));
        }
        return;
    }
    // Dates go out as numbers in the data, but no missing values are declared for them.
    if (Variable.MValueType != VarDesc::TypeNumeric)
        return;
    // The range goes before the discrete values: a reader refuses a range after a value.
    const JovstatExportImpl::TSpssMissingChoice choice = JovstatExportImpl::ChooseSpssMissing(missing);
    // A range from 90 to 99 goes out as B, 90, 99. One open below is 9 and its upper end, one open
    // above is A and its lower end.
    switch (choice.Range) {
    case JovstatExportImpl::TSpssMissingChoice::Closed:
        MWriter.PutChar('B');
        MWriter.PutDouble(choice.Low);
        MWriter.PutDouble(choice.High);
        break;
    case JovstatExportImpl::TSpssMissingChoice::LowThru:
        MWriter.PutChar('9');
        MWriter.PutDouble(choice.High);
        break;
    case JovstatExportImpl::TSpssMissingChoice::ThruHigh:
        MWriter.PutChar('A');
        MWriter.PutDouble(choice.Low);
        break;
    case JovstatExportImpl::TSpssMissingChoice::NoRange: break;
    }
    for (const double value : choice.Discrete) {
        MWriter.PutChar('8');
        MWriter.PutDouble(value);
    }
    // What the format has no room for is kept with the adjusted name, under which the reader of
    // the report finds the variable in the file.
    if (!choice.LeftOut.empty())
        MLeftOutEntries.push_back({GetAdjustedName(Variable.MName), Variable.MLabel, choice});
}

void EXPORT_SPSSPORT::WriteValueLabels(const VarDesc& Variable)
{
    const bool numeric = Variable.MValueType == VarDesc::TypeNumeric;
    // Labels are written for numeric variables and for strings declared at most 8 wide; dates and
    // longer strings get none.
    if (!numeric && !(Variable.MValueType == VarDesc::TypeString && Variable.MWidth <= 8))
        return;
    const Jovstat::TCategories& categories = Variable.MCategories;
    // The count stands before the labels in the record, so the categories that qualify are picked
    // out first.
    std::vector<std::int32_t> written;
    for (std::int32_t k = 0; k < categories.Count(); ++k) {
        const Jovstat::TCategory& category = categories.Get(k);
        // A category of a numeric variable whose value is no number has no place in the file.
        if (numeric && (!category.HasNumericValue() || !std::isfinite(category.GetNumericValue())))
            continue;
        written.push_back(k);
    }
    if (written.empty())
        return;
    MWriter.PutChar('D');
    // A label record can serve several variables; here it names one.
    MWriter.PutUnsigned(1);
    MWriter.PutString(GetAdjustedName(Variable.MName));
    MWriter.PutInt(static_cast<std::int32_t>(written.size()));
    for (const std::int32_t k : written) {
        const Jovstat::TCategory& category = categories.Get(k);
        if (numeric)
            MWriter.PutDouble(category.GetNumericValue());
        else
            MWriter.PutString(Padded(Unicode::UTF8ToAnsi(category.GetValue()), PortStringWidth(Variable)));
        MWriter.PutString(Unicode::UTF8ToAnsi(category.GetLabel()));
    }
}

std::int32_t EXPORT_SPSSPORT::BeginData()
{
    MWriter.PutChar('F');
    return 0;
}

std::int32_t EXPORT_SPSSPORT::WriteNumeric(std::int32_t, double Value, bool SystemMissing)
{
    if (SystemMissing)
        MWriter.PutSysMiss();
    else
        MWriter.PutDouble(Value);
    return 0;
}

std::int32_t EXPORT_SPSSPORT::WriteString(std::int32_t Variable, const char* Text, bool)
{
    // A number outside the table gives 0, which below means writing the text unpadded. A negative
    // number turns into a huge index and ends there too.
    const std::size_t width = static_cast<std::size_t>(Variable) < MStringWidths.size()
                                  ? MStringWidths[static_cast<std::size_t>(Variable)]
                                  : 0;
    // Fixed strings come as the dataset stores them, in ANSI, like every other text handed here.
    std::string_view text = Text != nullptr ? std::string_view(Text) : std::string_view();
    // The text is compared before it is cut to the width, and the table holds an entry just for
    // strings with declared missing codes.
    if (const std::size_t at = static_cast<std::size_t>(Variable); at < MStringMissing.size() && MStringMissing[at])
        [[unlikely]] CheckStringMissing(*MStringMissing[at], Variable, text);
    // Looks at the part that goes into the file, so a control character beyond the cut is not
    // reported.
    if (JovstatExportImpl::HoldsControlCharacter(text.substr(0, width == 0 ? PORT_SKRIVER::MaxString : width)))
        [[unlikely]] MControlCharacters.Note(Variable);
    if (width == 0) {
        MWriter.PutString(text);
    } else if (text.size() >= width) {
        MWriter.PutString(text.substr(0, width));
    } else {
        // Padded in the room of the last value, without a call to the string's general copy.
        MPadded.resize(width);
        // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
        if (!text.empty())
            std::memcpy(MPadded.data(), text.data(), text.size());
        std::memset(MPadded.data() + text.size(), ' ', width - text.size());
        MWriter.PutString(MPadded);
    }
    return 0;
}

void EXPORT_SPSSPORT::CheckStringMissing(const JovstatExportImpl::TSpssStringMissingAsRead& Codes, std::int32_t Variable,
                                         std::string_view Text)
{
    if (Codes.TakenForMissing(Text)) [[unlikely]]
        MReadAsMissing.Note(Variable, "'" + std::string(Text) + "'");
}

std::int32_t EXPORT_SPSSPORT::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    // Dates are stored as a number of seconds. One without a year has no such number and becomes
    // system missing.
    if (Date.HasYear())
        return WriteNumeric(Variable, TypeConversion::DateToSeconds(Date), false);
    return WriteNumeric(Variable, 0, true);
}

std::int32_t EXPORT_SPSSPORT::EndData()
{
    // A full last line still gets one Z, so at least one goes out in either case and marks the end
    // of the data. The loop then fills the line up to its 80 characters.
    if (MWriter.GetColumn() > PORT_SKRIVER::LineLength)
        MWriter.PutChar('Z');
    while (MWriter.GetColumn() <= PORT_SKRIVER::LineLength)
        MWriter.PutChar('Z');
    TellChangedTexts(MControlCharacters, ControlCharactersHeading);
    const std::string report = MReadAsMissing.Report(
        "Valid values written as the text of a missing value, which readers of the file take for missing:\n",
        [this](std::int32_t Number) {
            // The report passes variable numbers, so the lookup moves the current variable;
            // nothing after it in this method relies on the earlier one.
            SetCurrentVariable(Number);
            return GetAdjustedName(GetCurrentVar().MName);
        });
    // The text goes both to the log and after the left-out missing values that WriteDictionary
    // stored.
    if (!report.empty()) {
        MLeftOut += report;
        WriteToLog(report);
    }
    return 0;
}

std::int32_t EXPORT_SPSSPORT::CloseOutput() { return MWriter.Commit(); }

} // namespace JovstatExport
