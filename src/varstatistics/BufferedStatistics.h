#pragma once
// The statistics of the variables of the open study, each counted on its first request and kept
// unchanged for the life of the cache.
#include <cstdint>
#include <memory>
#include <set>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "varstatistics/Statistics.h"

namespace Palvoro {
class TDataset;
class TStudy;
}

namespace BufferedStatistics {

class TBufferedStatisticsImpl;

class TBufferedStatistics : public TCopyProtected {
public:
    TBufferedStatistics();
    ~TBufferedStatistics() override;

    // The stored statistics of the variable, counted first when they are not stored yet; the
    // reference stays valid as long as the cache lives. An ID the study does not hold is the
    // study's internal error, and nothing is stored for it. The cache keeps no study handle.
    const Statistics::TStatistics& GetStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID);
    // How many variables have been counted so far (each once).
    std::int32_t CountedVariables() const;

private:
    std::unique_ptr<TBufferedStatisticsImpl> MImpl;
};

// The weight of each case: the product of its values in the weight variables, taken in
// ascending ID order. A system-missing value makes the weight -1 unless a factor before it
// already brought the weight to 0 or below; such a weight then takes no further factors.
// WeightVars must not be empty.
void CalculateWeights(Memory::TSafePointer<Palvoro::TStudy> Study, const std::set<std::int32_t>& WeightVars,
                      Containers::TVector<double>& Weights);
// The same over the weight variables of one dataset; an ID that is no numeric variable of it is
// the dataset's internal error.
void CalculateWeights(const Palvoro::TDataset& Dataset, const std::set<std::int32_t>& WeightVars,
                      Containers::TVector<double>& Weights);

} // namespace BufferedStatistics
