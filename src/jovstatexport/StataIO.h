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

bool IsHostLittleEndian();
// Reverses the bytes of each of Count values of Width bytes, in place.
void ByteSwap(void* Data, int Width, int Count);

class StataDataset {
public:
    using StataCaserecType = StataCaserec;

    // Version 6 gives release 108, 7 and other values below 108 give 110, 108 and above stay.
    // Time stamps the header; none takes the local time now.
    StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, int Version,
                 const std::tm* Time = nullptr);
    ~StataDataset();
    StataDataset(const StataDataset&) = delete;
    StataDataset& operator=(const StataDataset&) = delete;

    // 0 when open for writing, else 34, 35, 36 (could not open, no access, no folder), 102 (more
    // variables than a file holds) or 12 (the header could not be written).
    int GetOpenResult() const { return MFile.GetOpenResult(); }
    int GetRelease() const { return MRelease; }
    // Width of a name field, terminator included.
    int GetNameWidth() const { return MFile.GetNameWidth(); }
    std::int32_t GetCurrentCase() const { return MFile.GetCurrentCase(); }

    // 14 position outside 1..n, 4 not open; 0.
    int SetVariable(int Position, unsigned char Type, const char* Name, const char* Format, const char* Label);
    // 4 not open, 14 position outside 1..n, 12 a label of that name (ignoring case) exists; 0.
    // Without a name the label is called V and the position.
    int AddValueLabel(int Position, const char* Name, const std::int32_t* Values, const char* const* Texts,
                      int Count);
    // 4 not open, 20 declared before; 0.
    int SetNumberOfCases(std::int32_t Count);
    // 15 case 0 or beyond the declared number, 16 no variables (or not open), 17 a variable
    // without type or name, 12 a write failed; 0.
    int GoToCase(std::int32_t Case);
    StataCaserec* GetCaseRecord() { return MFile.GetCaseRecord(); }
    // Writes the rest and puts the file in place: 0, 12 when a step failed (nothing is left),
    // or the open result.
    int Close();
    // Close in two steps, so that files written beside this one are put in place together.
    int Finish();
    int Publish();

    static int FieldWidth(unsigned char Type);
    // Writes the empty value of a numeric type, in host order.
    static void PutEmpty(unsigned char Type, unsigned char* At);

private:
    int MRelease;
    JovstatExportImpl::TStataFile MFile;
};

} // namespace Stata7
