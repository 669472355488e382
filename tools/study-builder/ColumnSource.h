#pragma once
// The readable description of a variable's kind fields and data column, for the study
// builder: statements that follow a var, beside its label, data, blocks and fields.
//
//   type NAME|N            numeric data type: nodata compressed uint4 uint8 uint16 uint24 uint32
//                          uint40 uint48 int64 double, or the code (record offset 5); with values
//                          and no type, double
//   base N                 numeric base value (offset 6)
//   length N               fixed-string length (offset 14); with values and no length, the
//                          longest value (at least 1)
//   min V | max V          numeric: a number or "." (system missing); date: a DATE
//   missing N KIND [V]     missing value N (1 to 3): none, or numeric discrete, less-equal,
//                          greater-equal or interval with a number or "."; fixed: discrete TEXT
//   values V...            appends case values, encoded by the kind into the data block
//                          (a var has values or data, not both):
//                            numeric  numbers, "." for system missing, "inf" and "-inf"
//                                     for the infinities (type double); the unsigned types
//                                     store value - base, which must be a code below the
//                                     reserved all-ones code
//                            fixed    TEXTs, each at most length bytes, zero-padded
//                            dynamic  TEXTs; each non-empty one gets a block "var:ID:string:K"
//                                     (K counting from 0 over the var's values), "" gets 0
//                            date     DATEs
// TEXT is a bare word or a quoted text with \" \\ and \xHH escapes ("" is the empty text);
// DATE is YYYY, YYYY-MM, YYYY-MM-DD or "." for the empty date.
//
// Fields set by a var's "field" statements are written after these, so they can still damage
// anything these describe.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace FileUtils {
class TDataBuffer;
}

namespace StudyBuilder {

struct TColumnSource {
    struct TMissingSource {
        std::uint8_t Code = 0;
        std::string Value;
    };

    std::optional<std::uint8_t> DataType;
    std::optional<std::int64_t> Base;
    std::optional<std::uint8_t> Length;
    std::optional<std::string> Min;
    std::optional<std::string> Max;
    std::array<std::optional<TMissingSource>, 3> Missing;
    bool HasValues = false;
    std::vector<std::string> Values;
};

// The bare words and quoted texts of Text, escapes resolved. EStudySourceError for a quote
// that does not end or a bad escape.
std::vector<std::string> ColumnTokens(const std::string& Text);

// Reads the statement Key with its Rest into Column; false when Key is no column statement.
// EStudySourceError for a statement that does not fit its kind.
bool ParseColumnStatement(const std::string& Key, const std::string& Rest, std::uint8_t Kind, TColumnSource& Column);

// Writes the record fields the column describes.
void WriteColumnFields(const TColumnSource& Column, std::uint8_t Kind, FileUtils::TDataBuffer& Record);

// The data block of the values of a numeric, fixed-string or date column.
std::string EncodeColumn(const TColumnSource& Column, std::uint8_t Kind);

} // namespace StudyBuilder
