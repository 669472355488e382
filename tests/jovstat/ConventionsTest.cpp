// The shared rules of the statistics model: names, storage classes, stored codes, the 4-byte date
// field and the XML read-and-remove helpers.
#include <gtest/gtest.h>

#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

using namespace JovstatImpl;

namespace {

// Returns the message of a refusal, or an empty string when the name is accepted. Only
// EDatasetError is caught, so a check raising another type ends the calling test as a failure.
std::string NameError(const std::string& Name)
{
    try {
        CheckVarName(Name);
    } catch (const Jovstat::EDatasetError& error) {
        return error.what();
    }
    return "";
}

// Two upper-case digits per byte with one space between bytes, so a failed comparison shows the
// raw layout. The byte 0x1D splits into 1 and 13 and prints as "1D"; an empty buffer gives an
// empty string.
std::string Hex(const FileUtils::TDataBuffer& Buffer)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::int32_t i = 0; i < Buffer.GetSize(); ++i) {
        if (i)
            text += ' ';
        text += digits[Buffer.Read_uint8(i) >> 4];
        text += digits[Buffer.Read_uint8(i) & 15];
    }
    return text;
}

} // namespace

TEST(JovstatConventions, CheckVarNameAcceptsTheNameRulesAndRefusesEachBreach)
{
    const std::string characters = "Characters in the name must be one of the following: [a-z,A-Z,0-9,.,_,#,@,$].";
    const std::string first = "The first character in the name must be one of the following: [a-z,A-Z].";
    // An empty Error marks an accepted name. The two lengths sit on both sides of the limit, 32
    // and 33. The last name ends in a two-byte UTF-8 letter, and neither byte belongs to the
    // permitted set.
    const struct {
        std::string Name;
        std::string Error;
    } cases[] = {
        {"A", ""},
        {"a.b_c#d@e$1", ""},
        {std::string(32, 'x'), ""},
        {std::string(33, 'x'), "Length of name exceeds the 32 characters limit."},
        {"", "Name must at least contain one character."},
        {"1abc", first},
        {"_abc", first},
        {"ab-c", characters},
        {"ab c", characters},
        {"ab\xC3\xA4", characters},
    };
    // Accepted names and the empty name are compared with Error as it stands. The others expect
    // the rule's text after a prefix quoting the name: "1abc" gives "The variable name '1abc' is
    // not valid. " and then the text of first.
    for (const auto& c : cases)
        EXPECT_EQ(NameError(c.Name), c.Error.empty() || c.Name.empty() ? c.Error : "The variable name '" + c.Name + "' is not valid. " + c.Error)
            << c.Name;
}

TEST(JovstatConventions, ChooseVarClassTakesTheNarrowestWidthOfTheRange)
{
    // The rows sit on the class borders, where Max - Min decides: 1..15 differs by 14 and gives
    // class 1, 1..16 by 15 and gives 2, 10..264 by 254 and still gives 2, 0..255 by 255 and gives
    // 3, 0..65535 gives 4. Swapped bounds give the same result, with the smaller one as base.
    // 0x7FFFFFFF as either bound gives class 5. The last row spans more than a signed 32-bit
    // difference can hold, so the width has to be computed in a wider or unsigned type.
    const struct {
        std::int32_t Min, Max, Class, Base;
    } cases[] = {
        {0, 14, 1, 0},       {1, 15, 1, 1},         {1, 16, 2, 1},           {10, 3, 1, 3},
        {10, 264, 2, 10},    {264, 10, 2, 10},      {0, 255, 3, 0},          {0, 65534, 3, 0},
        {0, 65535, 4, 0},    {-1, 65534, 4, 0},     {0x7FFFFFFF, 3, 5, 0},   {3, 0x7FFFFFFF, 5, 0},
        {INT32_MIN, INT32_MAX - 1, 4, 0},
    };
    for (const auto& c : cases) {
        Jovstat::TNewVarInfo info("X", Jovstat::TNewVarInfo::INTEGER);
        info.MinValue = c.Min;
        info.MaxValue = c.Max;
        // No row expects -99, so a class chosen without writing the base would show up here.
        std::int32_t base = -99;
        EXPECT_EQ(ChooseVarClass(info, base), c.Class) << c.Min << ".." << c.Max;
        EXPECT_EQ(base, c.Base) << c.Min << ".." << c.Max;
    }
    std::int32_t base = 0;
    // With the range left at its defaults, types 1 to 4 give classes 5 to 8.
    for (std::int32_t type = 1; type <= 4; ++type)
        EXPECT_EQ(ChooseVarClass(Jovstat::TNewVarInfo("X", type), base), 4 + type);
}

