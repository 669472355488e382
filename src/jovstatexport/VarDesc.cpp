/*
 * Gathers what is known of each variable and derives from it the field width, the storage class
 * and the numeric codes that stand for recoded texts. Texts go in through AddRecodeValue before
 * GetRecodedValue can give their codes; BuildCodedMissing then translates the missing texts, and
 * SetCodeWidth sizes the field for both. GetStorageClass also changes MMin and MMax, which
 * ComputeMissingRecodeBase and ComputeNumericWidths read, so the order of these calls affects the
 * results. The collection keeps names unique regardless of case and tracks a current variable
 * counted from 1.
 */
#include "jovstatexport/VarDesc.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "platform/AsciiCase.h"
#include "jovstat/Dataset.h"

namespace {

const std::int32_t MaxRecodeValues = 1000000;

// TrimWhiteSpace without a copy: the ANSI byte rules, a zero byte an ordinary byte.
std::string_view TrimmedView(std::string_view Text)
{
    std::size_t begin = 0;
    while (begin < Text.size() && IsWhiteSpace(Text[begin]))
        ++begin;
    std::size_t end = Text.size();
    while (end > begin && IsWhiteSpace(Text[end - 1]))
        --end;
    return Text.substr(begin, end - begin);
}
const char* const NameStartCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const NameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._#@$";

// A zero byte is never a name character.
bool IsNameCharacter(char C, bool First)
{
    // The view ends before the literal's terminating zero, so searching for a zero byte finds
    // nothing.
    return std::string_view(First ? NameStartCharacters : NameCharacters).find(C) != std::string_view::npos;
}

// Used for fields with implied decimals, where 12.50 is written as 1250.
void RemoveLastPoint(std::string& Text)
{
    const std::size_t point = Text.rfind('.');
    if (point != std::string::npos)
        Text.erase(point, 1);
}

// Never narrows the field. It goes through SetWidth, so a long text can also change the value
// type.
void GrowTo(VarDesc& Desc, const std::string& Text)
{
    if (Desc.MWidth < static_cast<std::int32_t>(Text.size()))
        Desc.SetWidth(static_cast<std::uint32_t>(Text.size()));
}

// Storage class raised by the data-range rules.
std::uint8_t RangeClass(std::uint8_t Class, double Min, double Max, std::int32_t Decimals)
{
    // Each test can only raise the class passed in. A range of 0 to 300 gives 2, as does -1 to 5;
    // 0 to 40000 gives 3, and one decimal is enough for 8.
    if (Min < 0 || Max >= 254)
        Class = std::max<std::uint8_t>(Class, 2);
    if (Min < -32768.0 || Max >= 32766.0)
        Class = std::max<std::uint8_t>(Class, 3);
    if (Min < -2147483648.0 || Max >= 2147483646.0 || Decimals > 0)
        Class = std::max<std::uint8_t>(Class, 8);
    return Class;
}

} // namespace

// ---- VarDesc ----

VarDesc::VarDesc() : MMin(Jovstat::GetSysMiss()), MMax(Jovstat::GetSysMiss()), MMissingRecodeBase(Jovstat::GetSysMiss()) {}

VarDesc::VarDesc(const std::string& Name, const std::string& Label) : VarDesc()
{
    MName = TrimWhiteSpace(Name);
    MLabel = Label;
}

// A string set wider than 100 becomes a long string and stays one when the width shrinks later, as
// it does in SetCodeWidth. Widths above the signed 32-bit range are capped.
void VarDesc::SetWidth(std::uint32_t Width)
{
    MWidth = Width > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(Width);
    if (MValueType == TypeString && MWidth > 100)
        MValueType = TypeLongString;
}

void VarDesc::AddMissing(const JovstatExts::VarMissInfo::TNumericEntry& Entry) { MMissing.AddNumericMissing(Entry); }

void VarDesc::AddMissingString(const std::string& Text) { MMissing.AddStringMissing(Text); }

void VarDesc::AddCategory(const Jovstat::TCategory& Category) { MCategories.Add(Category); }

bool VarDesc::IsMissing(double Value) const { return MMissing.IsMissing(Value); }

