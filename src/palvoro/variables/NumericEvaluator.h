#pragma once
// The values of a computed numeric variable. No stored variable has one.
#include <cstdint>

namespace Palvoro {

class TDataset;

class TNumericEvaluator {
public:
    virtual ~TNumericEvaluator() = default;
    virtual double GetValue(const TDataset& Dataset, std::int32_t Index) = 0;
};

} // namespace Palvoro
