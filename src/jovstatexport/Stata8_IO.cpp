#include "jovstatexport/Stata8_IO.h"

#include <cmath>
#include <cstring>

namespace Stata8 {

namespace {

JovstatExportImpl::TStataFormat Format113()
{
    JovstatExportImpl::TStataFormat Format;
    Format.Release = 113;
    Format.NameWidth = 33;
    Format.ExpansionLengthWidth = 4;
    Format.MaxLabelText = MaxStringWidth;
    Format.FieldWidth = &StataDataset::FieldWidth;
    Format.PutEmpty = &StataDataset::PutEmpty;
    return Format;
}

template <class T> void Put(unsigned char* At, T Value)
{
    std::memcpy(At, &Value, sizeof Value);
}

} // namespace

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
        return Type <= MaxStringWidth ? Type : 0;
    }
}

void StataDataset::PutEmpty(unsigned char Type, unsigned char* At)
{
    switch (Type) {
    case TypeByte:
        Put<std::int8_t>(At, MissingByte);
        break;
    case TypeInt:
        Put<std::int16_t>(At, MissingInt);
        break;
    case TypeLong:
        Put<std::int32_t>(At, MissingLong);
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

StataDataset::StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, const std::tm* Time)
    : TStataDatasetOps(FileName, NumberOfVariables, Format113(), Time)
{
}

} // namespace Stata8
