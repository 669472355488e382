/*
 * Declares a date variable that takes its values from the dataset file through a case window, or
 * from an evaluator it owns. The limits are answered from memory, while reads of values may load
 * or drop the window.
 */
#pragma once
// The date variable: dates in a record of four bytes a case, with their range.
#include <cstdint>
#include <memory>

#include "core/Date.h"
#include "jovstat/Variable.h"
#include "jovstat/impl/CaseWindow.h"
#include "jovstat/impl/VariableImpl.h"

namespace JovstatImpl {

class TDatasetImpl;

class TDateVariableImpl : public AVariableImpl {
public:
    TDateVariableImpl(TDatasetImpl* Owner, std::int32_t Index);
    TDateVariableImpl(TDatasetImpl* Owner, Jovstat::TDateEvaluator* Evaluator);
    ~TDateVariableImpl() override;

    void SetMin(const Utils::TDate& Min);
    Utils::TDate GetMin() const { return MMin; }
    void SetMax(const Utils::TDate& Max);
    Utils::TDate GetMax() const { return MMax; }
    void SetValue(std::int32_t Index, const Utils::TDate& Value);
    Utils::TDate GetValue(std::int32_t Index) const;
    void SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values);
    void SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records);
    void GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const;
    Jovstat::TDateEvaluator* GetEvaluator() const { return MEvaluator.get(); }
    void DropBuffer() { MWindow.Drop(); }

private:
    Utils::TDate MMin;
    Utils::TDate MMax;
    // Mutable because the const readers GetValue and GetValues also load or drop the window.
    mutable TCaseWindow MWindow;
    // Stays null for a variable opened by its index, and GetEvaluator then returns null.
    std::unique_ptr<Jovstat::TDateEvaluator> MEvaluator;
};

} // namespace JovstatImpl
