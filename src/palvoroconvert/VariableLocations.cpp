/*
 * Finds the first problem in a dataset's start columns and widths and puts it into words.
 * CheckLocations returns a problem code with the numbers it concerns; DescribeLocationCheck
 * renders that as one plain line, LocationMessage as a caption and text from the language
 * database. The order of the numbers ties them together: LocationMessage tells by position which
 * number is a column and which placeholder it fills, so a changed Fail call must be matched there.
 */
#include "palvoroconvert/VariableLocations.h"

#include <map>
#include <utility>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/variables/Variable.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageDB.h"

namespace PalvoroConvert {

namespace {

constexpr std::int32_t DateWidth = 10;

// The missing-integer mark, and anything below 1, leaves a location unset: a width of 0 or less
// would otherwise hide overlaps and a column below 1 does not exist.
bool IsSet(std::int32_t Value) { return Value >= 1 && Value != 2147483647; }

TLocationCheck Fail(TLocationProblem Problem, std::vector<std::int64_t> Numbers)
{
    TLocationCheck check;
    check.Problem = Problem;
    check.Numbers = std::move(Numbers);
    return check;
}

} // namespace

// A later pass starts only when the one before found nothing, so a width problem in variable 5 is
// reported ahead of an unset start column in variable 1.
TLocationCheck CheckLocations(const Palvoro::TDataset& Dataset)
{
    const int count = Dataset.VarCount();
    for (int i = 0; i < count; ++i) {
        const Palvoro::TVariable& var = Dataset.GetVarAtIndex(i);
        const std::int32_t width = var.GetWidth();
        // Tested before the date rule, so a date variable of width 0 is reported as having no
        // width, not as a date of wrong width.
        if (!IsSet(width))
            return Fail(TLocationProblem::UNDEFINED_VAR_WIDTH, {i + 1});
        if (var.GetType() == Palvoro::TVariable::DATE && width != DateWidth)
            return Fail(TLocationProblem::INVALID_DATE_VAR_WIDTH, {i + 1});
    }
    // Start column -> (width, index).
    std::map<std::int32_t, std::pair<std::int32_t, int>> starts;
    for (int i = 0; i < count; ++i) {
        const Palvoro::TVariable& var = Dataset.GetVarAtIndex(i);
        const std::int32_t start = var.GetStartPos();
        if (!IsSet(start))
            return Fail(TLocationProblem::UNDEFINED_VAR_START_COL, {i + 1});
        // The map sorts by start column for the overlap pass. When the column is taken, emplace
        // inserts nothing and points at the earlier entry, which supplies the first variable
        // number.
        const auto [at, added] = starts.emplace(start, std::make_pair(var.GetWidth(), i));
        if (!added)
            return Fail(TLocationProblem::DUPLICATING_START_COLUMNS, {at->second.second + 1, start, i + 1});
    }
    std::int64_t end = -1;
    int previous = -1;
    for (const auto& [start, info] : starts) {
        // The end is exclusive: start 1 with width 5 gives 6, so a next start of 6 passes and 5
        // overlaps. Comparing neighbours is enough, since ends only grow while no overlap is
        // found.
        if (start < end)
            return Fail(TLocationProblem::OVERLAPPING_VARIABLES, {previous + 1, info.second + 1});
        // Widened before adding, because a start near the 32-bit limit plus its width would
        // overflow.
        end = static_cast<std::int64_t>(start) + info.first;
        previous = info.second;
    }
    return {};
}

const char* LocationProblemName(TLocationProblem Problem)
{
    switch (Problem) {
    case TLocationProblem::NONE: return "";
    case TLocationProblem::UNDEFINED_VAR_WIDTH: return "UNDEFINED_VAR_WIDTH";
    case TLocationProblem::INVALID_DATE_VAR_WIDTH: return "INVALID_DATE_VAR_WIDTH";
    case TLocationProblem::UNDEFINED_VAR_START_COL: return "UNDEFINED_VAR_START_COL";
    case TLocationProblem::DUPLICATING_START_COLUMNS: return "DUPLICATING_START_COLUMNS";
    case TLocationProblem::OVERLAPPING_VARIABLES: return "OVERLAPPING_VARIABLES";
    }
    return "";
}

// Variables 2 and 5 overlapping give "OVERLAPPING_VARIABLES 2 5".
std::string DescribeLocationCheck(const TLocationCheck& Check)
{
    if (Check.Ok())
        return "ok";
    std::string text = LocationProblemName(Check.Problem);
    for (const std::int64_t number : Check.Numbers)
        text += " " + std::to_string(number);
    return text;
}

TLocationMessage LocationMessage(const TLocationCheck& Check, Translation::LangDB::TLanguageDB& DB,
                                 const Palvoro::TDataset* NamesFrom)
{
    namespace CK = Translation::Keys::Common;
    const Translation::Keys::TKey* key = nullptr;
    // Every problem except NONE has to set key, which is dereferenced below.
    switch (Check.Problem) {
    case TLocationProblem::NONE: return {};
    case TLocationProblem::UNDEFINED_VAR_WIDTH: key = &CK::UNDEFINED_VAR_WIDTH_SIMPLE; break;
    case TLocationProblem::INVALID_DATE_VAR_WIDTH: key = &CK::INVALID_DATE_VAR_WIDTH_SIMPLE; break;
    case TLocationProblem::UNDEFINED_VAR_START_COL: key = &CK::UNDEFINED_VAR_START_COL_SIMPLE; break;
    case TLocationProblem::DUPLICATING_START_COLUMNS: key = &CK::DUPLICATING_START_COLUMNS_SIMPLE; break;
    case TLocationProblem::OVERLAPPING_VARIABLES: key = &CK::OVERLAPPING_VARIABLES_SIMPLE; break;
    }
    std::vector<std::string> fills;
    for (std::size_t i = 0; i < Check.Numbers.size(); ++i) {
        std::string number = std::to_string(Check.Numbers[i]);
        // The second number of a duplicated start is the column, every other one a variable.
        const bool variable = !(Check.Problem == TLocationProblem::DUPLICATING_START_COLUMNS && i == 1);
        // Numbers count from 1, dataset indexes from 0. A number outside NamesFrom stays without a
        // name.
        const std::int64_t index = Check.Numbers[i] - 1;
        if (NamesFrom != nullptr && variable && index >= 0 && index < NamesFrom->VarCount())
            number += " (" + NamesFrom->GetImpl()->GetVarName(static_cast<int>(index)) + ")";
        fills.push_back(std::move(number));
    }
    // In one pass, so that no text filled in is read again for a placeholder.
    const std::string text = DB.GetMessageText(*key);
    TLocationMessage message{DB.GetMessageTitle(*key), std::string()};
    // "%s1" takes the first fill: n becomes 0, the fill is appended and the digit is skipped along
    // with "%s". With two fills, "%s3" gives n = 2 and is copied unchanged, character by
    // character.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t n = at + 2 < text.size() && text.compare(at, 2, "%s") == 0 && text[at + 2] >= '1'
                                  ? static_cast<std::size_t>(text[at + 2] - '1')
                                  : fills.size();
        if (n < fills.size()) {
            message.Text += fills[n];
            at += 2;
        } else
            message.Text += text[at];
    }
    return message;
}

} // namespace PalvoroConvert
