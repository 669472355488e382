#pragma once
// The values of a computed dynamic-string variable. No stored variable has one.
#include <cstdint>
#include <string>

namespace Palvoro {

class TDataset;

class TDynamicStringEvaluator {
public:
    virtual ~TDynamicStringEvaluator() = default;
    virtual std::string GetValue(const TDataset& Dataset, std::int32_t Index) = 0;
};

} // namespace Palvoro
