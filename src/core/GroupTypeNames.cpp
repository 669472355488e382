/*
 * Translates between a group kind's number and its word through one table, in which a word's
 * position is its number.
 */
#include "core/GroupTypeNames.h"

#include <array>

#include "core/Assert.h"

namespace Utils {
namespace {

const std::array<std::string, GroupTypeCount>& Names()
{
    // The order is binding: "grid" stands third and so is kind 2, and moving a word would change
    // the meaning of numbers in both directions.
    static const std::array<std::string, GroupTypeCount> names = {
        "section",   "multipleresp", "grid",   "display", "repetition", "subject",    "version",
        "iteration", "analysis",     "pragmatic", "record", "file",     "randomized", "other"};
    return names;
}

} // namespace

const std::string& GroupTypeName(std::int32_t Type)
{
    PALVORO_ASSERT(Type >= 0 && Type < GroupTypeCount);
    return Names()[static_cast<std::size_t>(Type)];
}

std::int32_t GroupTypeOfName(const std::string& Word)
{
    for (std::int32_t k = 0; k < GroupTypeCount; ++k)
        if (Names()[static_cast<std::size_t>(k)] == Word)
            return k;
    return -1;
}

} // namespace Utils
