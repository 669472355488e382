#pragma once
// Builds the error reporter's language text files (.btx) from UTF-8 sources.
//
// Source format, line by line: blank lines and lines starting with "#" are skipped; "[group N]"
// starts group N (groups are numbered from 0 in order; the lines before the first header are
// group 0); "N=text" is text N of the current group, numbered from 0 in order, the text running
// to the end of the line exactly as written (a CR before the line feed is dropped). Inside a
// text "%n" stands for a line break. Texts are stored in the ANSI code page: a character the
// page cannot hold is an error.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace BtxBuilder {

struct TSourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using TGroups = std::vector<std::vector<std::string>>;

// The groups of a source text, in the ANSI code page. Raises TSourceError naming the line.
TGroups ParseSource(const std::string& Source);
// The file: the word 0, the version, 40 zero bytes, the group count, the group offsets, then
// each group's text count and NUL-terminated texts; little-endian.
std::string BuildFile(const TGroups& Groups, std::uint16_t Version = 3);

} // namespace BtxBuilder
