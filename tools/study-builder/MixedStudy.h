#pragma once
// A study of one dataset whose variables cycle through ten kinds, for the export benchmarks and
// the tests that pin every export's bytes: numbers of several storage types (small and wide
// unsigned codes, 64-bit integers, fractions), labelled codes with a user-missing value, short
// and wider fixed strings, sparse dynamic texts and dates. The values follow from the case and
// variable numbers alone, so the same call always gives the same study.
#include <cstdint>

#include "study-builder/StudyFolder.h"

namespace StudyBuilder {

constexpr std::int32_t MixedKinds = 10;

// Dataset 1, named "mixed"; variable v (from 0) has the kind v % MixedKinds.
TStudyFolder MakeMixedFolder(std::int32_t Cases, std::int32_t Variables);

} // namespace StudyBuilder
