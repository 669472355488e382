#pragma once
// Which statistics a viewer shows for a variable of a statistics dataset and how its frequency
// table is sorted. The variable hands its options out for filling in place; they are kept in
// the variable's extended information.
#include <memory>

namespace JovstatImpl {
class TStatisticsOptionsImpl;
}

namespace Jovstat {

class TStatisticsOptions {
public:
    enum TSorting : int {
        VALUE_ASCENDING = 0,
        VALUE_DESCENDING = 1,
        LABEL_ASCENDING = 2,
        LABEL_DESCENDING = 3,
        N_ASCENDING = 4,
        N_DESCENDING = 5,
        WN_ASCENDING = 6,
        WN_DESCENDING = 7
    };

    // Ownerless options holding every default.
    TStatisticsOptions();
    // Takes ownership of the implementation.
    explicit TStatisticsOptions(JovstatImpl::TStatisticsOptionsImpl* Impl);
    TStatisticsOptions(const TStatisticsOptions&) = delete;
    TStatisticsOptions& operator=(const TStatisticsOptions&) = delete;
    ~TStatisticsOptions();

    void SetWeighted(bool Value);
    void SetFrequencies(bool Value);
    void SetMissingAtEnd(bool Value);
    // One of the eight orders; any other value is a programming error.
    void SetSorting(TSorting Value);
    void SetValid(bool Value);
    void SetMin(bool Value);
    void SetMax(bool Value);
    void SetMean(bool Value);
    void SetMeanWeighted(bool Value);
    void SetStdDev(bool Value);
    void SetStdDevWeighted(bool Value);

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

    JovstatImpl::TStatisticsOptionsImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TStatisticsOptionsImpl> MImpl;
};

} // namespace Jovstat
