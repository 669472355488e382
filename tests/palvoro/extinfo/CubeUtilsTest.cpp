// The roles of a dataset's variables in a table: cell-marking variables, dimensions and
// measures, in the dataset's order.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/extinfo/CubeUtils.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/extinfo/ExtInfoTesting.h"

using ExtInfoTesting::Categories;
using ExtInfoTesting::Dataset;
using ExtInfoTesting::TStudyFile;
using Palvoro::FindCellMarkingVars;
using Palvoro::FindDimensions;
using Palvoro::FindMeasures;

namespace {

// Numeric 1 with valid categories, 2 without any, 3 whose only category is missing; fixed 4
// with a category; date 5.
const char* const Basic = "  var 1 numeric n1\n    missing 1 discrete 9\n" /* */
                          "    categories\n<Categories><Category Value=\"1\" Label=\"a\"/><Category Value=\"2\" "
                          "Label=\"b\"/><Category Value=\"9\" Label=\"none\"/></Categories>\nend\n"
                          "  var 2 numeric n2\n"
                          "  var 3 numeric n3\n    missing 1 discrete 9\n"
                          "    categories\n<Categories><Category Value=\"9\" Label=\"none\"/></Categories>\nend\n"
                          "  var 4 fixed f4\n    length 1\n"
                          "    categories\n<Categories><Category Value=\"a\" Label=\"A\"/></Categories>\nend\n"
                          "  var 5 date d5\n";

// A numeric variable of the additivity code (stored as code + 2 modulo 3) with the given
// cell-marking references.
std::string Marker(int ID, int Additivity, const std::string& References)
{
    return "  var " + std::to_string(ID) + " numeric m" + std::to_string(ID) + "\n    field 154 u8 " +
           std::to_string((Additivity + 2) % 3) + "\n    extvarinfo\n<ExtVarInf " + References + "/>\nend\n";
}

struct TRoles {
    std::set<int> Marking;
    std::vector<int> Dimensions;
    std::vector<int> Measures;
};

TRoles Roles(const std::string& Vars)
{
    TStudyFile file(Dataset(1, Vars));
    Palvoro::TDataset& dataset = file.Dataset();
    return {FindCellMarkingVars(dataset), FindDimensions(dataset), FindMeasures(dataset)};
}

} // namespace

TEST(CubeUtilsTest, KindAndValidCategoriesDecideTheRole)
{
    const TRoles roles = Roles(Basic);
    EXPECT_TRUE(roles.Marking.empty());
    EXPECT_EQ(roles.Dimensions, (std::vector<int>{1, 4}));
    EXPECT_EQ(roles.Measures, (std::vector<int>{2, 3}));

    const TRoles none = Roles("");
    EXPECT_TRUE(none.Marking.empty() && none.Dimensions.empty() && none.Measures.empty());

    // The dataset's order, not the order of the IDs.
    const TRoles reversed = Roles("  var 9 numeric a\n  var 4 numeric b\n  var 6 numeric c\n");
    EXPECT_EQ(reversed.Measures, (std::vector<int>{9, 4, 6}));
}

TEST(CubeUtilsTest, CellMarkingVariablesTakeNoRole)
{
    struct TCase {
        std::string Vars;
        std::set<int> Marking;
        std::vector<int> Dimensions;
        std::vector<int> Measures;
    };
    const std::string docWithCategories = "  var 8 numeric d8\n" + Categories("<Category Value=\"1\" Label=\"x\"/>");
    const std::vector<TCase> cases = {
        // The data reference counts whatever it names, also a variable the dataset lacks.
        {Basic + Marker(6, 0, "CellMarkingDataVar=\"1\""), {1}, {4}, {2, 3, 6}},
        {Basic + Marker(6, 0, "CellMarkingDataVar=\"77\""), {77}, {1, 4}, {2, 3, 6}},
        // The document reference counts only for a numeric variable with valid categories.
        {Basic + Marker(6, 0, "CellMarkingDocVar=\"2\""), {}, {1, 4}, {2, 3, 6}},
        {Basic + Marker(6, 0, "CellMarkingDocVar=\"8\"") + docWithCategories, {8}, {1, 4}, {2, 3, 6}},
        {Basic + Marker(6, 0, "CellMarkingDocVar=\"1\""), {1}, {4}, {2, 3, 6}},
        // Another additivity marks nothing.
        {Basic + Marker(6, 1, "CellMarkingDataVar=\"1\" CellMarkingDocVar=\"1\""), {}, {1, 4}, {2, 3, 6}},
        {Basic + Marker(6, 2, "CellMarkingDataVar=\"2\""), {}, {1, 4}, {2, 3, 6}},
        // A document reference to a variable the dataset lacks, or to one that is not numeric,
        // is absent: it is no internal error.
        {Basic + Marker(6, 0, "CellMarkingDocVar=\"99\""), {}, {1, 4}, {2, 3, 6}},
        {Basic + Marker(6, 0, "CellMarkingDocVar=\"4\""), {}, {1, 4}, {2, 3, 6}},
    };
    for (const TCase& c : cases) {
        TRoles roles;
        EXPECT_EQ(Testing::InternalErrorText([&] { roles = Roles(c.Vars); }), "") << c.Vars;
        EXPECT_EQ(roles.Marking, c.Marking) << c.Vars;
        EXPECT_EQ(roles.Dimensions, c.Dimensions) << c.Vars;
        EXPECT_EQ(roles.Measures, c.Measures) << c.Vars;
    }
}
