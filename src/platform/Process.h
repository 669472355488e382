#pragma once
// Starting another program by argument vector: never through a shell.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The exit code a started program reports while it still runs.
constexpr std::int32_t StillActive = 259;

// Starts Arguments[0] (a path; searched on PATH only when it holds no "/") with the caller's
// environment and folder. With Wait, waits and returns the exit code (128 + signal number for a
// program ended by a signal); without, returns StillActive. Returns -1 when it cannot start.
std::int32_t StartProcess(const std::vector<std::string>& Arguments, bool Wait);

// The folder of the running executable (from /proc/self/exe, never argv[0]), without a trailing "/".
std::string ExecutableFolder();

} // namespace platform
