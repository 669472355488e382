/*
 * Maps one value to another by rules. A recode looks first for a rule for the single value, then
 * for the first interval that contains it, and last applies the else action: keep the value, give
 * a fixed one, or give a missing or empty one. Numbers match within a small tolerance, texts and
 * dates by their own comparison. Targets carry a kind, and reading one as another kind throws, so
 * a wrong target shows only when its rule is hit.
 */
#include "computing/Recode.h"

#include <algorithm>

#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"

namespace Computing {

namespace {

// Absolute, not relative: it absorbs rounding near 1 but disappears in the addition from 128
// upwards, where matching is exact.
constexpr double Tolerance = 1e-14;

[[noreturn]] void Mismatch() { throw ExcInfo(2, "Recode valuetype does not match"); }

} // namespace

RecodeReturnValue RecodeReturnValue::Number(double Value)
{
    RecodeReturnValue value;
    value.MType = KindNumber;
    value.MNumber = Value;
    return value;
}

RecodeReturnValue RecodeReturnValue::Text(const std::string& Value)
{
    RecodeReturnValue value;
    value.MType = KindText;
    value.MText = Value;
    return value;
}

RecodeReturnValue RecodeReturnValue::Unicode(const TUnicode& Value)
{
    RecodeReturnValue value;
    value.MType = KindUnicode;
    value.MUnicodeText = Value;
    return value;
}

RecodeReturnValue RecodeReturnValue::Date(const Utils::TDate& Value)
{
    RecodeReturnValue value;
    value.MType = KindDate;
    value.MDate = Value;
    return value;
}

// The getters check the kind because the fields of the other kinds merely hold their defaults.
double RecodeReturnValue::GetNumber() const
{
    if (MType != KindNumber)
        Mismatch();
    return MNumber;
}

const std::string& RecodeReturnValue::GetString() const
{
    if (MType != KindText)
        Mismatch();
    return MText;
}

const TUnicode& RecodeReturnValue::GetUnicodeString() const
{
    if (MType != KindUnicode)
        Mismatch();
    return MUnicodeText;
}

const Utils::TDate& RecodeReturnValue::GetDate() const
{
    if (MType != KindDate)
        Mismatch();
    return MDate;
}

bool IntervalRecode::Contains(double Value) const
{
    // Tested first so that a missing number cannot fall into an interval by its stored value. It
    // can only be covered by a single-value rule or the else action.
    if (Jovstat::IsSysMiss(Value))
        return false;
    return Value + Tolerance >= MLowNumber && Value - Tolerance <= MHighNumber;
}

// Both bounds are included and the order is by bytes, not by number or alphabet: "10" lies between
// "1" and "2", and "9" does not.
bool IntervalRecode::Contains(const std::string& Value) const { return MLowText <= Value && Value <= MHighText; }

bool IntervalRecode::Contains(const TUnicode& Value) const
{
    const std::string& text = Value.GetNarrow();
    return MLowUnicodeText.GetNarrow() <= text && text <= MHighUnicodeText.GetNarrow();
}

bool IntervalRecode::Contains(const Utils::TDate& Value) const
{
    if (Jovstat::IsSysMissDate(Value))
        return false;
    return MLowDate <= Value && Value <= MHighDate;
}

void Recode::Clear()
{
    MSourceKind = 0;
    MTargetType = 0;
    MMeasureLevel = 0;
    MElseAction = ElseKeep;
    MCarriedFlag = false;
}

// The first key not below Value - Tolerance is the only candidate needed, and it counts if it is
// not above Value + Tolerance. So 0.1 + 0.2, stored as 0.30000000000000004, finds the rule for
// 0.3. The pointer refers into the map.
const RecodeReturnValue* Recode::FindNumberRule(double Value) const
{
    const auto found = MNumberMap.lower_bound(Value - Tolerance);
    if (found == MNumberMap.end() || found->first > Value + Tolerance)
        return nullptr;
    return &found->second;
}

// A value within the tolerance of an existing key replaces that rule's target and keeps the old
// key, so the later rule wins and near-equal keys do not pile up.
void Recode::AddNumberRule(double Value, const RecodeReturnValue& Target)
{
    const auto found = MNumberMap.lower_bound(Value - Tolerance);
    if (found != MNumberMap.end() && found->first <= Value + Tolerance)
        found->second = Target;
    else
        MNumberMap.emplace(Value, Target);
}

bool Recode::Covers(double Value) const
{
    return FindNumberRule(Value) ||
           std::any_of(MIntervals.begin(), MIntervals.end(), [Value](const IntervalRecode& I) { return I.Contains(Value); });
}

bool Recode::Covers(const std::string& Value) const
{
    return MTextMap.count(Value) != 0 ||
           std::any_of(MIntervals.begin(), MIntervals.end(), [&Value](const IntervalRecode& I) { return I.Contains(Value); });
}

// Intervals are tried in list order, so where two overlap the earlier one decides, and a
// single-value rule beats both.
double Recode::RecodeNumber(double Value) const
{
    if (const RecodeReturnValue* rule = FindNumberRule(Value))
        return rule->GetNumber();
    for (const IntervalRecode& interval : MIntervals)
        if (interval.Contains(Value))
            return interval.GetNumber();
    switch (MElseAction) {
    case ElseKeep: return Value;
    case ElseValue: return MElseNumber;
    default: return Jovstat::GetSysMiss();
    }
}

TUnicode Recode::RecodeUnicodeString(const TUnicode& Value) const
{
    // The map is keyed by the narrow form, which is also what the intervals compare.
    const auto found = MUnicodeMap.find(Value.GetNarrow());
    if (found != MUnicodeMap.end())
        return found->second.GetUnicodeString();
    for (const IntervalRecode& interval : MIntervals)
        if (interval.Contains(Value))
            return interval.GetUnicodeString();
    switch (MElseAction) {
    case ElseKeep: return Value;
    case ElseValue: return TUnicode(MElseText);
    default: return TUnicode();
    }
}

Utils::TDate Recode::RecodeDate(const Utils::TDate& Value) const
{
    const auto found = MDateMap.find(Value);
    if (found != MDateMap.end())
        return found->second.GetDate();
    for (const IntervalRecode& interval : MIntervals)
        if (interval.Contains(Value))
            return interval.GetDate();
    switch (MElseAction) {
    case ElseKeep: return Value;
    case ElseValue: {
        Utils::TDate date;
        TypeConversion::StringToDate(MElseText, date);
        return date;
    }
    default: return Utils::TDate();
    }
}

// Single-value targets come first, in key order and only from the map of the source kind, then the
// interval targets in list order. The else value is not included.
std::vector<RecodeReturnValue> Recode::GetReturnValues() const
{
    std::vector<RecodeReturnValue> values;
    const auto take = [&values](const auto& Map) {
        for (const auto& entry : Map)
            values.push_back(entry.second);
    };
    switch (MSourceKind) {
    case 0: take(MNumberMap); break;
    case 1: take(MTextMap); break;
    case 2: take(MUnicodeMap); break;
    case 3: take(MDateMap); break;
    default: break;
    }
    // Only the target part of the interval is stored; its bounds are dropped.
    for (const IntervalRecode& interval : MIntervals)
        values.push_back(interval);
    return values;
}

// Gives the largest number of decimals among the numeric targets: with 1.5 and 2.125 it is 3, as
// "2.125" has 5 characters with the point at index 1, and 5 - 1 - 1 = 3. Without numeric targets
// it is 0.
std::int32_t Recode::GetNumberOfDecimals() const
{
    if (MTargetType != 0)
        return 0;
    std::int32_t decimals = 0;
    for (const RecodeReturnValue& value : GetReturnValues()) {
        if (value.MType != RecodeReturnValue::KindNumber)
            continue;
        const std::string text = TypeConversion::DoubleToString(value.MNumber);
        // Either separator is accepted in the converted text; a whole number has none and adds
        // nothing.
        const std::size_t point = text.find_first_of(".,");
        if (point != std::string::npos)
            decimals = std::max(decimals, static_cast<std::int32_t>(text.size() - point - 1));
    }
    return decimals;
}

} // namespace Computing
