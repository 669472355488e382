#pragma once
// The metadata of a variable that its index record has no room for, kept as an "ExtVarInf"
// element: flags, rounding, cell-marking variables, column widths, weighting, statistics
// options and the label per study language. Read whole when constructed; what the reader does
// not understand is written back unchanged.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/container/impl/VarList.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

// What the extended information asks of its variable: the dataset that its weighting list
// names variables of (for a variable of a study, a TDatasetVarListQueries of its dataset).
class TExtendedVarInfoOwner {
public:
    virtual ~TExtendedVarInfoOwner() = default;
    virtual const TVarListDataset* GetVarListDataset() const = 0;
};

class TExtendedVarInfo {
public:
    static constexpr std::int32_t MIN_COL_WIDTH = 5;
    static constexpr std::int32_t MAX_COL_WIDTH = 1000;
    static constexpr std::int32_t DEFAULT_VALUE_COL_WIDTH = 40;
    static constexpr std::int32_t DEFAULT_LABEL_COL_WIDTH = 90;

    // A new record with every default.
    explicit TExtendedVarInfo(TExtendedVarInfoOwner* Owner);
    // A record read from an "ExtVarInf" element, whose ownership it takes; damaged content
    // raises Palvoro::EInvalidFile.
    TExtendedVarInfo(TExtendedVarInfoOwner* Owner, XML::TElement* Element);
    TExtendedVarInfo(const TExtendedVarInfo&) = delete;
    TExtendedVarInfo& operator=(const TExtendedVarInfo&) = delete;
    ~TExtendedVarInfo();

    // The element to store, or none when the record holds nothing; owned by the record.
    XML::TElement* GetElement();

    // The label of the language, exactly as coded; without one, Default when Fallback is set,
    // else the empty text.
    std::string GetLabel(const std::string& LangCode, bool Fallback, const std::string& Default) const;
    std::int32_t GetValueColWidth() const { return MValueColWidth; }
    std::int32_t GetLabelColWidth() const { return MLabelColWidth; }
    bool IsTemporal() const { return MIsTemporal; }
    bool IsGeographical() const { return MIsGeographical; }
    double GetRounding() const { return MRounding; }
    std::int32_t GetCellMarkingDocVar() const { return MCellMarkingDocVar; }
    std::int32_t GetCellMarkingDataVar() const { return MCellMarkingDataVar; }
    Palvoro::TStatisticsOptions& GetStatisticsOptions() { return *MStatisticsOptions; }
    const Palvoro::TStatisticsOptions& GetStatisticsOptions() const { return *MStatisticsOptions; }
    std::set<std::int32_t> GetWeighting() const;
    std::int32_t GetUsedAsWeightCount() const { return MUsedAsWeightCount; }

    // Fails for a width outside MIN_COL_WIDTH..MAX_COL_WIDTH: a damaged file when FromFile is
    // set, an internal error otherwise.
    static void CheckWidth(std::int32_t Width, bool FromFile);

private:
    void Initialize();
    void ReadViewParams();
    void ReadWeighting();
    void ReadLabels();
    void BuildElement();

    bool MIsVirtual = false;
    TExtendedVarInfoOwner* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::map<std::string, std::string> MLabels;
    std::int32_t MValueColWidth = DEFAULT_VALUE_COL_WIDTH;
    std::int32_t MLabelColWidth = DEFAULT_LABEL_COL_WIDTH;
    bool MIsTemporal = false;
    bool MIsGeographical = false;
    double MRounding = 0;
    std::int32_t MCellMarkingDocVar = 0;
    std::int32_t MCellMarkingDataVar = 0;
    std::unique_ptr<Palvoro::TStatisticsOptions> MStatisticsOptions;
    std::unique_ptr<TVarList> MWeighting;
    std::int32_t MUsedAsWeightCount = 0;
};

} // namespace PalvoroImpl
