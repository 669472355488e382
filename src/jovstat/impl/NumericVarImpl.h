#pragma once
// The numeric variable: its class, base, range, decimals and missing values, and its case
// values stored in the class's width (two cases a byte for the half-byte class).
#include <cstdint>
#include <memory>
#include <vector>

#include "jovstat/Variable.h"
#include "jovstat/impl/CaseWindow.h"
#include "jovstat/impl/CategoriesHolder.h"
#include "jovstat/impl/VariableImpl.h"

namespace JovstatImpl {

class TDatasetImpl;

class TNumericVariableImpl : public AVariableImpl {
public:
    TNumericVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly);
    TNumericVariableImpl(TDatasetImpl* Owner, Jovstat::TNumericEvaluator* Evaluator);
    ~TNumericVariableImpl() override;

    std::int32_t GetDataType() const { return MClass; }
    std::int32_t GetBase() const { return MBase; }
    bool IsReadOnly() const { return MReadOnly; }

    void SetValue(std::int32_t Index, double Value);
    double GetValue(std::int32_t Index) const;
    void SetValues(std::int32_t First, const std::vector<double>& Values);
    void GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const;

    void SetMeasureLevel(std::int32_t Level);
    std::int32_t GetMeasureLevel() const { return MMeasureLevel; }
    void SetMin(double Min);
    double GetMin() const { return MMin; }
    void SetMax(double Max);
    double GetMax() const { return MMax; }
    void SetDecimals(std::int32_t Decimals);
    std::int32_t GetDecimals() const { return MDecimals; }
    void SetImplicitDecimals(bool Implicit);
    bool GetImplicitDecimals() const { return MImplicitDecimals; }
    void SetMissing(std::int32_t Index, const Jovstat::TMissing& Missing);
    Jovstat::TMissing GetMissing(std::int32_t Index) const;
    bool IsMissing(double Value) const;
    Jovstat::TCategories& GetCategories() { return MCategories.Get(); }
    void SetCategories(const Jovstat::TCategories& Categories) { MCategories.Set(Categories); }
    Jovstat::TNumericEvaluator* GetEvaluator() const { return MEvaluator.get(); }

    bool CreateNewBlocks() { return MCategories.CreateNewBlocks(); }
    void SaveBlocks() { MCategories.SaveBlocks(); }
    void DropBuffer() { MWindow.Drop(); }

private:
    // The stored form of Value; raises for a value the class cannot hold.
    std::int64_t Encode(double Value) const;
    double Decode(const FileUtils::TDataBuffer& Buffer, std::int32_t Offset, std::int32_t Case) const;
    // Count values from case First out of the column bytes Raw, which start at First's byte.
    void DecodeColumn(const std::uint8_t* Raw, std::int32_t First, std::int32_t Count, double* Out) const;
    void Put(FileUtils::TDataBuffer& Buffer, std::int32_t Offset, std::int32_t Case, std::int64_t Stored) const;
    void WriteMissing();
    // The refusals of a record whose fields contradict each other.
    void CheckStoredFields() const;

    std::int32_t MClass = 5;
    std::int32_t MBase = 0;
    std::int32_t MMeasureLevel = 1;
    double MMin;
    double MMax;
    std::int32_t MDecimals = 0x7FFFFFFF;
    bool MImplicitDecimals = false;
    Jovstat::TMissing MMissing[3];
    mutable TCaseWindow MWindow;
    TCategoriesHolder MCategories;
    std::unique_ptr<Jovstat::TNumericEvaluator> MEvaluator;
};

} // namespace JovstatImpl
