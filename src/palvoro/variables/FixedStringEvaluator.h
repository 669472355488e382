#pragma once
// The values of a computed fixed-string variable. No stored variable has one.
#include <cstdint>
#include <string>

namespace Palvoro {

class TDataset;

class TFixedStringEvaluator {
public:
    virtual ~TFixedStringEvaluator() = default;
    virtual std::string GetValue(const TDataset& Dataset, std::int32_t Index) = 0;
};

} // namespace Palvoro
