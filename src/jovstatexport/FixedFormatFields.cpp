#include "jovstatexport/FixedFormatFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/TypeConversion.h"
#include "jovstatexport/impl/ValueNotes.h"

namespace JovstatExport {

namespace {

std::string Overflow(std::int32_t Width)
{
    return std::string(static_cast<std::size_t>(std::max<std::int32_t>(Width, 0)), '#');
}

// Value with Decimals digits after the point (none and no point for 0), or the shortest text
// that reads back as the value when Decimals is negative; empty for a value that is not finite.
std::string FixedText(double Value, std::int32_t Decimals)
{
    if (!std::isfinite(Value))
        return std::string();
    // The largest double has 309 integer digits, the smallest 324 decimals.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int32_t>(Decimals, 0)) + 400);
    const auto [end, error] =
        Decimals < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value, std::chars_format::fixed)
                     : std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value, std::chars_format::fixed,
                                     Decimals);
    if (error != std::errc())
        return std::string();
    return std::string(buffer.data(), end);
}

// The shortest text that reads back as the value, in exponent notation with a point in it
// ("1.0E+39"), since a reader applies implied decimals to a number written without one.
std::string ExponentText(double Value)
{
    char buffer[40];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific);
    if (error != std::errc())
        return std::string();
    std::string text(buffer, end);
    const std::size_t e = text.find('e');
    text[e] = 'E';
    if (text.find('.') == std::string::npos)
        text.insert(e, ".0");
    return text;
}

bool Fits(const std::string& Text, std::int32_t Width)
{
    return !Text.empty() && Text.size() <= static_cast<std::size_t>(Width);
}

// A value of a variable whose decimals are not set: the shortest text that reads back as the
// value, in fixed or exponent notation, when the field holds one; else the value rounded to the
// decimals the field holds, trailing zeros left out. Empty when not even its integer digits fit.
std::string NeededDecimalsText(double Value, std::int32_t Width)
{
    if (std::string text = FixedText(Value, -1); Fits(text, Width))
        return text;
    if (std::string text = ExponentText(Value); Fits(text, Width))
        return text;
    const std::int32_t integerLength = static_cast<std::int32_t>(FixedText(std::trunc(Value), 0).size());
    // Rounding up may take one more integer digit (9.96 to 10.0).
    for (std::int32_t decimals = Width - integerLength - 1; decimals > 0; --decimals) {
        std::string text = FixedText(Value, decimals);
        if (!Fits(text, Width))
            continue;
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    std::string whole = FixedText(Value, 0);
    return Fits(whole, Width) ? whole : std::string();
}

// The number as a field of Width holds it, its point kept; PointImplied when the field leaves
// the point out. False when the field cannot hold it.
bool FieldNumber(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals, std::string& Text,
                 bool& PointImplied)
{
    PointImplied = false;
    if (Width <= 0 || !std::isfinite(Value))
        return false;
    // "-0.00" would take a column more than the width measured for 0, and reads back as 0.
    if (Value == 0)
        Value = 0;
    if (Decimals == DecimalsNotSet) {
        Text = NeededDecimalsText(Value, Width);
        return !Text.empty();
    }
    Decimals = FieldDecimals(Decimals);
    PointImplied = ImpliedDecimals(Decimals, ImplicitDecimals) > 0;
    Text = FixedText(Value, Decimals);
    // Even 0 needs "0." and the decimals (or "0" and the decimals when they are implied), so a
    // field no wider than its decimals never holds a value with them.
    const std::size_t length = Text.size() - (PointImplied ? 1 : 0);
    if (Decimals < Width && !Text.empty() && length <= static_cast<std::size_t>(Width))
        return true;
    Text = ExponentText(Value);
    PointImplied = false;
    return Fits(Text, Width);
}

} // namespace

std::string FixedNumericField(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals)
{
    if (Width <= 0)
        return std::string();
    std::string text;
    bool pointImplied = false;
    if (!FieldNumber(Value, Width, Decimals, ImplicitDecimals, text, pointImplied))
        return Overflow(Width);
    if (pointImplied)
        text.erase(text.rfind('.'), 1);
    return std::string(static_cast<std::size_t>(Width) - text.size(), ' ') + text;
}

std::string FixedNumberText(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals)
{
    std::string text;
    bool pointImplied = false;
    return FieldNumber(Value, Width, Decimals, ImplicitDecimals, text, pointImplied) ? text : std::string();
}

std::int32_t FixedNumericLength(double Value, std::int32_t Decimals, bool ImplicitDecimals)
{
    if (!std::isfinite(Value))
        return 0;
    if (Decimals == DecimalsNotSet)
        return static_cast<std::int32_t>(std::min(FixedText(Value, -1).size(), ExponentText(Value).size()));
    Decimals = FieldDecimals(Decimals);
    const std::string text = FixedText(Value, Decimals);
    return static_cast<std::int32_t>(text.size()) - (ImpliedDecimals(Decimals, ImplicitDecimals) > 0 ? 1 : 0);
}

