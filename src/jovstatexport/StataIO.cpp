#include "jovstatexport/StataIO.h"

#include <cmath>
#include <cstring>

namespace Stata7 {

namespace {

int ReleaseOf(int Version)
{
    if (Version == 6)
        return 108;
    return Version < 108 ? 110 : Version;
}

JovstatExportImpl::TStataFormat FormatOf(int Release)
{
    JovstatExportImpl::TStataFormat Format;
    Format.Release = Release;
    Format.NameWidth = Release >= 110 ? 33 : 9;
    Format.ExpansionLengthWidth = Release >= 110 ? 4 : 2;
    Format.MaxLabelText = 80;
    Format.FieldWidth = &StataDataset::FieldWidth;
    Format.PutEmpty = &StataDataset::PutEmpty;
    return Format;
}

template <class T> void Put(unsigned char* At, T Value)
{
    std::memcpy(At, &Value, sizeof Value);
}

} // namespace

bool IsHostLittleEndian()
{
    return JovstatExportImpl::IsHostLittleEndian();
}

void ByteSwap(void* Data, int Width, int Count)
{
    JovstatExportImpl::ByteSwap(Data, Width, Count);
}

int StataDataset::FieldWidth(unsigned char Type)
{
    switch (Type) {
    case TypeByte:
        return 1;
    case TypeInt:
        return 2;
    case TypeLong:
    case TypeFloat:
        return 4;
    case TypeDouble:
        return 8;
    default:
        return Type >= 128 ? Type - 127 : 0;
    }
}

void StataDataset::PutEmpty(unsigned char Type, unsigned char* At)
{
    switch (Type) {
    case TypeByte:
        Put<std::int8_t>(At, 0x7F);
        break;
    case TypeInt:
        Put<std::int16_t>(At, 0x7FFF);
        break;
    case TypeLong:
        Put<std::int32_t>(At, 0x7FFFFFFF);
        break;
    case TypeFloat:
        Put<float>(At, std::ldexp(1.0f, 127));
        break;
    case TypeDouble:
        Put<double>(At, std::ldexp(1.0, 1023));
        break;
    default:
        break;
    }
}

StataDataset::StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, int Version,
                           const std::tm* Time)
    : TStataDatasetOps(FileName, NumberOfVariables, FormatOf(ReleaseOf(Version)), Time), MRelease(ReleaseOf(Version))
{
}

} // namespace Stata7
