// The variables of a study dataset into a new statistics dataset: the records that size their
// columns, each variable's extended information, the data column by column, then the rest of
// each variable's metadata by kind.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/DateRecord.h"
#include "core/Unicode.h"
#include "jovstat/Categories.h"
#include "jovstat/Keywords.h"
#include "jovstat/Link.h"
#include "jovstat/StatisticsOptions.h"
#include "jovstat/Variable.h"
#include "jovstat/VariableDocumentation.h"
#include "jovstat/Version.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/GeoMap.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "platform/CodePage.h"
#include "palvoroconvert/impl/Copy.h"

namespace PalvoroConvert {

namespace {

// The range an integer variable may hold; 2147483647 is the statistics dataset's not-set value.
constexpr double LowestInteger = -2147483648.0;
constexpr double HighestInteger = 2147483646.0;
constexpr std::int32_t NotSet = 2147483647;
// Cases read and written per block of a numeric column.
constexpr std::int32_t BlockSize = 1 << 16;

void CopyVariableDocumentation(const Palvoro::TVariableDocumentation& Source, Jovstat::TVariableDocumentation& Target)
{
    Target.SetImputation(Source.GetImputation());
    Target.SetSecurity(Source.GetSecurity());
    Target.SetEmbargo(ConvertLinkedText(Source.GetEmbargo()));
    Target.SetEmbargoDate(Source.GetEmbargoDate());
    Target.SetRespUnit(Source.GetResponseUnit());
    Target.SetAnlysUnit(Source.GetAnalysisUnit());
    Target.SetPreQuest(Source.GetPreQuestion());
    Target.SetLitQuest(Source.GetLiteralQuestion());
    Target.SetPostQuest(Source.GetPostQuestion());
    Target.SetIntrvInstr(Source.GetInterviewerInstructions());
    Target.SetUndocCodes(Source.GetUndocumentedCodes());
    Target.SetUniverse(ConvertUniverse(Source.GetUniverse()));
    Target.SetTotalResp(Source.GetTotalResponses());
    Target.SetText(Source.GetText());
    Target.SetStdCats(ConvertLinkedText(Source.GetStdCategories()));
    Target.SetStdCatsDate(Source.GetStdCategoriesDate());
    Target.SetCodingInstr(Source.GetCodingInstructions());
    CopyVersion(Source.GetVersion(), Target.GetVersion());
    CopyKeywords(&Source.GetConcepts(), Target.GetKeywords());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

void CopyStatisticsOptions(const Palvoro::TStatisticsOptions& Source, Jovstat::TStatisticsOptions& Target)
{
    Target.SetWeighted(Source.GetWeighted());
    Target.SetFrequencies(Source.GetFrequencies());
    Target.SetMissingAtEnd(Source.GetMissingAtEnd());
    const int sorting = Source.GetSorting();
    Target.SetSorting(sorting >= 1 && sorting <= 7 ? Jovstat::TStatisticsOptions::TSorting(sorting)
                                                   : Jovstat::TStatisticsOptions::VALUE_ASCENDING);
    Target.SetValid(Source.GetValid());
    Target.SetMin(Source.GetMin());
    Target.SetMax(Source.GetMax());
    Target.SetMean(Source.GetMean());
    Target.SetMeanWeighted(Source.GetMeanWeighted());
    Target.SetStdDev(Source.GetStdDev());
    Target.SetStdDevWeighted(Source.GetStdDevWeighted());
}

Jovstat::TMissing ConvertMissing(const Palvoro::TMissing& Source)
{
    Jovstat::TMissing missing;
    const int kind = Source.Type;
    missing.Type = kind >= 1 && kind <= 4 ? Jovstat::TMissing::TType(kind) : Jovstat::TMissing::NONE;
    missing.Value = Source.Value;
    return missing;
}

// A fixed-string text is ANSI as the study stores it; a byte that the page leaves undefined
// becomes its default character, which every export can write.
std::string DefinedAnsi(std::string Text)
{
    platform::AnsiCodePage().ReplaceUndefined(Text.data(), Text.size());
    return Text;
}

Jovstat::TStringMissing ConvertStringMissing(const Palvoro::TStringMissing& Source)
{
    Jovstat::TStringMissing missing;
    missing.Type = Source.Type == 1 ? Jovstat::TMissing::VALUE : Jovstat::TMissing::NONE;
    missing.Value = DefinedAnsi(Source.Text);
    return missing;
}

Jovstat::TGeoMap ConvertGeoMap(const Palvoro::TGeoMap& Source)
{
    Jovstat::TGeoMap map(Source.GetURI());
    map.SetFormat(Source.GetFormat());
    map.SetDescription(Source.GetDescription());
    return map;
}

Jovstat::TCategory ConvertCategory(const Palvoro::TCategory& Source)
{
    Jovstat::TCategory category(Source.GetValue());
    category.SetLabel(Source.GetLabel());
    category.SetText(Source.GetText());
    category.SetTransientFlag(Source.GetTransientFlag());
    return category;
}

void CopyLevelDescriptions(const Palvoro::TCategoryLevelDescriptions& Source,
                           Jovstat::TCategoryLevelDescriptions& Target, std::int32_t HighestLevel)
{
    for (std::int32_t level = 1; level <= HighestLevel; ++level) {
        Target.SetLabel(level, Source.GetLabel(level));
        if (Source.HasGeoMap(level))
            Target.SetGeoMap(level, ConvertGeoMap(Source.GetGeoMap(level)));
    }
}

// The categories in the order copying them one by one into the target gave: a value repeated
// in the source takes the place of its last category; a category given a parent goes to the end,
// in the order the parents were given, so the categories without a parent come first. The
// hierarchy is set in one change, in time linear in the categories whatever its shape.
void CopyCategories(const Palvoro::TCategories& Source, Jovstat::TCategories& Target)
{
    std::vector<Jovstat::TCategory> categories;
    // By value, the place in categories; each place's parent, and the step that put it at the
    // end of the order.
    std::unordered_map<std::string, std::size_t> places;
    std::vector<std::string> parents;
    std::vector<std::size_t> lastMoved;
    // Each source category is looked up once: those with a parent are remembered, by place.
    std::vector<std::pair<std::size_t, std::string>> children;
    std::size_t step = 0;
    std::int32_t highest = 0;
    categories.reserve(static_cast<std::size_t>(std::max(Source.Count(), 0)));
    for (std::int32_t i = 0; i < Source.Count(); ++i) {
        const Palvoro::TCategory& category = Source.Get(i);
        const auto [found, added] = places.try_emplace(category.GetValue(), categories.size());
        if (added) {
            categories.push_back(ConvertCategory(category));
            parents.emplace_back();
            lastMoved.push_back(step++);
        } else {
            categories[found->second] = ConvertCategory(category);
            lastMoved[found->second] = step++;
        }
        if (std::string parent = category.GetParent(); !parent.empty())
            children.emplace_back(found->second, std::move(parent));
        highest = std::max(highest, Source.GetLevel(category.GetValue()));
    }
    for (auto& [place, parent] : children) {
        if (parent == parents[place])
            continue;
        parents[place] = std::move(parent);
        lastMoved[place] = step++;
    }
    // The steps are distinct and below step: the order is read off them in one pass.
    std::vector<std::size_t> byStep(step, categories.size());
    for (std::size_t place = 0; place < categories.size(); ++place)
        byStep[lastMoved[place]] = place;
    std::vector<Jovstat::TCategory> ordered;
    ordered.reserve(categories.size());
    for (const std::size_t place : byStep)
        if (place < categories.size()) {
            ordered.push_back(categories[place]);
            ordered.back().SetParent(parents[place]);
        }
    Target.Assign(ordered);
    CopyLevelDescriptions(Source.GetLevelDescriptions(), Target.GetLevelDescriptions(), highest);
}

// What a variable keeps in its extended information: the weights, the layout, the statistics
// options and, for a number, the geographical flag and the rounding. Copied before the cases:
// the first save on the way then stores it as it ends up, so the final save does not take it
// out or resize it from under every text stored behind it. Described: with the statistics
// options and the geographical flag, which is read from the map among the categories.
void CopyExtendedInfo(const Palvoro::TDataset& Source, Jovstat::TDataset& Target, std::int32_t Index, bool Described)
{
    const Palvoro::TVariable& source = Source.GetVarAtIndex(Index);
    Jovstat::TVariable* target = nullptr;
    switch (source.GetType()) {
    case Palvoro::TVariable::NUMERIC: target = &Target.GetNumericVariable(Index); break;
    case Palvoro::TVariable::FIXED_STRING: target = &Target.GetFixedStringVariable(Index); break;
    case Palvoro::TVariable::DYNAMIC_STRING: target = &Target.GetDynamicStringVariable(Index); break;
    case Palvoro::TVariable::DATE: target = &Target.GetDateVariable(Index); break;
    }
    if (!target)
        return;
    target->SetWeightVariables(GetVariableNames(source.GetWeighting(), Source));
    target->SetValueColWidth(source.GetValueColWidth());
    target->SetLabelColWidth(source.GetLabelColWidth());
    target->SetTimeDimension(source.IsTemporal());
    if (Described)
        CopyStatisticsOptions(source.GetStatisticsOptions(), target->GetStatisticsOptions());
    if (source.GetType() != Palvoro::TVariable::NUMERIC)
        return;
    const Palvoro::TNumericVar& number = Source.GetNumericVarAtIndex(Index);
    Jovstat::TNumericVariable& numeric = Target.GetNumericVariable(Index);
    if (Described)
        numeric.SetGeographical(number.IsGeographical());
    numeric.SetRounding(number.GetRounding());
}

// The rest of a variable, once its cases are in. Described: with the documentation, which only
// the variables an export writes need.
void CopyVariable(const Palvoro::TVariable& Source, Jovstat::TVariable& Target, bool Described)
{
    Target.SetLabel(Source.GetLabel());
    if (Described)
        CopyVariableDocumentation(Source.GetDocumentation(), Target.GetDocumentation());
    Target.SetRecord(Source.GetRecSegNo());
    Target.SetPosition(Source.GetStartPos());
    Target.SetWidth(Source.GetWidth());
    Target.SetFormatCode(Source.GetDisplayFormat());
}

// Described: with the categories and the map, the costly part of a variable.
void CopyNumericVariable(const Palvoro::TNumericVar& Source, Jovstat::TNumericVariable& Target, bool Described)
{
    CopyVariable(Source, Target, Described);
    const std::int32_t level = Source.GetMeasureLevel();
    Target.SetMeasureLevel(level == 0 || level == 2 || level == 3 ? level : 1);
    Target.SetMin(Source.GetMin());
    Target.SetMax(Source.GetMax());
    Target.SetDecimals(Source.GetDecimals());
    Target.SetImplicitDecimals(Source.GetImplicitDecimals());
    for (std::int32_t i = 0; i < 3; ++i)
        Target.SetMissing(i, ConvertMissing(Source.GetMissing(i)));
    if (Described) {
        CopyCategories(Source.GetCategories(), Target.GetCategories());
        if (Source.HasGeoMap())
            Target.SetGeoMap(ConvertGeoMap(Source.GetGeoMap()));
    }
}

void CopyFixedStringVariable(const Palvoro::TFixedStringVar& Source, Jovstat::TFixedStringVariable& Target,
                             bool Described)
{
    CopyVariable(Source, Target, Described);
    for (std::int32_t i = 0; i < 3; ++i)
        Target.SetMissingExact(i, ConvertStringMissing(Source.GetMissing(i)));
    if (Described)
        CopyCategories(Source.GetCategories(), Target.GetCategories());
}

void CopyDateVariable(const Palvoro::TDateVar& Source, Jovstat::TDateVariable& Target, bool Described)
{
    CopyVariable(Source, Target, Described);
    Target.SetMin(Source.GetMin());
    Target.SetMax(Source.GetMax());
}

void CopyData(const Palvoro::TDataset& Source, Jovstat::TDataset& Target, std::int32_t Index, std::int32_t Cases)
{
    switch (Source.GetVarAtIndex(Index).GetType()) {
    case Palvoro::TVariable::NUMERIC: {
        const Palvoro::TNumericVar& source = Source.GetNumericVarAtIndex(Index);
        Jovstat::TNumericVariable& target = Target.GetNumericVariable(Index);
        std::vector<double> block;
        for (std::int32_t first = 0; first < Cases; first += BlockSize) {
            block.resize(std::min(BlockSize, Cases - first));
            source.GetData(first, std::int32_t(block.size()), block.data());
            target.SetValues(first, block);
        }
        break;
    }
    case Palvoro::TVariable::FIXED_STRING: {
        const Palvoro::TFixedStringVar& source = Source.GetFixedStringVarAtIndex(Index);
        Jovstat::TFixedStringVariable& target = Target.GetFixedStringVariable(Index);
        if (source.GetLength() != target.GetLength()) {
            for (std::int32_t i = 0; i < Cases; ++i)
                target.SetValue(i, DefinedAnsi(source.GetData(i)));
            break;
        }
        // The slots as stored: the target ends them as it takes them.
        std::vector<char> slots;
        for (std::int32_t first = 0; first < Cases; first += BlockSize) {
            const std::int32_t count = std::min(BlockSize, Cases - first);
            slots.resize(std::size_t(count) * std::size_t(source.GetLength()));
            source.GetStoredData(first, count, slots.data());
            platform::AnsiCodePage().ReplaceUndefined(slots.data(), slots.size());
            target.SetValues(first, count, slots.data());
        }
        break;
    }
    case Palvoro::TVariable::DYNAMIC_STRING: {
        const Palvoro::TDynamicStringVar& source = Source.GetDynamicStringVarAtIndex(Index);
        Jovstat::TDynamicStringVariable& target = Target.GetDynamicStringVariable(Index);
        std::string texts;
        std::vector<std::size_t> ends;
        std::vector<std::string_view> values;
        for (std::int32_t first = 0; first < Cases; first += BlockSize) {
            const std::int32_t count = std::min(BlockSize, Cases - first);
            source.GetData(first, count, texts, ends);
            values.resize(std::size_t(count));
            std::size_t begin = 0;
            for (std::size_t k = 0; k < values.size(); ++k) {
                values[k] = std::string_view(texts).substr(begin, ends[k] - begin);
                begin = ends[k];
            }
            target.SetValues(first, count, values.data());
        }
        break;
    }
    case Palvoro::TVariable::DATE: {
        const Palvoro::TDateVar& source = Source.GetDateVarAtIndex(Index);
        Jovstat::TDateVariable& target = Target.GetDateVariable(Index);
        // Both files store the same date records: they go across as bytes.
        std::vector<std::uint8_t> records;
        for (std::int32_t first = 0; first < Cases; first += BlockSize) {
            const std::int32_t count = std::min(BlockSize, Cases - first);
            records.resize(std::size_t(count) * Utils::DateRecordBytes);
            source.GetRecords(first, count, records.data());
            target.SetRecords(first, count, records.data());
        }
        break;
    }
    }
}

void CopyMetadata(const Palvoro::TDataset& Source, Jovstat::TDataset& Target, std::int32_t Index, bool Described)
{
    switch (Source.GetVarAtIndex(Index).GetType()) {
    case Palvoro::TVariable::NUMERIC:
        CopyNumericVariable(Source.GetNumericVarAtIndex(Index), Target.GetNumericVariable(Index), Described);
        break;
    case Palvoro::TVariable::FIXED_STRING:
        CopyFixedStringVariable(Source.GetFixedStringVarAtIndex(Index), Target.GetFixedStringVariable(Index),
                                Described);
        break;
    case Palvoro::TVariable::DYNAMIC_STRING:
        CopyVariable(Source.GetVarAtIndex(Index), Target.GetDynamicStringVariable(Index), Described);
        break;
    case Palvoro::TVariable::DATE:
        CopyDateVariable(Source.GetDateVarAtIndex(Index), Target.GetDateVariable(Index), Described);
        break;
    }
}

} // namespace

std::string AnsiName(const Palvoro::TVariable& Variable)
{
    return Unicode::UTF8ToAnsi(Variable.GetName());
}

std::set<std::string> GetVariableNames(const std::set<std::int32_t>& IDs, const Palvoro::TDataset& Source)
{
    std::set<std::string> names;
    for (const std::int32_t id : IDs)
        names.insert(AnsiName(Source.GetVar(id)));
    return names;
}

Jovstat::TNewVarInfo GetNumericVarInfo(const Palvoro::TNumericVar& Variable, std::int32_t CaseCount)
{
    Jovstat::TNewVarInfo real("", Jovstat::TNewVarInfo::REAL);
    // Block by block, so that a column leaving the integer range early is not read to its end.
    Palvoro::TNumericVar::TValueRange range;
    for (std::int32_t first = 0; first < CaseCount; first += BlockSize) {
        const Palvoro::TNumericVar::TValueRange block =
            Variable.GetValueRange(first, std::min(BlockSize, CaseCount - first));
        if (!block.Integral)
            return real;
        if (!block.Seen)
            continue;
        if (!range.Seen) {
            range = block;
        } else {
            range.Lowest = std::min(range.Lowest, block.Lowest);
            range.Highest = std::max(range.Highest, block.Highest);
        }
        if (range.Lowest < LowestInteger || range.Highest > HighestInteger)
            return real;
    }
    Jovstat::TNewVarInfo info("", Jovstat::TNewVarInfo::INTEGER);
    if (!range.Seen) {
        info.MinValue = info.MaxValue = 0;
        return info;
    }
    info.MinValue = std::int32_t(range.Lowest);
    info.MaxValue = std::int32_t(range.Highest);
    return info;
}

bool CopyVariables(Palvoro::TDataset& Source, Jovstat::TDataset& Target, Progress::TProgress& Progress,
                   const TDescribedVariables& Described)
{
    const std::int32_t cases = Source.CaseCount();
    if (cases >= 1 && !Target.AddCases(cases, false))
        return false;
    std::vector<Jovstat::TNewVarInfo> list;
    for (std::int32_t i = 0; i < Source.VarCount(); ++i) {
        const Palvoro::TVariable& variable = Source.GetVarAtIndex(i);
        Jovstat::TNewVarInfo info("", Jovstat::TNewVarInfo::DYNAMICSTRING);
        switch (variable.GetType()) {
        case Palvoro::TVariable::NUMERIC: info = GetNumericVarInfo(Source.GetNumericVarAtIndex(i), cases); break;
        case Palvoro::TVariable::FIXED_STRING:
            info.Type = Jovstat::TNewVarInfo::FIXEDSTRING;
            info.FixedStringLength = Source.GetFixedStringVarAtIndex(i).GetLength();
            break;
        case Palvoro::TVariable::DYNAMIC_STRING: break;
        case Palvoro::TVariable::DATE: info.Type = Jovstat::TNewVarInfo::DATE; break;
        }
        info.Name = AnsiName(variable);
        list.push_back(info);
        Progress.Step(1);
    }
    if (!Target.AddVariables(list, false))
        return false;
    Progress.Step(std::uint32_t(list.size()));
    // The selection asks only for the variables' names.
    const std::vector<bool> described = Described ? Described(Target) : std::vector<bool>();
    const auto isDescribed = [&](std::int32_t i) {
        return !Described || (std::size_t(i) < described.size() && described[std::size_t(i)]);
    };
    for (std::int32_t i = 0; i < Source.VarCount(); ++i) {
        CopyExtendedInfo(Source, Target, i, isDescribed(i));
        Progress.Step(1);
    }
    for (std::int32_t i = 0; i < Source.VarCount(); ++i) {
        if (cases >= 1)
            CopyData(Source, Target, i, cases);
        Progress.Step(1);
    }
    for (std::int32_t i = 0; i < Source.VarCount(); ++i) {
        CopyMetadata(Source, Target, i, isDescribed(i));
        Progress.Step(1);
    }
    return true;
}

} // namespace PalvoroConvert
