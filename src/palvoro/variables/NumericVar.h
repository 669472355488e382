#pragma once
// A numeric variable: doubles packed in a column whose entry width the variable chooses, with
// the missing values, decimals, range, measure level and categories that statistics need.
#include <cstdint>
#include <memory>

#include "core/Vector.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/variables/Variable.h"

namespace PalvoroImpl {
class TNumericVarImpl;
}

namespace Palvoro {

class TCategories;
class TGeoMap;

class TNumericVar : public TVariable {
public:
    // How the column is stored. The unsigned types add their code to the base value and keep
    // their largest code for the system-missing value.
    enum TDataType {
        NODATA = 0,
        COMPRESSED = 1,
        UINT4 = 2,
        UINT8 = 3,
        UINT16 = 4,
        UINT24 = 5,
        UINT32 = 6,
        UINT40 = 7,
        UINT48 = 8,
        INT64 = 9,
        DOUBLE = 10
    };

    // Takes ownership of both parts.
    TNumericVar(std::unique_ptr<PalvoroImpl::TNumericVarImpl> Impl,
                std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl);
    ~TNumericVar() override;
    void ReleaseCases() const override;

    std::int32_t GetDataType() const;
    std::int32_t GetMeasureLevel() const override;
    double GetMin() const;
    double GetMax() const;
    // 2147483647 when not set.
    std::int32_t GetDecimals() const;
    bool GetImplicitDecimals() const;
    double GetRounding() const;
    std::int32_t GetCellMarkingDocVar() const;
    std::int32_t GetCellMarkingDataVar() const;
    TMissing GetMissing(std::int32_t Index) const;
    TCategories& GetCategories();
    const TCategories& GetCategories() const;
    bool HasGeoMap() const;
    TGeoMap GetGeoMap() const;
    bool IsGeographical() const;
    std::int32_t GetAdditivity() const;
    // System missing or user missing.
    bool IsMissing(double Value) const;
    std::int32_t GetValidCategoryCount() const;
    double GetData(std::int32_t Index) const;
    // Every case's value, in case order.
    void GetData(Containers::TVector<double>& Values) const;
    // Cases From to To (swapped when To < From), element k holding case From + k.
    void GetData(Containers::TVector<double>& Values, std::int32_t From, std::int32_t To) const;
    // Count cases from case From on into Out[0] to Out[Count - 1]; the fastest way to read
    // many values.
    void GetData(std::int32_t From, std::int32_t Count, double* Out) const;

    // What the values of cases From to From + Count - 1 other than the system-missing value
    // itself hold.
    struct TValueRange {
        // Whether there is such a value; when not, Lowest and Highest are 0.
        bool Seen = false;
        // Whether each of them is a finite integer. When not, the scan may have stopped early:
        // Lowest and Highest then say nothing.
        bool Integral = true;
        double Lowest = 0;
        double Highest = 0;
    };
    // The same values GetData gives, taken straight from the stored codes where the data type
    // makes every value an integer: much cheaper than decoding each case.
    TValueRange GetValueRange(std::int32_t From, std::int32_t Count) const;
    // The lowest and highest value the data type can store (the unsigned types count up from
    // their base value and keep their highest code for the system-missing value); false for a
    // type whose values cannot be read.
    bool GetStorableRange(double& Low, double& High) const;

    PalvoroImpl::TNumericVarImpl* GetKindImpl() { return MImpl.get(); }
    const PalvoroImpl::TNumericVarImpl* GetKindImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TNumericVarImpl> MImpl;
};

} // namespace Palvoro