TEST(JovstatConventions, StoredCodesOutsideTheirTablesReadAsZero)
{
    // In these checks a dataset type is stored as one less than its value: type 4 as code 3, and
    // code 4 reads as type 5. A code beyond the table, such as 7, reads as type 0.
    EXPECT_EQ(CodeToDatasetType(4), 5);
    EXPECT_EQ(CodeToDatasetType(7), 0);
    EXPECT_EQ(DatasetTypeToCode(1), 0);
    EXPECT_EQ(DatasetTypeToCode(4), 3);
    EXPECT_EQ(CodeToDataMode(3), 0);
    EXPECT_EQ(CodeToMeasureLevel(4), 0);
    EXPECT_EQ(CodeToMeasureSetting(3), 0);
    // The second measure setting still knows code 4, while the first already reads 3 as 0, so the
    // two tables cannot be shared.
    EXPECT_EQ(CodeToSecondMeasureSetting(4), 4);
    EXPECT_EQ(CodeToSecondMeasureSetting(5), 0);
    // Kinds 2 and 4 trade places in the stored code and the others keep their number, so
    // converting twice restores the kind. Kind 5 lies outside the table: it is stored as 0 and
    // comes back as 0.
    const std::int32_t swapped[] = {0, 1, 4, 3, 2, 0};
    for (std::int32_t kind = 0; kind <= 5; ++kind) {
        EXPECT_EQ(MissingKindToCode(kind), swapped[kind]);
        EXPECT_EQ(CodeToMissingKind(MissingKindToCode(kind)), kind == 5 ? 0 : kind);
    }
    EXPECT_EQ(GetValueSize(6), 8);
    // Class 1 packs two cases into a byte and rounds an odd count up: 1001 cases need 501 bytes.
    // Class 6 takes 8 bytes a case, unless the second argument gives a width: 12 times 1000 is
    // 12000.
    EXPECT_EQ(ColumnSize(1, 0, 1001), 501);
    EXPECT_EQ(ColumnSize(6, 0, 1000), 8000);
    EXPECT_EQ(ColumnSize(6, 12, 1000), 12000);
}

TEST(JovstatConventions, DateFieldIsDayMonthAndYearWithNonePatterns)
{
    // A part given as 0 is left unset in the date, which is how the cases below reach the patterns
    // for missing parts.
    const auto written = [](std::int32_t Y, std::int32_t M, std::int32_t D) {
        Utils::TDate date;
        if (Y > 0)
            date.SetYear(Y);
        if (M > 0)
            date.SetMonth(M);
        if (D > 0)
            date.SetDay(D);
        FileUtils::TDataBuffer buffer(4);
        WriteDateValue(buffer, 0, date);
        return Hex(buffer);
    };
    // The order is day, month, then the year with its low byte first: 29 is 1D, and 2004 is
    // 0x07D4, stored as D4 07. An unset day or month becomes FF, an unset year FF FF.
    EXPECT_EQ(written(2004, 2, 29), "1D 02 D4 07");
    EXPECT_EQ(written(0, 0, 0), "FF FF FF FF");
    EXPECT_EQ(written(2000, 0, 0), "FF FF D0 07");

    // The year is tested before the month: four zero bytes complain of year 0, although month and
    // day are 0 too. 0x0640 is 1600, just refused, and 29 February fails for 2001 but passes for
    // 2004.
    const struct {
        std::uint8_t Bytes[4];
        std::string Date;
        std::string Error;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, "", ""},
        {{0xFF, 0xFF, 0xD0, 0x07}, "2000", ""},
        {{0x1D, 0x02, 0xD4, 0x07}, "2004-02-29", ""},
        {{0x01, 0x01, 0x40, 0x06}, "", "Invalid date, year out of bounds(1600)."},
        {{0x01, 0x0D, 0xD0, 0x07}, "", "Invalid date, month out of bounds(13)."},
        {{0x1D, 0x02, 0xD1, 0x07}, "", "Invalid date: 2001-2-29."},
        {{0x00, 0x00, 0x00, 0x00}, "", "Invalid date, year out of bounds(0)."},
    };
    for (const auto& c : cases) {
        FileUtils::TDataBuffer buffer(4);
        for (int k = 0; k < 4; ++k)
            buffer.Write_uint8(k, c.Bytes[k]);
        std::string error;
        std::string date;
        // When the read raises, date keeps its empty value, so one row can state both the date and
        // the error.
        try {
            date = ReadDateValue(buffer, 0).ToString();
        } catch (const Jovstat::EInvalidFile& raised) {
            error = raised.what();
        }
        EXPECT_EQ(date, c.Date) << c.Error;
        EXPECT_EQ(error, c.Error);
    }
}

