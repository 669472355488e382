/*
 * Translates between the codes stored in a dataset file and the values the program works with,
 * picks storage classes and column sizes, checks variable names, and reads and writes date fields
 * and the header buffer. The CodeTo functions turn a byte outside their range into 0 instead of
 * failing, so the caller decides whether 0 is acceptable. ChooseVarClass, GetValueSize and
 * ColumnSize depend on each other: the class picked by the first decides the bytes the other two
 * compute. Nothing here keeps state between calls.
 */
#include "jovstat/impl/Conventions.h"

#include <algorithm>
#include <cfloat>

#include "core/Assert.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "platform/AsciiCase.h"

using TypeConversion::ToString;

namespace JovstatImpl {

double SysMiss()
{
    return DBL_MAX;
}

void InvalidOp(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "InvalidOp"));
}

std::int32_t DatasetTypeToCode(std::int32_t Type)
{
    // Type 1 and an unknown type both give 0; types 2 to 5 give 1 to 4, so type 4 is stored as 3.
    return Type >= 2 && Type <= 5 ? Type - 1 : 0;
}

std::int32_t CodeToDatasetType(std::int32_t Code)
{
    // Undoes DatasetTypeToCode for types 1 to 5. A code such as 9 becomes type 0, which Open
    // refuses.
    return Code >= 0 && Code <= 4 ? Code + 1 : 0;
}

std::int32_t TypeToVarClass(std::int32_t Type)
{
    // Relies on Double, FixedString, DynamicString and Date being consecutive: type 2 gives 5 + 2
    // = 7, DynamicString.
    PALVORO_ASSERT(Type >= 0 && Type <= 3);
    return VarClass::Double + Type;
}

std::int32_t CodeToDataMode(std::int32_t Code)
{
    return Code == 1 || Code == 2 ? Code : 0;
}

std::int32_t CodeToMeasureLevel(std::int32_t Code)
{
    return Code >= 1 && Code <= 3 ? Code : 0;
}

std::int32_t CodeToMeasureSetting(std::int32_t Code)
{
    return Code == 1 || Code == 2 ? Code : 0;
}

std::int32_t CodeToSecondMeasureSetting(std::int32_t Code)
{
    return Code >= 1 && Code <= 4 ? Code : 0;
}

std::int32_t MissingKindToCode(std::int32_t Kind)
{
    // Kinds 2 and 4 trade places and 1 and 3 stay, so the mapping is its own inverse (2 to 4 and
    // back to 2). CodeToMissingKind relies on that, and a new kind must keep it.
    switch (Kind) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    default: return 0;
    }
}

std::int32_t CodeToMissingKind(std::int32_t Code)
{
    return MissingKindToCode(Code);
}

std::int32_t StringMissingKindToCode(std::int32_t Kind)
{
    return Kind == 1 ? 1 : 0;
}

std::int32_t CodeToStringMissingKind(std::int32_t Code)
{
    return Code == 1 ? 1 : 0;
}

std::int32_t ChooseVarClass(const Jovstat::TNewVarInfo& Info, std::int32_t& Base)
{
    Base = 0;
    switch (Info.Type) {
    case Jovstat::TNewVarInfo::INTEGER: {
        // Without both bounds the range is unknown, so the variable gets Double and Base stays 0.
        if (Info.MinValue == SysMissInt || Info.MaxValue == SysMissInt)
            return VarClass::Double;
        const std::int32_t low = std::min(Info.MinValue, Info.MaxValue);
        const std::int32_t high = std::max(Info.MinValue, Info.MaxValue);
        // Subtracted as doubles because the difference may not fit 32 bits: -2000000000 to
        // 2000000000 spans 4000000000.
        const double range = double(high) - double(low);
        Base = low;
        // Offsets 0 to 14 leave one of the 16 half-byte values unused, and the limits 254 and
        // 65534 likewise leave one. Values 1 to 15 fit with Base 1; 0 to 15 already needs a Byte.
        if (range <= 14)
            return VarClass::HalfByte;
        if (range <= 254)
            return VarClass::Byte;
        if (range > 65534) {
            // Four bytes hold the value itself, so nothing is subtracted from it.
            Base = 0;
            return VarClass::Integer;
        }
        return VarClass::Word;
    }
    case Jovstat::TNewVarInfo::REAL: return VarClass::Double;
    case Jovstat::TNewVarInfo::FIXEDSTRING: return VarClass::FixedString;
    case Jovstat::TNewVarInfo::DYNAMICSTRING: return VarClass::DynamicString;
    case Jovstat::TNewVarInfo::DATE: return VarClass::Date;
    default: PALVORO_ASSERT(false);
    }
}

std::int32_t GetValueSize(std::int32_t Class)
{
    // HalfByte reports 1 although its columns pack two cases into a byte; ColumnSize handles that
    // class before it asks here.
    switch (Class) {
    case VarClass::HalfByte:
    case VarClass::Byte: return 1;
    case VarClass::Word: return 2;
    case VarClass::Integer: return 4;
    case VarClass::Double: return 8;
    case VarClass::FixedString: return 8;
    case VarClass::DynamicString:
    case VarClass::Date: return 4;
    default: return 0;
    }
}

