// Variables found by ID across all datasets of a study.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "palvoro/container/Study.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VariableTesting.h"

// Looks up variables by ID alone, without naming a dataset, through the general getter and the one
// for each kind.
TEST(StudyVarLookupTest, EveryKindIsFoundInWhicheverDatasetHoldsIt)
{
    // The four IDs are spread over two datasets of different case counts, so a lookup that stopped
    // at the first dataset would miss 20 and 21.
    VariableTesting::TStudyFile file("dataset 1 cases 0\nvar 10 numeric n\nvar 11 fixed f\n length 2\nend\n"
                                     "dataset 2 cases 2\nvar 20 dynamic d\n values a b\nvar 21 date t\n values 2001 2002\nend\n");
    const Palvoro::TStudy& study = file.Study();
    EXPECT_EQ(study.GetVar(21).GetName(), "t");
    EXPECT_EQ(study.GetVar(21).GetDataset().GetID(), 2);
    EXPECT_EQ(study.GetNumericVar(10).GetName(), "n");
    EXPECT_EQ(study.GetFixedStringVar(11).GetName(), "f");
    EXPECT_EQ(study.GetDynamicStringVar(20).GetDataset().CaseCount(), 2);
    EXPECT_EQ(study.GetDateVar(21).GetName(), "t");

    // No dataset holds ID 12. Each row pairs a getter with the function its error report has to
    // name.
    const struct {
        const char* Function;
        std::function<void()> Lookup;
    } failures[] = {
        {"TStudyImpl::GetVar", [&] { study.GetVar(12); }},
        {"TStudyImpl::GetNumericVar", [&] { study.GetNumericVar(12); }},
        {"TStudyImpl::GetFixedStringVar", [&] { study.GetFixedStringVar(12); }},
        {"TStudyImpl::GetDynamicStringVar", [&] { study.GetDynamicStringVar(12); }},
        {"TStudyImpl::GetDateVar", [&] { study.GetDateVar(12); }},
    };
    for (const auto& failure : failures) {
        const std::string report = Testing::InternalErrorReport(failure.Lookup);
        // The space after the name matters: it makes the report end the function's name there, so
        // a longer name with the same beginning would not pass. A getter that merely forwarded to
        // another would show the wrong function.
        EXPECT_NE(report.find("There is no variable with ID='12'.\nFunction=" + std::string(failure.Function) + " "),
                  std::string::npos)
            << report;
    }
}