bool VarDesc::IsMissing(const std::string& Text) const { return MMissing.IsMissing(Text); }

// The result points into Text and lasts only as long as the caller's characters do.
std::string_view VarDesc::RecodeValueOf(std::string_view Text) { return TrimmedView(Text); }

// Returns true once the table holds more than MaxRecodeValues entries, with the current text
// already added. Blank text adds nothing and returns false.
bool VarDesc::AddRecodeValue(std::string_view Text)
{
    const std::string_view value = TrimmedView(Text);
    if (value.empty())
        return false;
    MRecode.Add(value);
    return MRecode.Size() > static_cast<std::size_t>(MaxRecodeValues);
}

// Blank text and text not in the table give system-missing, while an empty table gives 0 for any
// other text.
double VarDesc::GetRecodedValue(std::string_view Text)
{
    const std::string_view value = TrimmedView(Text);
    if (value.empty())
        return Jovstat::GetSysMiss();
    if (MRecode.Size() == 0)
        return 0;
    const std::int32_t code = MRecode.GetCode(value);
    return code == -1 ? Jovstat::GetSysMiss() : static_cast<double>(code);
}

void VarDesc::BuildCodedMissing()
{
    if (MMissing.StringCount() == 0 || MRecode.Size() == 0)
        return;
    // A missing text that is not among the recoded values has no code and is left out, so all
    // values must be added beforehand.
    for (std::size_t i = 0; i < MMissing.StringCount(); ++i) {
        const double code = GetRecodedValue(MMissing.GetStringMissing(static_cast<unsigned>(i)).Value);
        if (code != 0 && !Jovstat::IsSysMiss(code))
            MCodedMissing.AddNumericMissing(code, JovstatExts::VarMissInfo::KindValue);
    }
}

void VarDesc::SetCodeWidth()
{
    if (!MAutoRecodeOn || MRecode.Size() == 0)
        return;
    // The width of the texts, before the codes' width replaces it.
    if (MWidthBeforeRecode == 0 && MWidth != 0)
        MWidthBeforeRecode = MWidth;
    // The digits of the entry count set the width: 250 entries need 3 columns. Coded missing
    // values may widen it again below, so BuildCodedMissing has to run first.
    SetWidth(static_cast<std::uint32_t>(std::to_string(MRecode.Size()).size()));
    if (MCodedMissing.StringCount() != 0)
        return;
    for (std::size_t i = 0; i < MCodedMissing.NumericCount(); ++i) {
        GrowTo(*this, FormatFixed(MCodedMissing.GetNumericMissing(static_cast<unsigned>(i)).Value, 0));
    }
}

Jovstat::TCategories VarDesc::GetCategories() const { return Jovstat::TCategories(MCategories); }

// Not a plain getter: numeric variables get their range widened by the categories, and recoded
// ones get it replaced by the range of their codes. An undefined type throws.
std::uint8_t VarDesc::GetStorageClass()
{
    switch (MValueType) {
    case TypeUndefined:
        throw ExcInfo(1, "error datatype not defined");
    case TypeNumeric: {
        const bool fractional = ExtendRangeByCategories();
        std::uint8_t storage = RangeClass(1, MMin, MMax, MDecimals);
        if (fractional)
            storage = 8;
        // Missing values have tighter limits than the data range: 200 as a missing value raises
        // class 1 to 2, while a data maximum of 200 does not.
        for (std::size_t i = 0; i < MMissing.NumericCount(); ++i) {
            const double v = MMissing.GetNumericMissing(static_cast<unsigned>(i)).Value;
            if (v < -128.0 || v >= 127.0)
                storage = std::max<std::uint8_t>(storage, 2);
            if (v < -32768.0 || v >= 32767.0)
                storage = std::max<std::uint8_t>(storage, 3);
            if (v < -2147483648.0 || v >= 2147483647.0)
                storage = std::max<std::uint8_t>(storage, 8);
        }
        return storage;
    }
    case TypeString:
    case TypeLongString:
    case TypeDate:
        if (!MAutoRecodeOn)
            return MValueType == TypeString ? 129 : MValueType == TypeLongString ? 130 : 3;
        // Codes run without gaps from the first one: first code 1 and 300 entries give the range 1
        // to 300 and so class 2, unless MDecimals is above 0, which forces 8.
        MMin = MRecode.GetFirstCode();
        MMax = static_cast<double>(MRecode.GetFirstCode()) + static_cast<double>(MRecode.Size()) - 1;
        return RangeClass(1, MMin, MMax, MDecimals);
    default:
        return 8;
    }
}

