#pragma once
// Which statistics are shown and written for a variable, and the order of its frequency table.
#include <memory>

namespace PalvoroImpl {
class TStatisticsOptionsImpl;
}

namespace Palvoro {

class TStatisticsOptions {
public:
    enum TSorting {
        VALUE_ASCENDING = 0,
        VALUE_DESCENDING = 1,
        LABEL_ASCENDING = 2,
        LABEL_DESCENDING = 3,
        N_ASCENDING = 4,
        N_DESCENDING = 5,
        WN_ASCENDING = 6,
        WN_DESCENDING = 7
    };

    // Takes ownership of the implementation.
    explicit TStatisticsOptions(PalvoroImpl::TStatisticsOptionsImpl* Impl);
    // The copy has its own implementation, holding the same values.
    TStatisticsOptions(const TStatisticsOptions& Other);
    TStatisticsOptions& operator=(const TStatisticsOptions&) = delete;
    ~TStatisticsOptions();

    bool GetWeighted() const;
    bool GetFrequencies() const;
    bool GetMissingAtEnd() const;
    TSorting GetSorting() const;
    bool GetValid() const;
    bool GetMin() const;
    bool GetMax() const;
    bool GetMean() const;
    bool GetMeanWeighted() const;
    bool GetStdDev() const;
    bool GetStdDevWeighted() const;

    PalvoroImpl::TStatisticsOptionsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TStatisticsOptionsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TStatisticsOptionsImpl> MImpl;
};

} // namespace Palvoro
