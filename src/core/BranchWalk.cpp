/*
 * Climbs parent links from each start, then numbers the nodes met on the way back down. A node
 * goes from UNSEEN through ON_WALK to SOUND at most once, which bounds the total work.
 */
#include "core/BranchWalk.h"

#include <cstddef>

namespace Utils {

std::int32_t WalkBranches(const std::vector<std::int32_t>& Parents, const std::vector<std::int32_t>& Starts,
                          std::vector<std::int32_t>& Levels)
{
    enum TState : unsigned char { UNSEEN, ON_WALK, SOUND };
    const std::size_t count = Parents.size();
    std::vector<TState> states(count, UNSEEN);
    Levels.assign(count, 0);
    std::vector<std::int32_t> walk;
    const std::size_t starts = Starts.empty() ? count : Starts.size();
    for (std::size_t index = 0; index < starts; ++index) {
        walk.clear();
        std::int32_t level = 0;
        std::int32_t node = Starts.empty() ? static_cast<std::int32_t>(index) : Starts[index];
        for (;;) {
            TState& state = states[static_cast<std::size_t>(node)];
            if (state == SOUND) {
                level = Levels[static_cast<std::size_t>(node)];
                break;
            }
            // Finished walks leave their nodes SOUND, so ON_WALK means this same walk has returned
            // to the node.
            if (state == ON_WALK)
                return node;
            state = ON_WALK;
            walk.push_back(node);
            node = Parents[static_cast<std::size_t>(node)];
            if (node < 0)
                break;
        }
        // Goes from the topmost node down: Parents {-1, 0, 1} with start 2 collects 2, 1, 0 and
        // gives nodes 0, 1, 2 the levels 1, 2, 3.
        for (auto entry = walk.rbegin(); entry != walk.rend(); ++entry) {
            Levels[static_cast<std::size_t>(*entry)] = ++level;
            states[static_cast<std::size_t>(*entry)] = SOUND;
        }
    }
    return -1;
}

} // namespace Utils
