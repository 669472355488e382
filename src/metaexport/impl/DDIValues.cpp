// Missing-value items, categories and summary statistics of a variable.
#include <cmath>
#include <limits>
#include <map>

#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/extinfo/StringMissing.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "xml/Element.h"

namespace DDI {

std::string MissingValueText(double Value, bool Real)
{
    if (Real)
        return TypeConversion::DoubleToExportString(Value);
    // The exact truncation toward zero; integer columns hold at most 64-bit values.
    const double truncated = std::trunc(Value);
    // This is 2 to the power 63, one above INT64_MAX. INT64_MAX itself has no exact double, so the
    // upper test has to be >= against this value, while -limit is exactly INT64_MIN and may still
    // be cast. Infinities and values such as 1e19 end at the nearer 64-bit limit instead of in an
    // undefined cast.
    constexpr double limit = 9223372036854775808.0;
    const std::int64_t whole = truncated >= limit    ? INT64_MAX
                               : truncated < -limit ? INT64_MIN
                                                    : static_cast<std::int64_t>(truncated);
    return TypeConversion::ToString(whole);
}

// Rounds a missing-value bound inward to the whole numbers it really covers. For 1.5, Lower gives
// 2, Upper gives 1, and Single gives nothing because no whole number equals it. An empty result
// means that the bound matches no whole number, so callers must leave it out and not write a
// substitute.
std::optional<double> IntegerMissingBound(double Value, TMissingBound Bound)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (std::isnan(Value))
        return std::nullopt;
    switch (Bound) {
    case TMissingBound::Lower:
        // No whole number is at or above plus infinity, so that bound is empty. Minus infinity
        // passes through ceil unchanged and stands for "no lower limit"; MissingValueText later
        // writes it as INT64_MIN.
        return Value == infinity ? std::nullopt : std::optional<double>(std::ceil(Value));
    case TMissingBound::Upper:
        return Value == -infinity ? std::nullopt : std::optional<double>(std::floor(Value));
    case TMissingBound::Single:
        break;
    }
    // The finite test is needed because floor of an infinity equals the infinity, which would
    // otherwise count as whole.
    return std::isfinite(Value) && std::floor(Value) == Value ? std::optional<double>(Value) : std::nullopt;
}

// Writes one missing-value slot as an item or a half-open range below Element. All checks come
// before the child is created, so a slot that means nothing leaves Element untouched and the
// caller can tell from its child count whether anything was written. On an integer column,
// GREATER_EQUAL with 4.5 becomes a range with min 5.
void AddNumericMissing(XML::TElement* Element, const Palvoro::TMissing& Missing, bool Real)
{
    if (Palvoro::IsSysMissing(Missing.Value))
        return;
    const char* name = nullptr;
    const char* attribute = nullptr;
    TMissingBound bound = TMissingBound::Single;
    switch (Missing.Type) {
    case Palvoro::TMissing::DISCRETE:
        name = "item";
        attribute = "VALUE";
        break;
    case Palvoro::TMissing::GREATER_EQUAL:
        name = "range";
        attribute = "min";
        bound = TMissingBound::Lower;
        break;
    case Palvoro::TMissing::LESS_EQUAL:
        name = "range";
        attribute = "max";
        bound = TMissingBound::Upper;
        break;
    // Other types, NONE and INTERVAL among them, add nothing here. An interval takes two slots,
    // which AddNumericRanges puts together itself.
    default:
        return;
    }
    double value = Missing.Value;
    if (!Real) {
        // The rounding direction follows the type: a minimum goes up, a maximum goes down, and a
        // discrete value has to be whole already. Plain truncation in MissingValueText would turn
        // a minimum of 4.5 into 4 and so declare a valid 4 missing.
        const std::optional<double> whole = IntegerMissingBound(value, bound);
        if (!whole)
            return;
        value = *whole;
    }
    XML::TElement* item = Element->AddElement(name);
    if (Real)
        item->AddAttribute("UNITS", "REAL");
    item->AddAttribute(attribute, MissingValueText(value, Real));
}

