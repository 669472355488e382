/*
 * Adapts the shared Stata file operations to release 110 and its neighbours, turning the requested
 * version into a release that decides the name and length widths.
 */
#include "jovstatexport/StataIO.h"

namespace Stata7 {

namespace {

int ReleaseOf(int Version)
{
    // Tested first because 6 is also below 108 and would otherwise become 110.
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

// 128 and 255 are the codes of strings of 1 and 128 characters, 127 + n.
constexpr JovstatExportImpl::TStataTypeCodes Codes = {TypeByte, TypeInt, TypeLong, TypeFloat, TypeDouble, 0x7F, 0x7FFF, 0x7FFFFFFF, 128, 255};

} // namespace

int StataDataset::FieldWidth(unsigned char Type)
{
    return JovstatExportImpl::StataFieldWidth(Codes, Type);
}

void StataDataset::PutEmpty(unsigned char Type, unsigned char* At)
{
    JovstatExportImpl::PutStataEmpty(Codes, Type, At);
}

// The base is constructed before MRelease, so the release is worked out once for each.
StataDataset::StataDataset(const std::string& FileName, std::int32_t NumberOfVariables, int Version,
                           const std::tm* Time)
    : TStataDatasetOps(FileName, NumberOfVariables, FormatOf(ReleaseOf(Version)), Time), MRelease(ReleaseOf(Version))
{
}

} // namespace Stata7
