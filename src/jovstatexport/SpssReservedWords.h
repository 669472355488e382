#pragma once
// The keywords that SPSS syntax reserves and a variable may not be named.

// ALL, AND, BY, EQ, GE, GT, LE, LT, NE, NOT, OR, TO, WITH, ignoring letter case.
bool IsSpssReservedWord(const char* Name);
