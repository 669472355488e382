#pragma once
// The keywords that SPSS syntax reserves and a variable may not be named, and the SPSS name
// rule built on them.
#include <cstdint>

#include "jovstatexport/NameRule.h"

// ALL, AND, BY, EQ, GE, GT, LE, LT, NE, NOT, OR, TO, WITH, ignoring letter case.
bool IsSpssReservedWord(const char* Name);

namespace JovstatExport {

// The SPSS names of every form that SPSS reads (system file, portable file, command file): a
// reserved word and a name that does not start with a letter get "@" in front or first, any
// character but a letter, digit, "@", "$" or "#" becomes "_" (so a name never ends in a full
// stop, which would end a command), at most MaxLength characters.
TNameRule SpssNameRule(std::int32_t MaxLength);

// The system file's and the command file's length.
constexpr std::int32_t SpssNameLength = 64;

} // namespace JovstatExport
