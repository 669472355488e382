#pragma once
// The compute and case-selection harnesses' dataset: the tests' small one (every kind, a
// missing case, a user-missing code, a virtual variable), made once per process and removed at
// exit. Inputs are cut at 1 KB: longer texts find nothing new and only slow the runs.
#include <cstdlib>

#include "tests/computing/ComputingTesting.h"

namespace Fuzzing {

constexpr std::size_t MaxTextSize = 1024;

inline Testing::TComputingFixture*& ComputingFixture()
{
    static Testing::TComputingFixture* fixture = nullptr;
    return fixture;
}

inline Jovstat::TDataset& ComputingDataset()
{
    if (!ComputingFixture()) {
        ComputingFixture() = new Testing::TComputingFixture;
        ComputingFixture()->Dataset.GetNumericVariable("SEX").SetMissing(0, {Jovstat::TMissing::VALUE, 2});
        std::atexit([] { delete ComputingFixture(); });
    }
    return ComputingFixture()->Dataset;
}

} // namespace Fuzzing
