// Portable-file numbers read back exactly: integers around 2^31, 2^32, 2^48 and 2^53 and
// decimal fractions of 1 to 16 places, checked by an exact reader written here (rational
// arithmetic in Python, from the public description of the format) and by pspp.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/PortSkriver.h"
#include "tests/core/RunTool.h"
#include "tests/jovstatexport/WriterTesting.h"

using Testing::Quoted;

namespace {

// A value, and for a decimal fraction whose base-30 form has at most 11 significant digits
// the number of its decimal places (else 0).
struct TValue {
    double Value;
    int Places;
};

std::vector<TValue> Values()
{
    std::vector<TValue> values;
    for (const double value : {2147483647.0, 2147483648.0, 4294967294.0, 4294967295.0, 4294967296.0,
                               -4294967294.0, 1e10, 281474976710654.0, 281474976710656.0, 281474976710657.0, 1e15,
                               9007199254740991.0, -9007199254740991.0, 9007199254740992.0, 9007199254740994.0,
                               1e17, 1e300, -1e300, DBL_MAX,
                               // A fraction above 2^31, two that carry into a new digit, thirds.
                               3000000000.25, 29.999999999999996, 899.9999999999999, 1.0 / 3, 2.0 / 3, 0.0005,
                               0.001, 1e-10, 1e-300, 5e-324, 2147483646.5, 123456.789})
        values.push_back({value, 0});
    // 0.1, 0.12, ... 0.1234567890123456, their negatives, and 9.9, 9.98, ... 9.9876543210987654:
    // a decimal of k places is a base-30 fraction of k digits.
    for (int places = 1; places <= 16; ++places) {
        char text[40];
        std::snprintf(text, sizeof text, "0.%.*s", places, "1234567890123456");
        const double a = std::strtod(text, nullptr);
        std::snprintf(text, sizeof text, "9.%.*s", places, "9876543210987654");
        const double b = std::strtod(text, nullptr);
        values.insert(values.end(), {{a, places <= 11 ? places : 0}, {-a, places <= 11 ? places : 0},
                                     {b, places <= 10 ? places : 0}});
    }
    return values;
}

std::string HexFloat(double Value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", Value);
    return text;
}

// Decodes each written number exactly and checks it against the value it stands for: an
// integer below 2^53 written whole, anything else the nearest number of at most 11 base-30
// significant digits; a fraction of up to 11 decimal places (a base-30 fraction of as many
// digits) then reads back as the very double written.
const char* ExactReader = R"(import sys
from fractions import Fraction
DIGITS = "0123456789ABCDEFGHIJKLMNOPQRST"
def decode(t):
    negative = t.startswith("-")
    t = t[1:] if negative else t
    exponent = 0
    for sign in "+-":
        if sign in t:
            t, e = t.split(sign)
            exponent = int(e, 30) * (1 if sign == "+" else -1)
    whole, _, fraction = t.partition(".")
    mantissa = whole + fraction
    value = Fraction(int(mantissa, 30)) * Fraction(30) ** (exponent - len(fraction))
    significant = mantissa.lstrip("0")
    unit = Fraction(30) ** (exponent - len(fraction) + len(significant) - 11)
    return (-value if negative else value), significant, unit
bad = 0
for line in open(sys.argv[1]):
    hexvalue, text, places = line.split()
    x = float.fromhex(hexvalue)
    exact = Fraction(x)
    value, significant, unit = decode(text)
    if exact.denominator == 1 and abs(exact) < 2 ** 53:
        ok = value == exact and text.lstrip("-").isalnum()
    else:
        ok = len(significant) <= 11 and abs(value - exact) <= unit / 2 and not significant.endswith("0")
    if 0 < int(places) <= 11:
        ok = ok and float(value) == x
    if not ok:
        bad += 1
        print("wrong:", repr(x), text, float(value))
print("checked", bad)
)";

TEST(PortableNumbersInteropTest, AnExactReaderGetsTheNearestValue)
{
    Testing::TScratchFolder folder;
    std::string table;
    for (const TValue& v : Values())
        table += HexFloat(v.Value) + " " + JovstatExport::DoubleToBase30(v.Value, 11) + " " +
                 std::to_string(v.Places) + "\n";
    Testing::WriteWholeFile(folder / "numbers.txt", table);
    Testing::WriteWholeFile(folder / "reader.py", ExactReader);
    const Testing::TRun run =
        Testing::RunReader("/usr/bin/python3 " + Quoted(folder / "reader.py") + " " + Quoted(folder / "numbers.txt"));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "checked 0\n") << table;
}

TEST(PortableNumbersInteropTest, PsppReadsIntegersExactlyAndFractionsClosely)
{
    Testing::TScratchFolder folder;
    std::vector<double> values;
    // pspp takes the largest double as its own HIGHEST, and its reading loses digits of numbers
    // far below 1 (1e-300 comes back as 1.000000006e-300); the exact reader covers those.
    for (const TValue& v : Values())
        if (std::fabs(v.Value) > 1e-100 && std::fabs(v.Value) < DBL_MAX)
            values.push_back(v.Value);
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "n.jovs"), 1);
    dataset.AddCases(static_cast<std::int32_t>(values.size()), true);
    dataset.AddVariables({Jovstat::TNewVarInfo("x", Jovstat::TNewVarInfo::REAL)}, true);
    dataset.GetNumericVariable("x").SetValues(values);
    const std::string out = folder / "n.por";
    JovstatExport::EXPORT_SPSSPORT writer(out, &dataset, 0, "", "");
    ASSERT_EQ(writer.Export(), 0);

    const std::string listing = folder / "x.txt";
    Testing::WriteWholeFile(folder / "r.sps", "IMPORT FILE=" + Quoted(out) + ".\nWRITE OUTFILE=" + Quoted(listing) +
                                                 " /x (RBHEX16).\nEXECUTE.\n");
    const Testing::TRun run = Testing::RunReader("cd " + Quoted(folder / "") + " && pspp r.sps");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string text = Testing::ReadWholeFile(listing);
    std::size_t at = 0;
    for (const double value : values) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << text;
        // The bytes of the double in file order, little-endian.
        unsigned char bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<unsigned char>(std::stoi(text.substr(at + 2 * b, 2), nullptr, 16));
        double read = 0;
        std::memcpy(&read, bytes, sizeof read);
        at = end + 1;
        if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
            EXPECT_EQ(read, value) << HexFloat(value);
        else
            EXPECT_NEAR(read, value, std::fabs(value) * 1e-15) << HexFloat(value);
    }
}

} // namespace