void VarDesc::ComputeMissingRecodeBase()
{
    // With 40 recoded values the base is 42, except for dates, which take the fixed base. A
    // numeric variable without recoded values takes the number after its maximum, 99 for 98, so
    // MMax must be final by now; a maximum of 0 or less falls through to 1e30.
    const double values = static_cast<double>(MRecode.Size());
    if (MValueType == TypeString || MValueType == TypeLongString)
        MMissingRecodeBase = values > 0 ? values + 2 : 99999999.0;
    else if (MValueType == TypeDate)
        MMissingRecodeBase = 99999999.0;
    else if (values > 0)
        MMissingRecodeBase = values + 2;
    else if (MMax > 0 && MMax < 1e30)
        MMissingRecodeBase = MMax + 1;
    else
        MMissingRecodeBase = 1e30;
}

// Categories without a number are skipped. The result is true when some category value has a
// fractional part, such as 2.5, which makes GetStorageClass choose 8 even with no decimals
// declared.
bool VarDesc::ExtendRangeByCategories()
{
    bool fractional = false;
    for (std::int32_t i = 0; i < MCategories.Count(); ++i) {
        const Jovstat::TCategory& category = MCategories.Get(i);
        if (!category.HasNumericValue())
            continue;
        const double v = category.GetNumericValue();
        if (MMin >= v)
            MMin = v;
        if (MMax <= v)
            MMax = v;
        double whole;
        // Negative values such as -1.5 count too.
        if (std::fabs(std::modf(v, &whole)) > 0)
            fractional = true;
    }
    return fractional;
}

// ---- VarCollection ----

std::int32_t VarCollection::GetNumberOfVariables() { return GetVariableCount(); }

std::int32_t VarCollection::GetNumberOfCases() { return MCaseCount; }

bool VarCollection::IsVariableSelected(const std::string&) { return true; }

std::int32_t VarCollection::SetCurrentVariable(std::int32_t N)
{
    if (N <= 0)
        return 1;
    if (N > GetVariableCount()) {
        if (!MGrowthAllowed)
            return 1;
        // Fills the gap with unnamed variables: with two present and N = 5, three are added, named
        // V3 to V5 if those names are free. AddVariable moves MCurrent too, so it is set after the
        // loop.
        while (GetVariableCount() < N)
            AddVariable(std::string(), std::string());
    }
    MCurrent = N;
    return 0;
}

// Never grows the collection: a position past the end throws, while zero or a negative one returns
// 1 and leaves the current variable as it was.
std::int32_t VarCollection::GetVar(std::int32_t N)
{
    if (N <= 0)
        return 1;
    if (N > GetVariableCount())
        throw ExcInfo(2, "GetVar(int) out of range");
    MCurrent = N;
    return 0;
}

std::int32_t VarCollection::FindVariable(const std::string& Name)
{
    if (MVariables.empty())
        return 104;
    for (std::size_t i = 0; i < MVariables.size(); ++i)
        if (platform::EqualsIgnoringAsciiCase(MVariables[i].MName, Name)) {
            MCurrent = static_cast<std::int32_t>(i + 1);
            return 0;
        }
    // Position 0 means no current variable, so after a failed search the earlier selection is
    // gone; an empty collection returns above without touching it.
    MCurrent = 0;
    return 104;
}

std::int32_t VarCollection::AddVariable(const std::string& Name, const std::string& Label)
{
    // The name is made before the variable is added, so the count excludes it: an unusable name
    // for the fifth variable becomes V5.
    const std::string name = MakeVariableName(Name, GetVariableCount());
    MVariables.emplace_back(name, Label);
    MUsedNames.insert(ToUpper(name));
    MNameOrder.push_back(name);
    MCurrent = GetVariableCount();
    return 0;
}