TEST(JovstatConventions, UpperCaseChangesOnlyAsciiLetters)
{
    // The bytes C3 A4 form one UTF-8 letter and must come through unchanged; altering either would
    // damage the text.
    EXPECT_EQ(UpperCase("abz_\xC3\xA4x9"), "ABZ_\xC3\xA4X9");
}

TEST(JovstatXMLHelpers, ReadersTakeOutWhatTheyConsume)
{
    XML::TElement element("E");
    element.AddAttribute("B1", "false");
    element.AddAttribute("B2", "FALSE");
    element.AddAttribute("N", "1.5");
    element.AddAttribute("Bad", "1.5x");
    // The attribute reader takes the lower-case "false" as true, against a default of false, while
    // "FALSE" reads as false. StringToBoolean, tested below, follows the other convention: it
    // accepts "true" and raises on "TRUE".
    EXPECT_TRUE(ReadBooleanAttribute(element, "B1", false));
    EXPECT_FALSE(ReadBooleanAttribute(element, "B2", true));
    EXPECT_TRUE(ReadBooleanAttribute(element, "Missing", true));
    EXPECT_EQ(ReadDoubleAttribute(element, "N", 0), 1.5);
    EXPECT_THROW(ReadDoubleAttribute(element, "Bad", 0), Jovstat::EDatasetError);
    // A value that fails to parse stays in the element; the three that were read are gone.
    EXPECT_TRUE(element.HasAttribute("Bad"));
    EXPECT_FALSE(element.HasAttribute("B1") || element.HasAttribute("B2") || element.HasAttribute("N"));

    // The attribute makes the difference: Kept survives the reading of its text because it still
    // holds something, while Gone had only text and is removed.
    XML::TElement* kept = element.AddElement("Kept", "text");
    kept->AddAttribute("a", "1");
    element.AddElement("Gone", "only text");
    EXPECT_EQ(ReadChildText(element, "Kept"), "text");
    EXPECT_EQ(ReadChildText(element, "Gone"), "only text");
    EXPECT_TRUE(element.HasElement("Kept"));
    EXPECT_FALSE(element.HasElement("Gone"));
    WriteChildText("", element, "Kept");
    // Writing an empty text clears the existing child but leaves the element in place.
    EXPECT_EQ(element.GetElement("Kept")->GetText(), "");

    // A date is read from the year down and ends at the first missing part. A month without a year
    // gives an empty date; a day without a month is ignored and its attribute stays behind.
    XML::TElement* noYear = element.AddElement("NoYear");
    noYear->AddAttribute("m", "3");
    EXPECT_EQ(ReadDateElement(element, "NoYear", true).ToString(), "");
    XML::TElement* noMonth = element.AddElement("NoMonth");
    noMonth->AddAttribute("y", "2001");
    noMonth->AddAttribute("d", "4");
    EXPECT_EQ(ReadDateElement(element, "NoMonth", false).ToString(), "2001");
    EXPECT_TRUE(element.GetElement("NoMonth")->HasAttribute("d"));
    EXPECT_EQ(StringToBoolean("true"), true);
    EXPECT_THROW(StringToBoolean("TRUE"), Jovstat::EDatasetError);
    EXPECT_THROW(StringToBoolean(""), Jovstat::EDatasetError);
}

TEST(JovstatXMLHelpers, WritersAddOrReplace)
{
    XML::TElement element("E");
    Utils::TDate date;
    WriteDate(element, date);
    // A date with no year writes nothing at all, not even empty attributes.
    EXPECT_EQ(element.GetContentCount(), 0u);
    date.SetYear(2009);
    date.SetMonth(3);
    // Two calls give two D elements, because this writer appends. WriteAttribute, further down,
    // replaces the value under the same name and adds nothing for an empty one.
    WriteDateElement(element, "D", date);
    WriteDateElement(element, "D", date);
    EXPECT_EQ(element.GetElementCount(), 2u);
    EXPECT_FALSE(element.GetElement("D")->HasAttribute("d"));
    EXPECT_EQ(element.GetElement("D")->GetAttribute("m")->GetValue().GetNarrow(), "3");
    WriteAttribute(element, "A", "");
    EXPECT_EQ(element.GetAttributeCount(), 0u);
    WriteAttribute(element, "A", "x");
    WriteAttribute(element, "A", "y");
    EXPECT_EQ(element.GetAttribute("A")->GetValue().GetNarrow(), "y");
}
