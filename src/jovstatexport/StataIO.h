#pragma once
// A Stata data file of release 110 (108 on request), written in the host's byte order.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "jovstatexport/impl/StataFile.h"

namespace Stata7 {

using StataCaserec = JovstatExportImpl::TStataCaseRecord;

// Type codes of release 110.
constexpr unsigned char TypeByte = 'b';
constexpr unsigned char TypeInt = 'i';
constexpr unsigned char TypeLong = 'l';
constexpr unsigned char TypeFloat = 'f';
constexpr unsigned char TypeDouble = 'd';
// A string of n characters (1..128) has the code 127 + n.
constexpr unsigned char StringType(int Width) { return static_cast<unsigned char>(127 + Width); }

// Not derived from the release 113 class; both share their operations.
class StataDataset : public JovstatExportImpl::TStataDatasetOps {
public:
    // Version 6 gives release 108, 7 and other values below 108 give 110, 108 and above stay.
    // Time stamps the header; none takes the local time now.
    StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, int Version,
                 const std::tm* Time = nullptr);

    int GetRelease() const { return MRelease; }

    static int FieldWidth(unsigned char Type);
    // Writes the empty value of a numeric type, in host order.
    static void PutEmpty(unsigned char Type, unsigned char* At);

private:
    int MRelease;
};

} // namespace Stata7