std::string VarCollection::MakeVariableName(const std::string& Name, std::int32_t Count) const
{
    // The cut to 32 comes before the filtering, so dropped characters use up length. Characters
    // are skipped until a letter can start the name: "1st item" becomes "stitem".
    const std::string text = TrimWhiteSpace(Name).substr(0, 32);
    std::string result;
    for (char c : text)
        if (IsNameCharacter(c, result.empty()))
            result += c;
    if (!result.empty() && MUsedNames.count(ToUpper(result)) == 0)
        return result;
    // A name already taken is replaced, not extended: a second "age" beside "AGE" with three
    // variables present becomes V4, or V5 if V4 is used. MUsedNames holds upper-case names, hence
    // the ToUpper.
    for (std::int64_t number = static_cast<std::int64_t>(Count) + 1;; ++number) {
        const std::string generated = "V" + std::to_string(number);
        if (MUsedNames.count(ToUpper(generated)) == 0)
            return generated;
    }
}

// Checks the form only; a name already used in the collection passes.
bool VarCollection::IsValidVariableName(const std::string& Name)
{
    if (Name.empty() || Name.size() > 32)
        return false;
    for (std::size_t k = 0; k < Name.size(); ++k)
        if (!IsNameCharacter(Name[k], k == 0))
            return false;
    return true;
}

std::int32_t VarCollection::ValueTypeFromKind(std::int32_t Kind)
{
    switch (Kind) {
    case Jovstat::TVariable::FIXEDSTRING:
        return VarDesc::TypeString;
    case Jovstat::TVariable::DYNAMICSTRING:
        return VarDesc::TypeLongString;
    case Jovstat::TVariable::DATE:
        return VarDesc::TypeDate;
    default:
        return VarDesc::TypeNumeric;
    }
}

// Leaves the last variable as the current one. Widths only grow, so a larger width set earlier is
// kept.
void VarCollection::ComputeNumericWidths()
{
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (desc.MValueType != VarDesc::TypeNumeric)
            continue;
        // Both bounds count because a minus sign can make the smaller number the longer text. With
        // -5 to 120 and two decimals, "120.00" needs 6 columns, or 5 when the decimals are
        // implied.
        for (double bound : {desc.MMin, desc.MMax}) {
            if (Jovstat::IsSysMiss(bound))
                continue;
            std::string text = FormatFixed(bound, desc.MDecimals);
            if (desc.MImplicitDecimals)
                RemoveLastPoint(text);
            GrowTo(desc, text);
        }
        for (std::size_t m = 0; m < desc.MMissing.NumericCount(); ++m) {
            const double value = desc.MMissing.GetNumericMissing(static_cast<unsigned>(m)).Value;
            if (Jovstat::IsSysMiss(value))
                continue;
            // Missing values are measured with the digits they have themselves, not with the
            // variable's decimals.
            std::string text = TypeConversion::DoubleToString(value);
            if (desc.MImplicitDecimals)
                RemoveLastPoint(text);
            GrowTo(desc, text);
        }
    }
}

// ---- helpers ----

std::string QuoteForCommandFile(const std::string& Text)
{
    // Doubling keeps an apostrophe from ending the quoted text: it's becomes it''s. The enclosing
    // quotes are left to the caller.
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result;
}

std::string MeasureLevelWord(std::int32_t Level)
{
    switch (Level) {
    case 1:
        return "NOMINAL";
    case 2:
        return "ORDINAL";
    case 3:
        return "SCALE";
    default:
        return std::string();
    }
}

std::string FormatFixed(double Value, std::int32_t Decimals)
{
    // Decimals not set (2147483647) would ask for two billion digits.
    const int precision = Decimals < 0 ? 0 : Decimals > 16 ? 16 : Decimals;
    // The first call only measures. The buffer needs one byte more for the terminating zero that
    // snprintf writes, and the resize cuts it off again.
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, Value);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, Value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
