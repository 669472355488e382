#include <gtest/gtest.h>

#include <vector>

#include "core/BranchWalk.h"

using Utils::WalkBranches;

TEST(BranchWalk, GivesLevelsOrTheFirstNodeOfACycle)
{
    struct {
        std::vector<std::int32_t> Parents;
        std::vector<std::int32_t> Starts;
        std::int32_t Cycle;
        std::vector<std::int32_t> Levels;
    } const cases[] = {
        {{}, {}, -1, {}},
        {{-1, 0, 1, -1, 3}, {}, -1, {1, 2, 3, 1, 2}},
        // A child before its parent: the walk from it goes up first.
        {{2, -1, 1}, {}, -1, {3, 1, 2}},
        {{0}, {}, 0, {}},
        // 0 -> 1 -> 2 -> 1: the walk from 0 meets 1 twice first.
        {{1, 2, 1}, {}, 1, {}},
        // The nodes outside the cycle are walked first and stay sound.
        {{-1, 0, 3, 2}, {}, 2, {}},
        // Only the given starts are walked; a node no walk reaches stays 0.
        {{-1, 0, -1}, {1}, -1, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> levels;
        EXPECT_EQ(WalkBranches(c.Parents, c.Starts, levels), c.Cycle);
        if (c.Cycle < 0) {
            EXPECT_EQ(levels, c.Levels);
        }
    }
}

TEST(BranchWalk, ADeepChainIsWalkedOnce)
{
    // Each node the parent of the one before it: a quadratic walk of 10^6 nodes would not finish
    // within the test's time limit; no clock is read, so a busy machine does not fail it.
    const std::int32_t count = 1000000;
    std::vector<std::int32_t> parents(count);
    for (std::int32_t node = 0; node < count; ++node)
        parents[static_cast<std::size_t>(node)] = node + 1 < count ? node + 1 : -1;
    std::vector<std::int32_t> levels;
    EXPECT_EQ(WalkBranches(parents, {}, levels), -1);
    EXPECT_EQ(levels.front(), count);
    EXPECT_EQ(levels.back(), 1);
}
