// Numbers written in bulk give the very file that writing case by case gives, for every storage
// class: the system-missing value, both ends of each class's range, negative zero, half bytes
// shared with a neighbour at either end of a run; and a value the class cannot hold is refused
// with the message a single write gives, before anything of the run is written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/Variable.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

// Odd, so that the last half byte of the column is shared with the capacity beyond it.
constexpr std::int32_t Cases = 13;

struct TClass {
    const char* Name;
    TNewVarInfo Info;
    // The values to store, case by case.
    std::vector<double> Values;
    // Values the class refuses.
    std::vector<double> Refused;
};

TNewVarInfo Integer(std::int32_t Min, std::int32_t Max)
{
    TNewVarInfo info("V", TNewVarInfo::INTEGER);
    info.MinValue = Min;
    info.MaxValue = Max;
    return info;
}

// Each list is Cases values long.
std::vector<TClass> Classes()
{
    const double miss = DBL_MAX;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"half byte, base -3", Integer(-3, 11),
         {11, -3, miss, -0.0, 0, 10, 4, miss, -2, 7, 1, 11, 5},
         {-4, 12, 0.5, nan, inf, -inf, 1e-300, 15, std::nextafter(1.0, 2.0)}},
        {"byte, base 1000", Integer(1000, 1254),
         {1000, 1254, miss, 1001, 1253, 1100, miss, miss, 1200, 1000, 1111, 1254, 1002},
         {999, 1255, 1000.5, nan, inf, 0}},
        {"word, base -70000", Integer(-70000, -70000 + 65534),
         {-70000, -70000 + 65534, miss, -69999, -4467, -5000, -6000, miss, -70000, -4466, -12345, miss, -4470},
         {-70001, -70000 + 65535, -5000.25, nan, -inf}},
        {"integer", Integer(INT32_MIN, INT32_MAX - 1),
         {double(INT32_MIN), double(INT32_MAX - 1), miss, -0.0, 0, -1, 1, 123456789, miss, -987654321, 70000,
          -70000, 2},
         {double(INT32_MAX), double(INT32_MIN) - 1, 0.5, -1e-300, nan, inf, 1e300}},
        {"double", TNewVarInfo("V", TNewVarInfo::REAL),
         {miss, nan, -nan, inf, -inf, -0.0, 1e-310, -DBL_MAX, 0.1, 2.5e300, miss, -7, 42},
         {}},
    };
}

std::string Bytes(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file of a dataset holding Values, written case by case or in runs that start and end on
// odd and even cases; the last run goes between two written before it, so both of its end
// bytes are shared with a written neighbour.
std::string Write(const std::string& Name, const TClass& Class, bool Bulk)
{
    {
        TDataset dataset(Name, 1);
        dataset.AddVariables({Class.Info}, true);
        dataset.AddCases(Cases, true);
        TNumericVariable& var = dataset.GetNumericVariable(0);
        const auto run = [&](std::int32_t From, std::int32_t To) {
            var.SetValues(From, std::vector<double>(Class.Values.begin() + From, Class.Values.begin() + To));
        };
        if (Bulk) {
            run(7, Cases);
            run(0, 1);
            run(1, 7);
        } else {
            for (std::int32_t c = 0; c < Cases; ++c)
                var.SetValue(c, Class.Values[std::size_t(c)]);
        }
        EXPECT_TRUE(dataset.Save());
    }
    return Bytes(Name);
}

TEST(JovstatNumericBulkWrite, EveryClassGivesTheCaseByCaseFile)
{
    Testing::TScratchFolder folder;
    for (const TClass& type : Classes()) {
        SCOPED_TRACE(type.Name);
        const std::string bulk = folder / "bulk.jovs";
        const std::string single = folder / "single.jovs";
        EXPECT_EQ(Write(bulk, type, true), Write(single, type, false));
        TDataset dataset(bulk, true);
        std::vector<double> values;
        dataset.GetNumericVariable(0).GetValues(0, Cases - 1, values);
        ASSERT_EQ(values.size(), type.Values.size());
        for (std::int32_t c = 0; c < Cases; ++c) {
            const double expected = type.Values[std::size_t(c)];
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(values[std::size_t(c)])) << "case " << c;
            else
                EXPECT_EQ(values[std::size_t(c)], expected) << "case " << c;
        }
        std::remove(bulk.c_str());
        std::remove(single.c_str());
    }
}

