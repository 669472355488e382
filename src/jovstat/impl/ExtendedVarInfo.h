#pragma once
// The extended information of a statistics dataset variable, the "ExtVarInf" element of its block:
// the widths of its value and label columns ("ViewParams"), the time-dimension and geographical
// flags, the rounding step, the two cell-marking names, its statistics options ("StatOptions")
// and its weights ("Weighting": the names that weight it and how many weight sets name it).
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "jovstat/StatisticsOptions.h"
#include "jovstat/impl/StatisticsOptionsImpl.h"

namespace XML {
class TElement;
}
namespace Jovstat {
class TDataset;
}

namespace JovstatImpl {

class TVarList;

// The variable that holds the information: it refuses changes it may not take and is told of
// every change.
class AExtendedVarInfoOwner {
public:
    virtual ~AExtendedVarInfoOwner() = default;
    virtual void CheckExtendedInfoModifiable() = 0;
    virtual void ExtendedInfoChanged() = 0;
};

class TExtendedVarInfo : private AStatisticsOptionsOwner {
public:
    static constexpr std::int32_t MIN_COL_WIDTH = 5;
    static constexpr std::int32_t MAX_COL_WIDTH = 1000;
    static constexpr std::int32_t DEFAULT_VALUE_COL_WIDTH = 40;
    static constexpr std::int32_t DEFAULT_LABEL_COL_WIDTH = 90;

    [[noreturn]] static void InvalidOp(const std::string& Message);

    // The information of a virtual variable: never stored, tells nobody.
    TExtendedVarInfo();
    // New information of a stored variable.
    TExtendedVarInfo(Jovstat::TDataset* Dataset, AExtendedVarInfoOwner* Owner);
    // The information read from an "ExtVarInf" element, taken over.
    TExtendedVarInfo(Jovstat::TDataset* Dataset, AExtendedVarInfoOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TExtendedVarInfo(const TExtendedVarInfo&) = delete;
    TExtendedVarInfo& operator=(const TExtendedVarInfo&) = delete;
    ~TExtendedVarInfo() override;

    // Below 5 is raised to 5; above 1000 fails.
    void SetValueColWidth(std::int32_t Width);
    void SetLabelColWidth(std::int32_t Width);
    void SetIsTimeDimension(bool Value);
    void SetIsGeographical(bool Value);
    // Never negative (a precondition).
    void SetRounding(double Rounding);
    // The two names go in pairs: setting one while the other is empty sets both, clearing one
    // clears both.
    void SetCellMarkingDocVar(const std::string& Name);
    void SetCellMarkingDataVar(const std::string& Name);
    void SetWeights(const std::set<std::string>& Names);
    void RenameWeightVariable(const std::string& OldName, const std::string& NewName);
    void IncUsedAsWeightCount();
    void DecUsedAsWeightCount();

    std::int32_t GetValueColWidth() const { return MValueColWidth; }
    std::int32_t GetLabelColWidth() const { return MLabelColWidth; }
    bool GetIsTimeDimension() const { return MIsTimeDimension; }
    bool GetIsGeographical() const { return MIsGeographical; }
    double GetRounding() const { return MRounding; }
    std::string GetCellMarkingDocVar() const { return MCellMarkingDocVar; }
    std::string GetCellMarkingDataVar() const { return MCellMarkingDataVar; }
    Jovstat::TStatisticsOptions* GetStatisticsOptions() const { return MStatisticsOptions.get(); }
    std::set<std::string> GetWeights() const;
    std::int32_t GetUsedAsWeightCount() const { return MUsedAsWeightCount; }

    // The element to save, or null when there is nothing to save; owned here until the next change.
    const XML::TElement* GetElement();

private:
    void Initialize();
    void Changed();
    void BeforeChange();
    void CheckOptionsModifiable() override;
    void OptionsChanged(TStatisticsOptionsImpl& Options) override;

    bool MIsVirtual = false;
    Jovstat::TDataset* MDataset = nullptr;
    AExtendedVarInfoOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    bool MCached = false;
    std::int32_t MValueColWidth = DEFAULT_VALUE_COL_WIDTH;
    std::int32_t MLabelColWidth = DEFAULT_LABEL_COL_WIDTH;
    bool MIsTimeDimension = false;
    bool MIsGeographical = false;
    double MRounding = 0;
    std::string MCellMarkingDocVar;
    std::string MCellMarkingDataVar;
    std::unique_ptr<Jovstat::TStatisticsOptions> MStatisticsOptions;
    std::unique_ptr<TVarList> MWeights;
    std::int32_t MUsedAsWeightCount = 0;
};

} // namespace JovstatImpl