std::int64_t ColumnSize(std::int32_t Class, std::int32_t Width, std::int64_t Capacity)
{
    // Rounded up so that an odd last case has its byte: 7 cases take 4 bytes.
    if (Class == VarClass::HalfByte)
        return (Capacity + 1) / 2;
    if (Class == VarClass::FixedString)
        return Capacity * (Width == 0 ? 8 : Width);
    return Capacity * GetValueSize(Class);
}

namespace {

bool IsLetter(char C)
{
    return platform::IsAsciiLetter(C);
}

bool IsNameByte(char C)
{
    return IsLetter(C) || (C >= '0' && C <= '9') || C == '.' || C == '_' || C == '#' || C == '@' || C == '$';
}

} // namespace

void CheckVarName(const std::string& Name)
{
    if (Name.empty())
        InvalidOp("Name must at least contain one character.");
    // A new variable's name can come from the user's compute definition, so the refusal names it.
    const std::string refused = "The variable name '" + Name + "' is not valid. ";
    if (Name.size() > 32)
        InvalidOp(refused + "Length of name exceeds the 32 characters limit.");
    // Name[0] exists here because InvalidOp throws on an empty name.
    if (!IsLetter(Name[0]))
        InvalidOp(refused + "The first character in the name must be one of the following: [a-z,A-Z].");
    if (!std::all_of(Name.begin() + 1, Name.end(), IsNameByte))
        InvalidOp(refused + "Characters in the name must be one of the following: [a-z,A-Z,0-9,.,_,#,@,$].");
}

std::string UpperCase(const std::string& Text) { return platform::AsciiUppered(Text); }

void CheckBlockDesc(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, std::int32_t Size)
{
    PALVORO_INVARIANT(Size >= 1, "Size(" + ToString(Size) + ") out of bounds.", "CheckBlockDesc");
    PALVORO_INVARIANT(Position >= 0, "Position(" + ToString(Position) + ") out of bounds.", "CheckBlockDesc");
    PALVORO_INVARIANT(Position < DataBuffer.GetSize(), "Position(" + ToString(Position) + ") out of bounds.",
                      "CheckBlockDesc");
    // Added in 64 bits, so a position near the 32-bit limit cannot wrap round and pass.
    PALVORO_INVARIANT(std::int64_t(Position) + Size <= DataBuffer.GetSize(), "Tried to go past end of data buffer.",
                      "CheckBlockDesc");
}

Utils::TDate ReadDateValue(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position)
{
    CheckBlockDesc(DataBuffer, Position, 4);
    const std::int32_t day = DataBuffer.Read_uint8(Position);
    const std::int32_t month = DataBuffer.Read_uint8(Position + 1);
    const std::int32_t year = DataBuffer.Read_uint16(Position + 2);
    Utils::TDate date;
    if (year == 65535)
        return date;
    if (year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        InvalidFile("Invalid date, year out of bounds(" + ToString(year) + ").");
    // Parts are set from the year down, and the first marker for an unset part ends the reading:
    // year 2005 with month 255 gives a date with a year alone, and the day byte is not looked at.
    date.SetYear(year);
    if (month == 255)
        return date;
    if (month < 1 || month > 12)
        InvalidFile("Invalid date, month out of bounds(" + ToString(month) + ").");
    date.SetMonth(month);
    if (day == 255)
        return date;
    if (!Utils::TDate::IsLegalDate(year, month, day))
        InvalidFile("Invalid date: " + ToString(year) + "-" + ToString(month) + "-" + ToString(day) + ".");
    date.SetDay(day);
    return date;
}

void WriteDateValue(FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, const Utils::TDate& Date)
{
    CheckBlockDesc(DataBuffer, Position, 4);
    // A negative part is an unset one and is stored as the marker ReadDateValue recognizes, 255 or
    // 65535.
    DataBuffer.Write_uint8(Position, Date.GetDay() < 0 ? 255 : Date.GetDay());
    DataBuffer.Write_uint8(Position + 1, Date.GetMonth() < 0 ? 255 : Date.GetMonth());
    DataBuffer.Write_uint16(Position + 2, Date.GetYear() < 0 ? 65535 : Date.GetYear());
}

std::unique_ptr<FileUtils::TDataBuffer> ReadHeaderBuffer(FileUtils::TFile& File)
{
    if (File.GetSize() < PreambleSize)
        return nullptr;
    const FileUtils::TDataBuffer preamble(File, 0, PreambleSize);
    const std::int32_t length = preamble.Read_uint16(8);
    // A 70-byte file has 60 bytes after the preamble, so a stored length of 66 gives null.
    if (length == 0 || File.GetSize() - HeaderPosition < length)
        return nullptr;
    return std::make_unique<FileUtils::TDataBuffer>(File, HeaderPosition, length);
}

} // namespace JovstatImpl
