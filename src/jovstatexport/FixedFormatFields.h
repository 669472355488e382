#pragma once
// The fields of a fixed-column data line: every value takes exactly its width, numbers
// right-aligned and texts left-aligned, and a value that does not fit becomes a run of '#' of
// that width, so the columns after it stay where the layout puts them.
#include <cstdint>
#include <string>

namespace JovstatExport {

// The widest number field the readers of the command files take.
constexpr std::int32_t MaxNumericFieldWidth = 40;

// Value with Decimals digits after the point, rounded as "%f" rounds. With ImplicitDecimals the
// point is left out, the decimals following the integer digits; with 0 decimals there is no
// point to leave out and the value is written as without implied decimals. A value too wide
// for that is written whole in exponent notation ("1.0E+39") when that fits.
std::string FixedNumericField(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals);

// The width FixedNumericField needs to hold Value whole; 0 for a value no width holds.
std::int32_t FixedNumericLength(double Value, std::int32_t Decimals, bool ImplicitDecimals);

// The decimals a field is written with: not set (2147483647) and anything above 16 are held to
// 16, as the width pass holds them; below 0 is 0.
std::int32_t FieldDecimals(std::int32_t Decimals);

// Text blank-filled on the right; control characters inside it become blanks, since a line end
// inside a line-based file shifts every later line, and a tab every later column.
std::string FixedTextField(const std::string& Text, std::int32_t Width);

// The text with every carriage return and line feed written as a blank.
std::string BlankLineBreaks(std::string Text);
// The text with every control character written as a blank: besides the line ends, a column
// reader expands a tab (or a form feed) and shifts every later column.
std::string BlankControlCharacters(std::string Text);

} // namespace JovstatExport
