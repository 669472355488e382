#pragma once
// A variable of a dataset: one column of cases with its name, label, location in the source
// data and the parts stored beside it. The handle of every kind; the kind handles add the
// values and the kind's own properties.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TVariableImpl;
}

namespace Palvoro {

class TDataset;
class TStatisticsOptions;
class TVariableDocumentation;

class TVariable : public TCopyProtected {
public:
    // The kind, as the variable index record stores it.
    enum TType { NUMERIC = 0, FIXED_STRING = 1, DYNAMIC_STRING = 2, DATE = 3 };

    ~TVariable() override;

    std::int32_t GetID() const;
    TType GetType() const;
    std::string GetName() const;
    // In the active study language; read on first use, like every stored part below.
    std::string GetLabel() const;
    TVariableDocumentation& GetDocumentation();
    const TVariableDocumentation& GetDocumentation() const;
    bool IsWeightVariable() const;
    std::set<std::int32_t> GetWeighting() const;
    // 0 undefined, 1 nominal, 2 ordinal, 3 scale; only numeric variables store one.
    virtual std::int32_t GetMeasureLevel() const;
    // Frees the cases held in memory unless they hold a change; the next read loads them
    // again. For a pass over many variables that needs each of them once.
    virtual void ReleaseCases() const;
    // The fixed-format location in the source data; 2147483647 where it was not recorded.
    std::int32_t GetRecSegNo() const;
    std::int32_t GetStartPos() const;
    std::int32_t GetWidth() const;
    std::uint8_t GetDisplayFormat() const;
    std::int32_t GetValueColWidth() const;
    std::int32_t GetLabelColWidth() const;
    bool IsTemporal() const;
    TStatisticsOptions& GetStatisticsOptions();
    const TStatisticsOptions& GetStatisticsOptions() const;
    std::int32_t GetIndex() const;
    TDataset& GetDataset();
    const TDataset& GetDataset() const;

    PalvoroImpl::TVariableImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TVariableImpl* GetImpl() const { return MImpl.get(); }

protected:
    explicit TVariable(std::unique_ptr<PalvoroImpl::TVariableImpl> Impl);

private:
    std::unique_ptr<PalvoroImpl::TVariableImpl> MImpl;
};

} // namespace Palvoro
