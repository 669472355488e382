#pragma once
// A dynamic-string variable: UTF-8 texts of any length, each non-empty one in a block of its
// own that the column names.
#include <cstdint>
#include <memory>
#include <string>

#include "palvoro/variables/Variable.h"

namespace PalvoroImpl {
class TDynamicStringVarImpl;
}

namespace Palvoro {

class TDynamicStringVar : public TVariable {
public:
    // Takes ownership of both parts.
    TDynamicStringVar(std::unique_ptr<PalvoroImpl::TDynamicStringVarImpl> Impl,
                      std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl);
    ~TDynamicStringVar() override;
    void ReleaseCases() const override;

    std::string GetData(std::int32_t Index) const;

    PalvoroImpl::TDynamicStringVarImpl* GetKindImpl() { return MImpl.get(); }
    const PalvoroImpl::TDynamicStringVarImpl* GetKindImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDynamicStringVarImpl> MImpl;
};

} // namespace Palvoro
