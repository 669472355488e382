#pragma once
// One missing value of a numeric variable: a discrete value, a bound, or one end of an
// interval that the first two missing values make together.
#include "palvoro/extinfo/MissingValues.h"

namespace Palvoro {

struct TMissing {
    enum TType { NONE = 0, DISCRETE = 1, INTERVAL = 2, GREATER_EQUAL = 3, LESS_EQUAL = 4 };

    TType Type = NONE;
    double Value = GetSysMissing();
};

} // namespace Palvoro
