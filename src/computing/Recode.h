#pragma once
// Recodes: value rules, interval rules (closed, tried in order) and an else rule that map the
// values of one variable to new values, for numbers, texts and dates.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "computing/Computing.h"
#include "computing/VarMissInfo.h"

namespace Computing {

// A tagged target value: 1 number, 2 text, 3 Unicode text, 4 date; any other kind holds none.
class RecodeReturnValue {
public:
    enum TKind : std::int32_t { KindNone = 0, KindNumber = 1, KindText = 2, KindUnicode = 3, KindDate = 4 };

    RecodeReturnValue() = default;
    static RecodeReturnValue Number(double Value);
    static RecodeReturnValue Text(const std::string& Value);
    static RecodeReturnValue Unicode(const TUnicode& Value);
    static RecodeReturnValue Date(const Utils::TDate& Value);

    // ExcInfo code 2 "Recode valuetype does not match" for a value of another kind.
    double GetNumber() const;
    const std::string& GetString() const;
    const TUnicode& GetUnicodeString() const;
    const Utils::TDate& GetDate() const;

    std::int32_t MType = KindNone;
    double MNumber = 0.0;
    std::string MText;
    TUnicode MUnicodeText;
    Utils::TDate MDate;
};

// One interval rule: its target value and bounds of every kind, lower first, both included.
class IntervalRecode : public RecodeReturnValue {
public:
    IntervalRecode() = default;
    IntervalRecode(const RecodeReturnValue& Target) : RecodeReturnValue(Target) {}

    // Widened by 1e-14 at both ends; never the system-missing value.
    bool Contains(double Value) const;
    bool Contains(const std::string& Value) const;
    bool Contains(const TUnicode& Value) const;
    // Never the empty date.
    bool Contains(const Utils::TDate& Value) const;

    double MLowNumber = 0.0;
    double MHighNumber = 0.0;
    std::string MLowText;
    std::string MHighText;
    TUnicode MLowUnicodeText;
    TUnicode MHighUnicodeText;
    Utils::TDate MLowDate;
    Utils::TDate MHighDate;
};

class Recode {
public:
    enum TElseAction : std::int32_t { ElseKeep = 0, ElseMissing = 1, ElseValue = 2 };

    Recode() { Clear(); }

    void Clear();
    // A number within 1e-14 of a held key is that key (the lower of two); a new rule that close
    // to a held one replaces its target.
    void AddNumberRule(double Value, const RecodeReturnValue& Target);
    const RecodeReturnValue* FindNumberRule(double Value) const;

    bool Covers(double Value) const;
    bool Covers(const std::string& Value) const;
    double RecodeNumber(double Value) const;
    // Serves fixed and dynamic strings alike; Unicode::EUnicodeError when the else text is
    // rejected.
    TUnicode RecodeUnicodeString(const TUnicode& Value) const;
    Utils::TDate RecodeDate(const Utils::TDate& Value) const;
    // The map that MSourceKind selects, in key order, then the interval targets in order.
    std::vector<RecodeReturnValue> GetReturnValues() const;
    std::int32_t GetNumberOfDecimals() const;

    std::int32_t MCarriedNumber = 0;
    // Ordered exactly; looked up within 1e-14 through FindNumberRule.
    std::map<double, RecodeReturnValue> MNumberMap;
    std::map<std::string, RecodeReturnValue> MTextMap;
    // Keyed by the UTF-8 bytes.
    std::map<std::string, RecodeReturnValue> MUnicodeMap;
    std::map<Utils::TDate, RecodeReturnValue> MDateMap;
    std::string MVariableName;
    std::string MCarriedText;
    std::string MLabel;
    std::int32_t MSourceKind = 0;
    std::int32_t MTargetType = 0;
    std::int32_t MMeasureLevel = 0;
    std::vector<IntervalRecode> MIntervals;
    std::int32_t MElseAction = ElseKeep;
    double MElseNumber = 0.0;
    // For dates, eight digits: year, month, day.
    std::string MElseText;
    TCategoriesValue MCategories;
    bool MCarriedFlag = false;
    JovstatExts::VarMissInfo MMissingInfo;
};

using RecodeList = std::vector<Recode>;

} // namespace Computing
