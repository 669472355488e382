#pragma once
// The statistics options read from a "StatOptions" element, on first use. What the reader does
// not understand stays in the element and is written back.
#include <memory>
#include <string>

#include "palvoro/variables/StatisticsOptions.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TExtendedVarInfo;

class TStatisticsOptionsImpl {
public:
    using TSorting = Palvoro::TStatisticsOptions::TSorting;

    // New options with every default.
    explicit TStatisticsOptionsImpl(TExtendedVarInfo* Owner);
    // Options over a "StatOptions" element, whose ownership they take; nothing is read yet.
    TStatisticsOptionsImpl(TExtendedVarInfo* Owner, XML::TElement* Element);
    // A copy without owner, holding the other's values and a deep copy of its element.
    TStatisticsOptionsImpl(TStatisticsOptionsImpl& Other);
    TStatisticsOptionsImpl& operator=(const TStatisticsOptionsImpl&) = delete;
    ~TStatisticsOptionsImpl();

    bool GetWeighted();
    bool GetFrequencies();
    bool GetMissingAtEnd();
    TSorting GetSorting();
    bool GetValid();
    bool GetMin();
    bool GetMax();
    bool GetMean();
    bool GetMeanWeighted();
    bool GetStdDev();
    bool GetStdDevWeighted();

    void Initialize();
    void SetDefaults();
    // The element to store, or none when the options hold nothing to store; owned by them.
    XML::TElement* GetElement();


private:
    void EnsureInitialized()
    {
        if (!MInitialized)
            Initialize();
    }
    void ReadSorting();
    void BuildElement();

    // The record that holds the options; kept as its link, though no operation asks for it.
    [[maybe_unused]] TExtendedVarInfo* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    bool MInitialized = false;
    bool MWeighted = true;
    bool MFrequencies = true;
    bool MMissingAtEnd = true;
    TSorting MSorting = Palvoro::TStatisticsOptions::VALUE_ASCENDING;
    bool MValid = true;
    bool MMin = true;
    bool MMax = true;
    bool MMean = true;
    bool MMeanWeighted = true;
    bool MStdDev = true;
    bool MStdDevWeighted = true;
};

} // namespace PalvoroImpl
