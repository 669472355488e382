/*
 * Keeps a variable's missing-value definitions in two lists, one numeric and one for strings, and
 * tests data values against them. A numeric range occupies two consecutive entries, so the order
 * of the add calls matters: the upper end must directly follow its KindRangeStart entry.
 * IsUserMissing and ToString walk the numeric list in step with each other and both consume such a
 * pair as one definition. Strings take precedence in Count and ToString, while the numeric tests
 * read the numeric list regardless.
 */
#include "computing/VarMissInfo.h"

#include <stdexcept>

#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"

namespace JovstatExts {

VarMissInfo& VarMissInfo::operator=(const VarMissInfo& Other)
{
    if (this != &Other) {
        MNumeric = Other.MNumeric;
        MStrings = Other.MStrings;
    }
    return *this;
}

std::int32_t VarMissInfo::AddNumericMissing(const TNumericEntry& Entry)
{
    // The upper end of a range needs a nonzero kind as well; with KindNone it is not stored, and
    // the next entry added becomes the end of that range.
    if (Entry.Kind != KindNone)
        MNumeric.push_back(Entry);
    return 0;
}

std::int32_t VarMissInfo::AddNumericMissing(double Value, std::int32_t Kind)
{
    return AddNumericMissing(TNumericEntry{Kind, Value});
}

std::int32_t VarMissInfo::AddStringMissing(const std::string& Value)
{
    MStrings.push_back(TStringEntry{KindValue, Value});
    return 0;
}

std::size_t VarMissInfo::Count() const { return MStrings.empty() ? MNumeric.size() : MStrings.size(); }

const VarMissInfo::TNumericEntry& VarMissInfo::GetNumericMissing(unsigned Index) const
{
    // Index is unsigned, so a negative argument arrives as a huge number and ends in the exception
    // too.
    if (Index >= MNumeric.size())
        throw std::out_of_range("vector");
    return MNumeric[Index];
}

const VarMissInfo::TStringEntry& VarMissInfo::GetStringMissing(unsigned Index) const
{
    if (Index >= MStrings.size())
        throw std::out_of_range("vector");
    return MStrings[Index];
}

bool VarMissInfo::IsSysMis(double Value) const { return Jovstat::IsSysMiss(Value); }

bool VarMissInfo::RangeCovers(double Low, double High, double Value) const
{
    const bool openLow = IsSysMis(Low), openHigh = IsSysMis(High);
    // Two open ends are ruled out first, since otherwise such a pair would cover every number.
    // With Low 1 and High system-missing, 7 is covered because only the lower bound is compared.
    return !(openLow && openHigh) && (openLow || Value >= Low) && (openHigh || Value <= High);
}

bool VarMissInfo::IsUserMissing(double Value) const
{
    for (std::size_t i = 0; i < MNumeric.size(); ++i) {
        const TNumericEntry& entry = MNumeric[i];
        switch (entry.Kind) {
        case KindValue:
            if (Value == entry.Value)
                return true;
            break;
        case KindRangeStart:
            // The next entry is the range's upper end; a start without one covers nothing.
            if (i + 1 < MNumeric.size()) {
                if (RangeCovers(entry.Value, MNumeric[i + 1].Value, Value))
                    return true;
                // Skips the upper end so that it is not read as a definition of its own. With a
                // start at 1 followed by the values 5 and 9, testing 8 fails the range 1 to 5 and
                // goes straight on to 9.
                ++i;
            }
            break;
        case KindValueThruHigh:
            if (Value >= entry.Value)
                return true;
            break;
        case KindLowThruValue:
            if (Value <= entry.Value)
                return true;
            break;
        default: break;
        }
    }
    return false;
}

bool VarMissInfo::IsMissing(double Value) const { return IsSysMis(Value) || IsUserMissing(Value); }

bool VarMissInfo::IsMissing(const std::string& Value) const
{
    if (Count() == 0)
        return false;
    // Strings match byte for byte, so "NA" does not cover "na", and trailing blanks count.
    for (const TStringEntry& entry : MStrings)
        if (entry.Kind == KindValue && entry.Value == Value)
            return true;
    return false;
}

std::string VarMissInfo::ToString() const
{
    std::string text;
    const auto append = [&text](const std::string& Piece) { text += (text.empty() ? "" : ", ") + Piece; };
    if (!MStrings.empty()) {
        for (const TStringEntry& entry : MStrings)
            append(entry.Value);
        return text;
    }
    // The report beside an export names each value by a text that reads back as that value.
    using TypeConversion::DoubleToExactString;
    for (std::size_t i = 0; i < MNumeric.size(); ++i) {
        const TNumericEntry& entry = MNumeric[i];
        switch (entry.Kind) {
        case KindValue: append(DoubleToExactString(entry.Value)); break;
        case KindRangeStart:
            if (i + 1 < MNumeric.size()) {
                // An end at the system-missing value leaves the range open there (RangeCovers);
                // with both ends there it covers nothing.
                const double high = MNumeric[++i].Value;
                // The upper end was already consumed by the increment above, so leaving the switch
                // here continues with the entry after the pair.
                if (IsSysMis(entry.Value) && IsSysMis(high))
                    break;
                append((IsSysMis(entry.Value) ? std::string("LO") : DoubleToExactString(entry.Value)) + "-" +
                       (IsSysMis(high) ? std::string("HI") : DoubleToExactString(high)));
            } else {
                append(DoubleToExactString(entry.Value));
            }
            break;
        case KindValueThruHigh: append(DoubleToExactString(entry.Value) + "-HI"); break;
        case KindLowThruValue: append("LO-" + DoubleToExactString(entry.Value)); break;
        default: break;
        }
    }
    return text;
}

} // namespace JovstatExts