std::int32_t FixedNumericRoom(double Low, double High, std::int32_t Decimals, bool ImplicitDecimals)
{
    std::int32_t room = 0;
    for (const double bound : {Low, High}) {
        // An infinite bound hides the widest finite value.
        if (!std::isfinite(bound))
            return MaxNumericFieldWidth;
        // Between the bounds no value takes more columns than the wider bound: the integer
        // digits, and with set decimals the whole text, grow with the distance from 0.
        const std::int32_t length = Decimals == DecimalsNotSet
                                        ? static_cast<std::int32_t>(FixedText(bound == 0 ? 0.0 : bound, 0).size())
                                        : FixedNumericLength(bound == 0 ? 0.0 : bound, Decimals, ImplicitDecimals);
        room = std::max(room, length);
    }
    return std::min(room, MaxNumericFieldWidth);
}

bool FieldNumberRead(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals, double& Read)
{
    const std::string text = FixedNumberText(Value, Width, Decimals, ImplicitDecimals);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), Read);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

TFieldMissing::TFieldMissing(const JovstatExts::VarMissInfo& Missing, std::int32_t Width, std::int32_t Decimals,
                             bool ImplicitDecimals)
    : MWidth(Width), MDecimals(Decimals), MImplicitDecimals(ImplicitDecimals)
{
    for (std::size_t m = 0; m < Missing.NumericCount(); ++m) {
        JovstatExts::VarMissInfo::TNumericEntry entry = Missing.GetNumericMissing(static_cast<unsigned>(m));
        // A code the field cannot hold is named in 15 digits.
        if (double read = 0; FieldNumberRead(entry.Value, Width, Decimals, ImplicitDecimals, read)) {
            entry.Value = read;
        } else {
            const std::string text = TypeConversion::DoubleToExportString(entry.Value);
            if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
                error == std::errc() && end == text.data() + text.size())
                entry.Value = read;
        }
        MRead.AddNumericMissing(entry);
    }
}

bool TFieldMissing::ReadsAsMissing(double Value) const
{
    double read = 0;
    return FieldNumberRead(Value, MWidth, MDecimals, MImplicitDecimals, read) && MRead.IsUserMissing(read);
}

TMissingNeighbours::TMissingNeighbours(const JovstatExts::VarMissInfo& Missing) : MMissing(Missing)
{
    for (std::size_t m = 0; m < Missing.NumericCount(); ++m)
        MCodes.push_back(Missing.GetNumericMissing(static_cast<unsigned>(m)).Value);
    MBelow.assign(MCodes.size(), std::numeric_limits<double>::quiet_NaN());
    MAbove = MBelow;
}

void TMissingNeighbours::Add(double Value)
{
    if (MCodes.empty() || !std::isfinite(Value) || MMissing.IsMissing(Value))
        return;
    for (std::size_t m = 0; m < MCodes.size(); ++m) {
        // NaN compares false either way, so the first value on a side is taken.
        if (Value < MCodes[m] && !(Value <= MBelow[m]))
            MBelow[m] = Value;
        else if (Value > MCodes[m] && !(Value >= MAbove[m]))
            MAbove[m] = Value;
    }
}

std::vector<double> TMissingNeighbours::ReadAsMissing(std::int32_t Width, std::int32_t Decimals,
                                                      bool ImplicitDecimals) const
{
    std::vector<double> values;
    if (MCodes.empty())
        return values;
    const TFieldMissing field(MMissing, Width, Decimals, ImplicitDecimals);
    for (const std::vector<double>* side : {&MBelow, &MAbove})
        for (const double value : *side)
            if (!std::isnan(value) && std::find(values.begin(), values.end(), value) == values.end() &&
                field.ReadsAsMissing(value))
                values.push_back(value);
    std::sort(values.begin(), values.end());
    return values;
}

std::size_t LayoutKeepingValuesApart(const TMissingNeighbours& Neighbours, const std::vector<TFieldLayout>& Layouts,
                                     bool ImplicitDecimals)
{
    std::size_t best = 0;
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (std::size_t l = 0; l < Layouts.size(); ++l) {
        const std::size_t count =
            Neighbours.ReadAsMissing(Layouts[l].Width, Layouts[l].Decimals, ImplicitDecimals).size();
        if (count == 0)
            return l;
        if (count < fewest) {
            fewest = count;
            best = l;
        }
    }
    return best;
}

std::int32_t FieldDecimals(std::int32_t Decimals) { return std::clamp<std::int32_t>(Decimals, 0, 16); }

std::int32_t ImpliedDecimals(std::int32_t Decimals, bool ImplicitDecimals)
{
    return ImplicitDecimals && Decimals != DecimalsNotSet ? FieldDecimals(Decimals) : 0;
}

std::string FixedTextField(const std::string& Text, std::int32_t Width)
{
    if (Width <= 0)
        return std::string();
    if (Text.size() > static_cast<std::size_t>(Width))
        return Overflow(Width);
    return FixedTextValue(Text) + std::string(static_cast<std::size_t>(Width) - Text.size(), ' ');
}

std::string FixedTextValue(const std::string& Text)
{
    // Most texts hold no control character: those are found eight bytes at a time.
    return JovstatExportImpl::HoldsControlCharacter(Text) ? BlankControlCharacters(Text) : Text;
}

char BlankControlCharacter(char C)
{
    const auto byte = static_cast<unsigned char>(C);
    return byte < 0x20 || byte == 0x7F ? ' ' : C;
}

std::string BlankControlCharacters(std::string Text)
{
    for (char& c : Text)
        c = BlankControlCharacter(c);
    return Text;
}

std::string BlankLineBreaks(std::string Text)
{
    std::replace(Text.begin(), Text.end(), '\r', ' ');
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    return Text;
}

} // namespace JovstatExport
