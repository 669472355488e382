#pragma once
// Whether a dataset's fixed-format locations let each variable be written at its stored start
// column and width: every variable has both, dates are 10 wide, no two start in one column and
// none overlaps the one before. The fixed-column exports refuse a dataset that fails; the browser,
// study-export and study-dump report the first problem found.
#include <cstdint>
#include <string>
#include <vector>

namespace Palvoro {
class TDataset;
}

namespace Translation::LangDB {
class TLanguageDB;
}

namespace PalvoroConvert {

enum class TLocationProblem {
    NONE,
    UNDEFINED_VAR_WIDTH,
    INVALID_DATE_VAR_WIDTH,
    UNDEFINED_VAR_START_COL,
    DUPLICATING_START_COLUMNS,
    OVERLAPPING_VARIABLES
};

struct TLocationCheck {
    TLocationProblem Problem = TLocationProblem::NONE;
    // Variables counted from 1, in the order the messages name them:
    //   the width and start problems: the variable;
    //   duplicated start: the variable met first, the start column as stored, this variable;
    //   overlap: the variable that starts first, the one that starts inside it.
    std::vector<std::int64_t> Numbers;

    bool Ok() const { return Problem == TLocationProblem::NONE; }
};

// The three passes in order (widths, then start columns, then overlaps); the first problem ends
// the check. A width or start column below 1 counts as not set; ends are reckoned in 64 bits.
TLocationCheck CheckLocations(const Palvoro::TDataset& Dataset);

// The message key's stem ("UNDEFINED_VAR_WIDTH"); empty for NONE.
const char* LocationProblemName(TLocationProblem Problem);

// "ok", or the problem's name followed by its numbers, blank-separated.
std::string DescribeLocationCheck(const TLocationCheck& Check);

// The warning a failed check gives before a single dataset is exported in fixed columns, from
// DB, the common language database: its caption and its text with the numbers in place. With
// NamesFrom, the dataset checked, each variable's name follows its number in brackets.
struct TLocationMessage {
    std::string Caption;
    std::string Text;
};
TLocationMessage LocationMessage(const TLocationCheck& Check, Translation::LangDB::TLanguageDB& DB,
                                 const Palvoro::TDataset* NamesFrom = nullptr);

} // namespace PalvoroConvert
