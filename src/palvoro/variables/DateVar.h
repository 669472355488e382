#pragma once
// A date variable: complete or partial calendar dates, one 4-byte record per case; a case
// without a date holds the empty date.
#include <cstdint>
#include <memory>

#include "core/Date.h"
#include "palvoro/variables/Variable.h"

namespace PalvoroImpl {
class TDateVarImpl;
}

namespace Palvoro {

class TDateVar : public TVariable {
public:
    // Takes ownership of both parts.
    TDateVar(std::unique_ptr<PalvoroImpl::TDateVarImpl> Impl, std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl);
    ~TDateVar() override;
    void ReleaseCases() const override;

    Utils::TDate GetMin() const;
    Utils::TDate GetMax() const;
    Utils::TDate GetData(std::int32_t Index) const;
    // Cases From to From + Count - 1 into Out.
    void GetData(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const;
    // The same as the packed records of core/DateRecord.h, 4 bytes a case: each the record of the
    // date GetData gives, a damaged one failing as it does there.
    void GetRecords(std::int32_t From, std::int32_t Count, std::uint8_t* Out) const;

    PalvoroImpl::TDateVarImpl* GetKindImpl() { return MImpl.get(); }
    const PalvoroImpl::TDateVarImpl* GetKindImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDateVarImpl> MImpl;
};

} // namespace Palvoro
