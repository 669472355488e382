/*
 * Holds a variable's choice of statistics as read-only switches plus a sort order, all read from
 * the owned implementation.
 */
#include "palvoro/variables/StatisticsOptions.h"

#include "palvoro/variables/impl/StatisticsOptionsImpl.h"

namespace Palvoro {

TStatisticsOptions::TStatisticsOptions(PalvoroImpl::TStatisticsOptionsImpl* Impl) : MImpl(Impl) {}

// Declaring this copy also suppresses the implicit move, so constructing from std::move still
// duplicates the implementation and the source keeps its own. With assignment deleted as well, an
// object keeps the same implementation for life.
TStatisticsOptions::TStatisticsOptions(const TStatisticsOptions& Other)
    : MImpl(std::make_unique<PalvoroImpl::TStatisticsOptionsImpl>(*Other.MImpl))
{
}

TStatisticsOptions::~TStatisticsOptions() = default;

bool TStatisticsOptions::GetWeighted() const { return MImpl->GetWeighted(); }
bool TStatisticsOptions::GetFrequencies() const { return MImpl->GetFrequencies(); }
bool TStatisticsOptions::GetMissingAtEnd() const { return MImpl->GetMissingAtEnd(); }
TStatisticsOptions::TSorting TStatisticsOptions::GetSorting() const { return MImpl->GetSorting(); }
bool TStatisticsOptions::GetValid() const { return MImpl->GetValid(); }
bool TStatisticsOptions::GetMin() const { return MImpl->GetMin(); }
bool TStatisticsOptions::GetMax() const { return MImpl->GetMax(); }
bool TStatisticsOptions::GetMean() const { return MImpl->GetMean(); }
bool TStatisticsOptions::GetMeanWeighted() const { return MImpl->GetMeanWeighted(); }
bool TStatisticsOptions::GetStdDev() const { return MImpl->GetStdDev(); }
bool TStatisticsOptions::GetStdDevWeighted() const { return MImpl->GetStdDevWeighted(); }

} // namespace Palvoro
