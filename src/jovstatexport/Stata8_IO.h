#pragma once
// A Stata data file of release 113, written in the host's byte order. It behaves as the release
// 110 file; the type codes, their empty values and the longest label text differ.
#include <cstdint>
#include <ctime>
#include <string>

#include "jovstatexport/impl/StataFile.h"

namespace Stata8 {

using StataCaserec = JovstatExportImpl::TStataCaseRecord;

// Type codes of release 113; a string of n characters (1..244) has the code n.
constexpr unsigned char TypeByte = 251;
constexpr unsigned char TypeInt = 252;
constexpr unsigned char TypeLong = 253;
constexpr unsigned char TypeFloat = 254;
constexpr unsigned char TypeDouble = 255;
constexpr int MaxStringWidth = 244;

// The system-missing value "." of each integer type; .a to .z follow it.
constexpr std::int32_t MissingByte = 101;
constexpr std::int32_t MissingInt = 32741;
constexpr std::int32_t MissingLong = 2147483621;

// As Stata7::StataDataset, without a version: the release is 113.
class StataDataset : public JovstatExportImpl::TStataDatasetOps {
public:
    StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, const std::tm* Time = nullptr);

    static int FieldWidth(unsigned char Type);
    static void PutEmpty(unsigned char Type, unsigned char* At);
};

} // namespace Stata8
