#pragma once
// The levels of a forest given by parent links, found in time linear in the number of nodes
// whatever the depth: each walk goes up a branch only until it meets a node whose level is known.
#include <cstdint>
#include <vector>

namespace Utils {

// Parents[n] is the parent of node n, or -1 for a root; every other entry must be a node.
// Starts are the nodes to walk from, in order; empty means every node in order.
// Levels is resized to the node count: a root is level 1, a child one more than its parent, a
// node no walk reached 0.
// Returns -1 when the branches are sound; else the node met twice first on the first walk that
// closes a cycle: the node a walk from that start alone would meet twice first, since a sound
// branch cannot lead back into the walk.
std::int32_t WalkBranches(const std::vector<std::int32_t>& Parents, const std::vector<std::int32_t>& Starts,
                          std::vector<std::int32_t>& Levels);

} // namespace Utils