TEST(JovstatNumericBulkWrite, ARefusedValueLeavesTheWholeRunUnwritten)
{
    Testing::TScratchFolder folder;
    for (const TClass& type : Classes()) {
        SCOPED_TRACE(type.Name);
        const std::string name = folder / (std::string(type.Name) + ".jovs");
        TDataset dataset(name, 1);
        dataset.AddVariables({type.Info}, true);
        dataset.AddCases(Cases, true);
        TNumericVariable& var = dataset.GetNumericVariable(0);
        var.SetValues(0, type.Values);
        for (const double refused : type.Refused) {
            SCOPED_TRACE(refused);
            const std::string single = Testing::MessageOf<EVariableError>([&] { var.SetValue(5, refused); });
            EXPECT_NE(single, "<none>");
            // The refused value in the middle of a run of values the class holds.
            std::vector<double> run(type.Values.rbegin(), type.Values.rend());
            run[5] = refused;
            EXPECT_EQ(Testing::MessageOf<EVariableError>([&] { var.SetValues(0, run); }), single);
            std::vector<double> values;
            var.GetValues(0, Cases - 1, values);
            EXPECT_EQ(values, type.Values);
        }
    }
}

// Runs long enough to be encoded in blocks give the case-by-case file, and a refused value early
// in a block, late in one or in the short rest after the last block leaves them as they were.
TEST(JovstatNumericBulkWrite, LongRunsGiveTheCaseByCaseFileAndRefuseAnywhere)
{
    constexpr std::int32_t repeats = 23; // 299 cases
    Testing::TScratchFolder folder;
    for (const TClass& type : Classes()) {
        SCOPED_TRACE(type.Name);
        std::vector<double> values;
        for (std::int32_t r = 0; r < repeats; ++r)
            values.insert(values.end(), type.Values.begin(), type.Values.end());
        const auto cases = std::int32_t(values.size());
        const auto write = [&](const std::string& Name, bool Bulk) {
            {
                TDataset dataset(Name, 1);
                dataset.AddVariables({type.Info}, true);
                dataset.AddCases(cases, true);
                TNumericVariable& var = dataset.GetNumericVariable(0);
                if (!Bulk) {
                    for (std::int32_t c = 0; c < cases; ++c)
                        var.SetValue(c, values[std::size_t(c)]);
                } else {
                    var.SetValues(1, std::vector<double>(values.begin() + 1, values.end()));
                    var.SetValues(0, std::vector<double>(values.begin(), values.begin() + 1));
                    for (const double refused : type.Refused) {
                        SCOPED_TRACE(refused);
                        const std::string single =
                            Testing::MessageOf<EVariableError>([&] { var.SetValue(5, refused); });
                        for (const std::int32_t at : {1, 64 + 63, cases - 3}) {
                            SCOPED_TRACE(at);
                            std::vector<double> run(values.begin() + 1, values.end());
                            run[std::size_t(at - 1)] = refused;
                            EXPECT_EQ(Testing::MessageOf<EVariableError>([&] { var.SetValues(1, run); }), single);
                        }
                    }
                }
                EXPECT_TRUE(dataset.Save());
            }
            return Bytes(Name);
        };
        const std::string bulk = folder / "bulk.jovs";
        const std::string single = folder / "single.jovs";
        EXPECT_EQ(write(bulk, true), write(single, false));
        std::remove(bulk.c_str());
        std::remove(single.c_str());
    }
}

} // namespace