void AddStringMissing(XML::TElement* Element, const Palvoro::TStringMissing& Missing)
{
    // A slot of another type, or one without text, writes no item, so the caller's element may
    // stay without children.
    if (Missing.Type != 1 || Missing.Text.empty())
        return;
    // The stored text is in the ANSI code page; it goes through wide characters to become the
    // UTF-8 the element is given.
    Element->AddElement("item")->AddAttribute("VALUE", Unicode::WideToUTF8(Unicode::AnsiToWide(Missing.Text)));
}

namespace {

// Adds the plain count and, if Weighted is set, the weighted one, both with type "freq"; the wgtd
// attribute is what tells them apart.
void AddCategoryStatistics(XML::TElement* Category, const Statistics::TCategoryFrequency& Entry, bool Weighted)
{
    // A frequency of -1 marks a row built from the category list without counting, as in
    // GetCategoryFrequencies. A counted zero is different and is still written.
    if (Entry.Frequency == -1)
        return;
    Category->AddElement("catStat", FigureText(Entry.Frequency))->AddAttribute("type", "freq");
    // A weighted frequency beyond a double's range cannot be written, and is left out.
    if (const double figure = Statistics::AsFigure(Entry.WeightedFrequency); Weighted && !Palvoro::IsSysMissing(figure)) {
        XML::TElement* weighted = Category->AddElement("catStat", FigureText(figure));
        weighted->AddAttribute("wgtd", "wgtd");
        weighted->AddAttribute("type", "freq");
    }
}

// The rows of a table by what a category names: string rows by their text, numeric rows by their
// number, which a category may store in a text of its own ("1.50", "03", an exponent form).
class TFrequencyMap {
public:
    // The maps keep pointers into Frequencies, so that vector must outlive this object and must
    // not be resized or reordered meanwhile. If two rows share a key, the later one replaces the
    // earlier.
    explicit TFrequencyMap(const std::vector<Statistics::TCategoryFrequency>& Frequencies)
    {
        for (const Statistics::TCategoryFrequency& entry : Frequencies) {
            // System-missing rows get no entry, so Find cannot return them. NaN has to stay out as
            // well: it compares false with everything, which breaks the ordering std::map relies
            // on.
            if (entry.IsStringValue)
                MTexts.insert_or_assign(entry.StringValue.GetNarrow(), &entry);
            else if (!Palvoro::IsSysMissing(entry.NumericValue) && !std::isnan(entry.NumericValue))
                MNumbers.insert_or_assign(entry.NumericValue, &entry);
        }
    }

    // The row of the category's value, or null.
    const Statistics::TCategoryFrequency* Find(const Palvoro::TCategory& Category) const
    {
        // The text is tried first, which settles string rows. For a numeric variable it finds
        // nothing, and the search goes on by number: a category stored as "1.50" has no text entry
        // but meets the row keyed 1.5.
        if (const auto text = MTexts.find(Category.GetValue()); text != MTexts.end())
            return text->second;
        if (MNumbers.empty() || !Category.HasNumericValue())
            return nullptr;
        // This is an exact comparison of doubles with no tolerance, so the category's number must
        // convert to the same double as the row's value.
        const auto number = MNumbers.find(Category.GetNumericValue());
        return number != MNumbers.end() ? number->second : nullptr;
    }

private:
    // Keyed by the narrow form of the row's string, the same form Find compares with the
    // category's value.
    std::map<std::string, const Statistics::TCategoryFrequency*> MTexts;
    std::map<double, const Statistics::TCategoryFrequency*> MNumbers;
};

// Writes a category, then its children nested inside its own element, depth first. A category
// without a row in Frequencies is still written with value, label and text, but gets neither a
// missing mark nor statistics.
void AddCategoryTree(XML::TElement* Parent, const Palvoro::TCategory& Category, const Palvoro::TCategories& Categories,
                     const TFrequencyMap& Frequencies, bool Weighted)
{
    XML::TElement* element = Parent->AddElement("catgry");
    const std::string value = Category.GetValue();
    const Statistics::TCategoryFrequency* found = Frequencies.Find(Category);
    if (found != nullptr && found->Missing)
        element->AddAttribute("missing", "Y");
    AddPlainTextElement(element, "catValu", value);
    if (const std::string label = Category.GetLabel(); !label.empty())
        AddPlainTextElement(element, "labl", label);
    if (const std::string text = Category.GetText(); !text.empty())
        AddPlainTextElement(element, "txt", text);
    if (found != nullptr)
        AddCategoryStatistics(element, *found, Weighted);
    // Children are looked up by the parent's value and come in the order Categories keeps them.
    // They go in last, after the parent's own statistics.
    for (std::int32_t i = 0; i < Categories.ChildCount(value); ++i)
        AddCategoryTree(element, Categories.GetChild(value, i), Categories, Frequencies, Weighted);
}

} // namespace

