#pragma once
// A dynamic-string variable: UTF-8 texts of any length, each non-empty one in a block of its
// own that the column names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // The texts of cases From to From + Count - 1, one after the other, replace Texts; the text
    // of case From + k ends at Ends[k] and begins where the one before it ends (at 0 for k 0).
    void GetData(std::int32_t From, std::int32_t Count, std::string& Texts, std::vector<std::size_t>& Ends) const;

    PalvoroImpl::TDynamicStringVarImpl* GetKindImpl() { return MImpl.get(); }
    const PalvoroImpl::TDynamicStringVarImpl* GetKindImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDynamicStringVarImpl> MImpl;
};

} // namespace Palvoro
