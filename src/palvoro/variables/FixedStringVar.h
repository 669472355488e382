#pragma once
// A fixed-string variable: texts of at most a fixed number of bytes, one equal-width slot per
// case. Values and missing texts are raw bytes in the ANSI code page, handed out as stored.
#include <cstdint>
#include <memory>
#include <string>

#include "palvoro/extinfo/StringMissing.h"
#include "palvoro/variables/Variable.h"

namespace PalvoroImpl {
class TFixedStringVarImpl;
}

namespace Palvoro {

class TCategories;

class TFixedStringVar : public TVariable {
public:
    // Takes ownership of both parts.
    TFixedStringVar(std::unique_ptr<PalvoroImpl::TFixedStringVarImpl> Impl,
                    std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl);
    ~TFixedStringVar() override;
    void ReleaseCases() const override;

    // Bytes per value, 1 to 255.
    std::int32_t GetLength() const;
    TStringMissing GetMissing(std::int32_t Index) const;
    TCategories& GetCategories();
    const TCategories& GetCategories() const;
    bool IsGeographical() const;
    bool HasGeoMap() const;
    // The empty value, or a discrete missing text byte for byte.
    bool IsMissing(const std::string& Value) const;
    std::int32_t GetValidCategoryCount() const;
    std::string GetData(std::int32_t Index) const;
    // Cases From to From + Count - 1, each in a slot of GetLength() bytes at Out: the value as
    // GetData gives it, padded with zero bytes.
    void GetData(std::int32_t From, std::int32_t Count, char* Out) const;
    // The same cases' slots as the column stores them: each value ends at its slot's first zero
    // byte, and what the slot holds after that is left as it is. For a copy whose target ends
    // the slots itself.
    void GetStoredData(std::int32_t From, std::int32_t Count, char* Out) const;

    PalvoroImpl::TFixedStringVarImpl* GetKindImpl() { return MImpl.get(); }
    const PalvoroImpl::TFixedStringVarImpl* GetKindImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TFixedStringVarImpl> MImpl;
};

} // namespace Palvoro
