/*
 * Turns the textual description of one variable's column into the bytes stored for it.
 * ParseColumnStatement takes one statement per call, splits it with ColumnTokens and gathers the
 * result in a TColumnSource; when all statements are in, WriteColumnFields fills the variable's
 * record and EncodeColumn packs the values. Values, limits and missing values are kept as text
 * until those two run, so a malformed number is refused there and not at its statement. Both get
 * type and length from TypeOf and LengthOf, which keeps the record in step with the packed bytes.
 */
#include "study-builder/ColumnSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

#include "dump-text/DumpText.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "study-builder/StudySource.h"

namespace StudyBuilder {

using namespace PalvoroImpl::VariableFormat;

namespace {

// The kinds callers pass as Kind. Columns are encoded for Numeric, Fixed and Date; EncodeColumn
// refuses any other.
constexpr std::uint8_t Numeric = 0;
constexpr std::uint8_t Fixed = 1;
constexpr std::uint8_t Dynamic = 2;
constexpr std::uint8_t Date = 3;
// Data type codes. Each equals the position of its name in TypeNames, which is how
// ParseColumnStatement finds the code, so the two must change together.
constexpr std::uint8_t UInt4 = 2;
constexpr std::uint8_t Int64 = 9;
constexpr std::uint8_t Double = 10;

[[noreturn]] void Refuse(const std::string& Message)
{
    // A quoted text can hold a NUL through \x00, and a message read as a C string would end there;
    // ShowNul is applied to the whole message for that reason.
    throw EStudySourceError(PALVORO_EXCEPTION_INFO(DumpText::ShowNul(Message), "StudyBuilder::Column"));
}

const char* const TypeNames[] = {"nodata", "compressed", "uint4",  "uint8", "uint16", "uint24",
                                 "uint32", "uint40",     "uint48", "int64", "double"};
// Bytes per case of the types 3 to 8.
constexpr int UnsignedWidth[] = {0, 0, 0, 1, 2, 3, 4, 5, 6};

std::int64_t Integer(const std::string& Text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" ends early and is
    // refused by the comparison with the end. A value beyond 64 bits sets the error, and a leading
    // plus sign or blank is refused as well.
    if (error != std::errc() || end != Text.data() + Text.size() || Text.empty())
        Refuse("'" + Text + "' is not an integer");
    return value;
}

// A number, or the system-missing value for ".".
double Number(const std::string& Text)
{
    // The largest double is the mark for a missing value throughout this code; NumericColumn
    // recognises it by comparing with the same constant.
    if (Text == ".")
        return std::numeric_limits<double>::max();
    // Infinities are handled by hand because stream extraction does not read these words.
    if (Text == "inf" || Text == "-inf")
        return Text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    std::istringstream in(Text);
    // Keeps the point as decimal sign even when the global locale uses a comma.
    in.imbue(std::locale::classic());
    double value = 0;
    char rest = 0;
    // If one more character can be read after the number, the text has a tail, as in "1.5x", and
    // is refused.
    if (!(in >> value) || in.get(rest))
        Refuse("'" + Text + "' is not a number");
    return value;
}

// A date record: day, month, year.
std::string DateRecord(const std::string& Text)
{
    // These defaults mark a part as missing, so "." gives FF FF FF FF. The text runs year, month,
    // day while the record is stored the other way round: "2024-03-15" becomes 0F 03 E8 07, and
    // "2024-03" keeps the day at 255 and becomes FF 03 E8 07.
    std::int64_t parts[3] = {65535, 255, 255};
    if (Text != ".") {
        std::size_t start = 0;
        for (int k = 0; k < 3 && start <= Text.size(); ++k) {
            const std::size_t dash = Text.find('-', start);
            // An empty part, as in "2024-" or before a leading dash, is refused by Integer.
            parts[k] = Integer(Text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
            if (parts[k] < 0 || parts[k] > 65535)
                Refuse("'" + Text + "' is no date");
            if (dash == std::string::npos)
                break;
            // A dash after the third part would start a fourth.
            if (k == 2)
                Refuse("'" + Text + "' is no date");
            start = dash + 1;
        }
    }
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(parts[2] & 0xFF);
    bytes[1] = static_cast<char>(parts[1] & 0xFF);
    bytes[2] = static_cast<char>(parts[0] & 0xFF);
    bytes[3] = static_cast<char>((parts[0] >> 8) & 0xFF);
    return bytes;
}

// Lowest byte first: 258 in width 2 gives 02 01. Bits above Width bytes are dropped, so callers
// check the range before.
std::string LE(std::uint64_t Value, int Width)
{
    std::string bytes;
    for (int k = 0; k < Width; ++k)
        bytes += static_cast<char>((Value >> (8 * k)) & 0xFF);
    return bytes;
}

// Without a stated type the values are stored as doubles, which also hold fractions and need no
// base.
std::uint8_t TypeOf(const TColumnSource& Column)
{
    return Column.DataType.value_or(Double);
}

// A stated length wins; otherwise the longest value decides, with 1 as the least, so a column of
// empty texts still has one byte per case. The limit of 255 comes from the length being stored in
// a single byte.
std::uint8_t LengthOf(const TColumnSource& Column)
{
    if (Column.Length)
        return *Column.Length;
    std::size_t longest = 1;
    for (const std::string& value : Column.Values)
        longest = std::max(longest, value.size());
    if (longest > 255)
        Refuse("a fixed-string value has at most 255 bytes");
    return static_cast<std::uint8_t>(longest);
}

std::string NumericColumn(const TColumnSource& Column)
{
    const std::uint8_t type = TypeOf(Column);
    const std::int64_t base = Column.Base.value_or(0);
    std::string bytes;
    std::vector<std::uint8_t> nibbles;
    for (const std::string& text : Column.Values) {
        const double value = Number(text);
        const bool missing = value == std::numeric_limits<double>::max();
        if (type == Double) {
            std::uint64_t bits;
            // Copies the bit pattern; reading the double through an integer pointer would break
            // the aliasing rules.
            std::memcpy(&bits, &value, sizeof bits);
            bytes += LE(bits, 8);
            continue;
        }
        // Stands inside the loop, so a type without values of its own, such as nodata, is refused
        // only when values are given. It also keeps the index into UnsignedWidth below within the
        // table.
        if (type < UInt4 || type > Double)
            Refuse("values need a numeric type from uint4 to double");
        // The bound lies just under 2^63, about 9.223e18, so the conversion to a 64-bit integer
        // stays defined. Infinities fail it too.
        if (!missing && (value != std::floor(value) || std::fabs(value) > 9.2e18))
            Refuse("'" + text + "' is no integer value for an integer type");
        if (type == Int64) {
            // Missing becomes the largest int64. The base is not subtracted for this type.
            const std::int64_t stored = missing ? std::numeric_limits<std::int64_t>::max() : std::int64_t(value);
            bytes += LE(static_cast<std::uint64_t>(stored), 8);
            continue;
        }
        // The highest code of each unsigned type means missing. For uint8 that is 255, which
        // leaves 0 to 254: with base 100 the value 103 is stored as 3, 354 as 254, and 355 is
        // refused.
        const std::uint64_t reserved = type == UInt4 ? 15 : (std::uint64_t(1) << (8 * UnsignedWidth[type])) - 1;
        std::uint64_t code = reserved;
        if (!missing) {
            const double offset = value - static_cast<double>(base);
            if (offset < 0 || offset >= static_cast<double>(reserved))
                Refuse("'" + text + "' lies outside the codes of its type above base " + std::to_string(base));
            code = static_cast<std::uint64_t>(offset);
        }
        // Two uint4 cases share a byte, so their codes are gathered first and packed after the
        // loop.
        if (type == UInt4)
            nibbles.push_back(static_cast<std::uint8_t>(code));
        else
            bytes += LE(code, UnsignedWidth[type]);
    }
    for (std::size_t i = 0; i < nibbles.size(); i += 2) {
        // Even cases in the high nibble; an odd count leaves the last low nibble 0.
        const std::uint8_t low = i + 1 < nibbles.size() ? nibbles[i + 1] : 0;
        // The codes 1, 2, 15 become 12 F0. The bytes alone do not tell the filling 0 from a real
        // code 0, so a reader needs the number of cases.
        bytes += static_cast<char>((nibbles[i] << 4) | low);
    }
    return bytes;
}

} // namespace

// Splits at blanks and tabs. A quote opens a quoted token only at the token's start; inside a
// plain word it is an ordinary character. Quotes allow blanks, escapes and the empty token, while
// a line of blanks alone gives no token at all.
std::vector<std::string> ColumnTokens(const std::string& Text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t'))
            ++i;
        if (i >= Text.size())
            return tokens;
        std::string token;
        if (Text[i] != '"') {
            while (i < Text.size() && Text[i] != ' ' && Text[i] != '\t')
                token += Text[i++];
            tokens.push_back(token);
            continue;
        }
        ++i;
        while (true) {
            if (i >= Text.size())
                Refuse("a quoted text does not end: " + Text);
            const char c = Text[i++];
            if (c == '"')
                break;
            if (c != '\\') {
                token += c;
                continue;
            }
            if (i >= Text.size())
                Refuse("an escape ends the line: " + Text);
            const char e = Text[i++];
            if (e == '"' || e == '\\')
                token += e;
            else if (e == 'x' && i + 2 <= Text.size())
                token += ParseHex(Text.substr(i, 2)), i += 2;
            else
                Refuse(std::string("unknown escape \\") + e);
        }
        tokens.push_back(token);
    }
}

// Returns false for a key that is none of its own and leaves Column unchanged, so the caller can
// tell it from a fault, which throws. Rest is split first, so an unclosed quote is refused even
// under a foreign key. A repeated statement replaces the earlier one, except "values", which adds
// to it.
bool ParseColumnStatement(const std::string& Key, const std::string& Rest, std::uint8_t Kind, TColumnSource& Column)
{
    const std::vector<std::string> words = ColumnTokens(Rest);
    auto one = [&]() -> const std::string& {
        if (words.size() != 1)
            Refuse("'" + Key + "' takes one value");
        return words[0];
    };
    if (Key == "type") {
        if (Kind != Numeric)
            Refuse("only a numeric variable has a data type");
        const std::string& name = one();
        const auto known = std::find(std::begin(TypeNames), std::end(TypeNames), name);
        // A type may be given by name or number: "uint16" and "4" both give 4. A number without a
        // name, such as 200, is accepted as long as it fits a byte; NumericColumn refuses it once
        // there are values.
        const std::int64_t code = known != std::end(TypeNames) ? known - std::begin(TypeNames) : Integer(name);
        if (code < 0 || code > 255)
            Refuse("a data type is a byte");
        Column.DataType = static_cast<std::uint8_t>(code);
    } else if (Key == "base") {
        Column.Base = Integer(one());
    } else if (Key == "length") {
        const std::int64_t length = Integer(one());
        if (length < 0 || length > 255)
            Refuse("a length is a byte");
        Column.Length = static_cast<std::uint8_t>(length);
    } else if (Key == "min" || Key == "max") {
        if (Kind != Numeric && Kind != Date)
            Refuse("only numeric and date variables have a minimum and maximum");
        (Key == "min" ? Column.Min : Column.Max) = one();
    } else if (Key == "missing") {
        if (Kind != Numeric && Kind != Fixed)
            Refuse("only numeric and fixed-string variables have missing values");
        if (words.size() < 2)
            Refuse("missing N KIND [VALUE]");
        const std::int64_t n = Integer(words[0]);
        if (n < 1 || n > 3)
            Refuse("missing values are numbered 1 to 3");
        static const char* const kinds[] = {"none", "discrete", "less-equal", "greater-equal", "interval"};
        const auto kind = std::find(std::begin(kinds), std::end(kinds), words[1]);
        // A fixed string can only be "none" or "discrete", positions 0 and 1; the other kinds
        // compare by order and are left to numeric variables.
        if (kind == std::end(kinds) || (Kind == Fixed && kind - std::begin(kinds) > 1))
            Refuse("unknown missing-value kind '" + words[1] + "'");
        TColumnSource::TMissingSource missing;
        missing.Code = static_cast<std::uint8_t>(kind - std::begin(kinds));
        // The count includes N and KIND: "none" may stand without a value, every other kind needs
        // exactly one.
        if (words.size() > 3 || (missing.Code != 0 && words.size() != 3))
            Refuse("missing N KIND VALUE");
        if (words.size() == 3)
            missing.Value = words[2];
        Column.Missing[static_cast<std::size_t>(n - 1)] = missing;
    } else if (Key == "values") {
        // Set even when no word follows, because WriteColumnFields writes type or length for a
        // column that has a "values" statement, empty or not.
        Column.HasValues = true;
        Column.Values.insert(Column.Values.end(), words.begin(), words.end());
    } else
        return false;
    return true;
}

// Writes into a record the caller has already set up. Type, string length and missing kinds are
// written only when the source gives cause, so otherwise the record keeps what it held.
void WriteColumnFields(const TColumnSource& Column, std::uint8_t Kind, FileUtils::TDataBuffer& Record)
{
    if (Kind == Numeric) {
        if (Column.DataType || Column.HasValues)
            Record.Write_uint8(DataTypeOffset, TypeOf(Column));
        // The 64-bit base goes out as two 32-bit halves, low half first. The unsigned form keeps a
        // negative base intact: -1 gives FFFFFFFF twice.
        const std::uint64_t base = static_cast<std::uint64_t>(Column.Base.value_or(0));
        Record.Write_uint32(BaseValueOffset, static_cast<std::int64_t>(base & 0xFFFFFFFFu));
        Record.Write_uint32(BaseValueOffset + 4, static_cast<std::int64_t>(base >> 32));
        Record.Write_float8(MinOffset, Number(Column.Min.value_or(".")));
        Record.Write_float8(MaxOffset, Number(Column.Max.value_or(".")));
        // Fills all three numeric slots with the missing mark first; the last loop then overwrites
        // the stated ones, so it has to come after this.
        for (std::int32_t i = 0; i < 3; ++i)
            Record.Write_float8(MissingValueOffset + i * MissingValueSize, std::numeric_limits<double>::max());
    }
    if (Kind == Date) {
        for (const auto& [offset, text] : {std::pair{MinOffset, Column.Min}, std::pair{MaxOffset, Column.Max}}) {
            const std::string record = DateRecord(text.value_or("."));
            for (int k = 0; k < 4; ++k)
                Record.Write_uint8(offset + k, static_cast<unsigned char>(record[static_cast<std::size_t>(k)]));
        }
    }
    if (Kind == Fixed && (Column.Length || Column.HasValues))
        Record.Write_uint8(StringLengthOffset, LengthOf(Column));
    for (std::int32_t i = 0; i < 3; ++i) {
        const auto& missing = Column.Missing[static_cast<std::size_t>(i)];
        if (!missing)
            continue;
        Record.Write_uint8(MissingTypeOffset + i, missing->Code);
        const std::int32_t field = MissingValueOffset + i * MissingValueSize;
        // For kind "none" the mark is written even if the statement carried a value, which is then
        // ignored and not parsed.
        if (Kind == Numeric)
            Record.Write_float8(field, missing->Code == 0 ? std::numeric_limits<double>::max() : Number(missing->Value));
        else {
            if (missing->Value.size() > static_cast<std::size_t>(MissingValueSize))
                Refuse("a missing text has at most 8 bytes");
            Record.WriteCStr(field, MissingValueSize, missing->Value);
        }
    }
}

// Returns the cases one after another without count or header, so no values give an empty string.
// The width of a case follows from the type or length in the record.
std::string EncodeColumn(const TColumnSource& Column, std::uint8_t Kind)
{
    if (Kind == Numeric)
        return NumericColumn(Column);
    std::string bytes;
    if (Kind == Fixed) {
        const std::size_t length = LengthOf(Column);
        for (const std::string& value : Column.Values) {
            // Can only fail for a stated length, as a derived one is that of the longest value.
            if (value.size() > length)
                Refuse("'" + value + "' is longer than the length " + std::to_string(length));
            // Padding with NUL gives each case the same width: "ab" at length 4 is stored as 61 62
            // 00 00.
            bytes += value + std::string(length - value.size(), '\0');
        }
    } else if (Kind == Date) {
        for (const std::string& value : Column.Values)
            bytes += DateRecord(value);
    } else
        Refuse("this kind has no column of its own values");
    return bytes;
}

} // namespace StudyBuilder
