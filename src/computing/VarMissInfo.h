#pragma once
// The user-defined missing values of one variable, apart from the statistics dataset model:
// numeric definitions (values, closed ranges, open-ended ranges) and discrete string values.
// The exporters' variable descriptions and the compute language's recodes both carry them.
#include <cstdint>
#include <string>
#include <vector>

namespace JovstatExts {

class VarMissInfo {
public:
    enum TKind : std::int32_t { KindNone = 0, KindValue = 1, KindRangeStart = 2, KindValueThruHigh = 3, KindLowThruValue = 4 };

    struct TNumericEntry {
        std::int32_t Kind = KindNone;
        double Value = 0.0;
    };
    struct TStringEntry {
        std::int32_t Kind = KindValue;
        std::string Value;
    };

    VarMissInfo() = default;
    VarMissInfo(const VarMissInfo& Other) = default;
    VarMissInfo& operator=(const VarMissInfo& Other);

    // A kind of 0 is no definition and is not stored. Both return 0.
    std::int32_t AddNumericMissing(const TNumericEntry& Entry);
    std::int32_t AddNumericMissing(double Value, std::int32_t Kind);
    std::int32_t AddStringMissing(const std::string& Value);

    // The string entries when there are any, else the numeric entries.
    std::size_t Count() const;
    // std::out_of_range "vector" past the end.
    const TNumericEntry& GetNumericMissing(unsigned Index) const;
    const TStringEntry& GetStringMissing(unsigned Index) const;
    std::size_t NumericCount() const { return MNumeric.size(); }
    std::size_t StringCount() const { return MStrings.size(); }

    bool IsSysMis(double Value) const;
    bool IsUserMissing(double Value) const;
    // Whether the range from Low to High (a kind-2 pair) covers Value. An end at the
    // system-missing value leaves the range open there, as the dataset reads its intervals;
    // both ends there cover nothing.
    bool RangeCovers(double Low, double High, double Value) const;
    bool IsMissing(double Value) const;
    bool IsMissing(const std::string& Value) const;
    // "1-5, 97-HI, LO-0, -1", or the string values "NA, na".
    std::string ToString() const;

private:
    std::vector<TNumericEntry> MNumeric;
    std::vector<TStringEntry> MStrings;
};

} // namespace JovstatExts
