#pragma once
// The fields of a fixed-column data line: every value takes exactly its width, numbers
// right-aligned and texts left-aligned, and a value that does not fit becomes a run of '#' of
// that width, so the columns after it stay where the layout puts them.
#include <cstdint>
#include <string>
#include <vector>

#include "computing/VarMissInfo.h"

namespace JovstatExport {

// The widest number field the readers of the command files take.
constexpr std::int32_t MaxNumericFieldWidth = 40;

// A variable whose decimals were never set.
constexpr std::int32_t DecimalsNotSet = 2147483647;

// Value with Decimals digits after the point, rounded as "%f" rounds. With ImplicitDecimals the
// point is left out, the decimals following the integer digits; with 0 decimals there is no
// point to leave out and the value is written as without implied decimals. A value too wide
// for that is written whole in exponent notation ("1.0E+39") when that fits.
// With decimals not set, a value has as many decimals as it needs to read back as itself and
// the field holds (none for a whole number), else the fewer the field holds, and no implied
// decimals, which would need a fixed count; a value too wide for its integer digits is written
// in exponent notation when that fits.
std::string FixedNumericField(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals);

// The number a reader of the field reads: what FixedNumericField writes without its blanks,
// with the point its implied decimals leave out put back; empty when the field holds '#'. The
// command files write their values with it, so that they name the doubles the data file holds.
std::string FixedNumberText(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals);

// The width FixedNumericField needs to hold Value whole; 0 for a value no width holds.
std::int32_t FixedNumericLength(double Value, std::int32_t Decimals, bool ImplicitDecimals);

// The width that holds every value from Low to High without '#' (neither system-missing): with
// set decimals each whole, with decimals not set at least its integer digits, the rest of its
// decimals as far as the field holds them. At most MaxNumericFieldWidth, which holds any value
// in exponent notation, and the room beside a bound that is not finite.
std::int32_t FixedNumericRoom(double Low, double High, std::int32_t Decimals, bool ImplicitDecimals);

// The decimals a field with set decimals is written with: anything above 16 is held to 16,
// below 0 is 0.
std::int32_t FieldDecimals(std::int32_t Decimals);

// The decimals the data file leaves the point out of, which a reader has to be told: 0 unless
// ImplicitDecimals is set and the decimals are set and above 0.
std::int32_t ImpliedDecimals(std::int32_t Decimals, bool ImplicitDecimals);

// The missing values of a numeric variable as a reader of its field takes them: the command files
// name each code by the text the field writes it as, so a reader compares the numbers it reads
// from those texts.
class TFieldMissing {
public:
    TFieldMissing(const JovstatExts::VarMissInfo& Missing, std::int32_t Width, std::int32_t Decimals,
                  bool ImplicitDecimals);
    // Whether the reader takes Value, as the field writes it, for a missing code or a value of a
    // missing range; never for a value written as '#'.
    bool ReadsAsMissing(double Value) const;

private:
    std::int32_t MWidth;
    std::int32_t MDecimals;
    bool MImplicitDecimals;
    JovstatExts::VarMissInfo MRead;
};

// The number a reader reads from Value's field; false for a field of '#'.
bool FieldNumberRead(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals, double& Read);

// The valid values nearest to a numeric variable's missing codes (below and above every code and
// every end of a range), taken value by value in one pass over the cases. Rounding keeps the
// order of values, so a field that writes none of these as a missing code writes no valid value
// as one.
class TMissingNeighbours {
public:
    explicit TMissingNeighbours(const JovstatExts::VarMissInfo& Missing);
    // A value of a case; missing and infinite ones are passed over.
    void Add(double Value);
    // The values gathered that a field of Width and Decimals writes as a missing code.
    std::vector<double> ReadAsMissing(std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals) const;

private:
    JovstatExts::VarMissInfo MMissing;
    std::vector<double> MCodes;
    // Per code; NaN where no valid value lies on that side.
    std::vector<double> MBelow;
    std::vector<double> MAbove;
};

struct TFieldLayout {
    std::int32_t Width = 0;
    std::int32_t Decimals = 0;
};

// Of the layouts a field can take, in the order they are preferred, the first that writes no
// valid value as a missing code; when each writes some, the first of those that write the fewest.
// 0 for no layout.
std::size_t LayoutKeepingValuesApart(const TMissingNeighbours& Neighbours, const std::vector<TFieldLayout>& Layouts,
                                     bool ImplicitDecimals);

// Text blank-filled on the right; control characters inside it become blanks, since a line end
// inside a line-based file shifts every later line, and a tab every later column.
std::string FixedTextField(const std::string& Text, std::int32_t Width);

// A text value as FixedTextField writes it, without the padding: what a reader of the data file
// reads, and so what the command files name it by.
std::string FixedTextValue(const std::string& Text);

// The text with every carriage return and line feed written as a blank.
std::string BlankLineBreaks(std::string Text);
// The text with every control character written as a blank: besides the line ends, a column
// reader expands a tab (or a form feed) and shifts every later column.
std::string BlankControlCharacters(std::string Text);
// One character of a text as BlankControlCharacters writes it.
char BlankControlCharacter(char C);

} // namespace JovstatExport
