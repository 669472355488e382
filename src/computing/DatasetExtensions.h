#pragma once
// Compute entries applied to an open statistics dataset: a new computed (virtual) variable from
// its definition, and recodes and conditional assignments appended to a computed variable's
// evaluator. Only the dataset object changes; nothing is written to its file. The export run's
// compute stage is their caller.
#include <cstdint>
#include <string>

#include "computing/Conditions.h"
#include "computing/Recode.h"

namespace Jovstat {
class TDataset;
}

namespace JovstatExts {

// The result codes besides 0: no variable of the name, a variable that is not computed.
constexpr std::int32_t NoSuchVariable = 104;
constexpr std::int32_t NotComputed = 122;

// Adds the definition's variable (named by the definition; Name is not used) with the
// attributes of a single referenced variable, or those an expression implies. A derived
// fixed-string width is stored into Definition. ExcInfo 81 without a dataset; the dataset's
// and the compute objects' errors pass through. Returns 0.
std::int32_t CreateNewVariable(Jovstat::TDataset* Dataset, const std::string& Name, Computing::CreateVar& Definition);

// Appends the recode to the computed variable Name and adjusts its label, value labels,
// missing values, measure level and decimals to what the recode gives. 0, 104 or 122.
std::int32_t ApplyRecode(Jovstat::TDataset* Dataset, const std::string& Name, const Computing::Recode& Recode);

// Appends the assignment to the computed variable Name. 0, 104 or 122.
std::int32_t ApplyCondAssignment(Jovstat::TDataset* Dataset, const std::string& Name,
                                 const Computing::CondAssignment& Assignment);

} // namespace JovstatExts
