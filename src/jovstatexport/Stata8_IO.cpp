/*
 * Adapts the shared Stata file operations to release 113: the constructor hands the base a format
 * with that release's widths and pointers to the two static functions, which look up one table of
 * type codes.
 */
#include "jovstatexport/Stata8_IO.h"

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

// The last two are the codes of the shortest and longest string, whose code is its length.
constexpr JovstatExportImpl::TStataTypeCodes Codes = {TypeByte, TypeInt, TypeLong, TypeFloat, TypeDouble,
                                                      MissingByte, MissingInt, MissingLong, 1, MaxStringWidth};

} // namespace

int StataDataset::FieldWidth(unsigned char Type)
{
    return JovstatExportImpl::StataFieldWidth(Codes, Type);
}

void StataDataset::PutEmpty(unsigned char Type, unsigned char* At)
{
    JovstatExportImpl::PutStataEmpty(Codes, Type, At);
}

StataDataset::StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, const std::tm* Time)
    : TStataDatasetOps(FileName, NumberOfVariables, Format113(), Time)
{
}

} // namespace Stata8