// Writes a flat list led by the rows of Frequencies, in their given order, so sorting has to
// happen before the call. Categories supplies just the longer text and may be null. A value that
// occurs in the data without a defined category therefore still gets its element.
void AddCategories(XML::TElement* Parent, const Palvoro::TCategories* Categories,
                   std::vector<Statistics::TCategoryFrequency> Frequencies, bool Weighted)
{
    for (const Statistics::TCategoryFrequency& entry : Frequencies) {
        XML::TElement* element = Parent->AddElement("catgry");
        if (entry.Missing)
            element->AddAttribute("missing", "Y");
        std::string text;
        if (entry.IsStringValue) {
            AddPlainTextElement(element, "catValu", entry.StringValue);
            if (Categories != nullptr && Categories->Contains(entry.StringValue.GetNarrow()))
                text = Categories->Get(entry.StringValue.GetNarrow()).GetText();
        } else if (Palvoro::IsSysMissing(entry.NumericValue)) {
            // The system-missing value is written as a word, since its internal number would look
            // like real data. No category is looked up for it, so text stays empty.
            element->AddElement("catValu", "Sysmiss");
        } else {
            element->AddElement("catValu", TypeConversion::DoubleToExportString(entry.NumericValue));
            if (Categories != nullptr && Categories->Contains(entry.NumericValue))
                text = Categories->Get(entry.NumericValue).GetText();
        }
        // The label comes from the row, not from Categories, so whoever builds the rows must fill
        // it in.
        if (!entry.Label.IsEmpty())
            AddPlainTextElement(element, "labl", entry.Label);
        if (!text.empty())
            AddPlainTextElement(element, "txt", text);
        AddCategoryStatistics(element, entry, Weighted);
    }
}

// Here Categories leads and the rows are just looked up, the reverse of AddCategories: the order
// of Frequencies has no effect, and a row that matches no category is not written. Frequencies is
// taken by value and lives until the function ends, which keeps the pointers in map valid.
void AddHierarchicalCategories(XML::TElement* Parent, const Palvoro::TCategories& Categories,
                               std::vector<Statistics::TCategoryFrequency> Frequencies, bool Weighted)
{
    const TFrequencyMap map(Frequencies);
    // Just the categories without a parent start a tree. The others are reached through
    // AddCategoryTree, and starting them here too would write them twice.
    for (std::int32_t i = 0; i < Categories.Count(); ++i)
        if (const Palvoro::TCategory& category = Categories.Get(i); category.GetParent().empty())
            AddCategoryTree(Parent, category, Categories, map, Weighted);
}

