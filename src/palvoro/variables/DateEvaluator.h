#pragma once
// The values of a computed date variable. No stored variable has one.
#include <cstdint>

#include "core/Date.h"

namespace Palvoro {

class TDataset;

class TDateEvaluator {
public:
    virtual ~TDateEvaluator() = default;
    virtual Utils::TDate GetValue(const TDataset& Dataset, std::int32_t Index) = 0;
};

} // namespace Palvoro