// Writes a sumStat for each figure that its option asks for and that has a value. KindFlag admits
// the invalid counts; GenerateVar sets it for numeric and fixed-length string variables.
void AddSumStats(XML::TElement* Parent, const Palvoro::TStatisticsOptions& Options,
                 Statistics::TSummaryStatistics Summary, bool KindFlag)
{
    auto add = [Parent](const std::string& Text, bool Weighted, const char* Type) {
        XML::TElement* element = Parent->AddElement("sumStat", Text);
        if (Weighted)
            element->AddAttribute("wgtd", "wgtd");
        element->AddAttribute("type", Type);
    };
    // AsFigure narrows the long double first, and a result that is system-missing is dropped, so a
    // statistic that could not be computed leaves no element behind.
    auto number = [&](bool Condition, long double Value, bool Weighted, const char* Type) {
        if (const double figure = Statistics::AsFigure(Value); Condition && !Palvoro::IsSysMissing(figure))
            add(FigureText(figure), Weighted, Type);
    };
    auto date = [&](bool Condition, const Utils::TDate& Value, const char* Type) {
        if (Condition && !Palvoro::IsMissingDate(Value))
            add(Value.ToString(), false, Type);
    };
    number(Options.GetValid(), Summary.Valid, false, "vald");
    number(Options.GetValid() && Options.GetWeighted(), Summary.WeightedValid, true, "vald");
    number(Options.GetValid() && KindFlag, Summary.Invalid, false, "invd");
    number(Options.GetValid() && Options.GetWeighted() && KindFlag, Summary.WeightedInvalid, true, "invd");
    // The numeric and the date minimum answer to the same option and share the type "min";
    // whichever is missing drops out in its own helper. The maximum works the same way.
    number(Options.GetMin(), Summary.Min, false, "min");
    date(Options.GetMin(), Summary.MinDate, "min");
    number(Options.GetMax(), Summary.Max, false, "max");
    date(Options.GetMax(), Summary.MaxDate, "max");
    number(Options.GetMean(), Summary.GetMean(), false, "mean");
    number(Options.GetMeanWeighted(), Summary.GetWeightedMean(), true, "mean");
    number(Options.GetStdDev(), Summary.GetStdDev(), false, "stdev");
    number(Options.GetStdDevWeighted(), Summary.GetWeightedStdDev(), true, "stdev");
}

// Builds rows from the category definitions alone, for use when no frequencies are to be shown.
// The rows carry value, label and missing mark; both counts are -1, so AddCategoryStatistics
// writes nothing for them.
std::vector<Statistics::TCategoryFrequency> GetCategoryFrequencies(const Palvoro::TNumericVar& Variable,
                                                                   const Palvoro::TCategories& Categories)
{
    std::vector<Statistics::TCategoryFrequency> list;
    for (std::int32_t i = 0; i < Categories.Count(); ++i) {
        const Palvoro::TCategory& category = Categories.Get(i);
        // A category whose value is not a number cannot become a numeric row and is skipped, so
        // the list may be shorter than Categories.
        if (!category.HasNumericValue())
            continue;
        Statistics::TCategoryFrequency entry;
        entry.IsStringValue = false;
        entry.NumericValue = category.GetNumericValue();
        entry.Label = category.GetLabel();
        entry.Frequency = -1;
        entry.WeightedFrequency = -1;
        entry.Missing = Variable.IsMissing(entry.NumericValue);
        list.push_back(entry);
    }
    return list;
}

// The string counterpart of GetCategoryFrequencies. It skips no category, so the result has
// exactly Categories.Count() rows, which is why the space can be reserved beforehand.
std::vector<Statistics::TCategoryFrequency> GetStringCategoryFrequencies(const Palvoro::TFixedStringVar& Variable,
                                                                         const Palvoro::TCategories& Categories)
{
    std::vector<Statistics::TCategoryFrequency> list;
    list.reserve(static_cast<std::size_t>(Categories.Count()));
    for (std::int32_t i = 0; i < Categories.Count(); ++i) {
        const Palvoro::TCategory& category = Categories.Get(i);
        Statistics::TCategoryFrequency entry;
        entry.IsStringValue = true;
        entry.NumericValue = Palvoro::GetSysMissing();
        entry.StringValue = category.GetValue();
        entry.Label = category.GetLabel();
        entry.Frequency = -1;
        entry.WeightedFrequency = -1;
        const std::string value = category.GetValue();
        // An empty value is marked as not missing without asking the variable.
        entry.Missing = !value.empty() && Variable.IsMissing(value);
        list.push_back(entry);
    }
    return list;
}

} // namespace DDI
