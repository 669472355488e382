#pragma once
// The statistics options over their "StatOptions" element, read on first use. Each read takes
// its attribute out of the kept element, so what the reader does not know is written back.
#include <memory>
#include <string>

#include "jovstat/StatisticsOptions.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

class TStatisticsOptionsImpl;

// The holder of a variable's options: it refuses changes to a read-only dataset and stores
// the element the options build after each change.
class AStatisticsOptionsOwner {
public:
    virtual ~AStatisticsOptionsOwner() = default;
    virtual void CheckOptionsModifiable() = 0;
    virtual void OptionsChanged(TStatisticsOptionsImpl& Options) = 0;
};

class TStatisticsOptionsImpl {
public:
    using TSorting = Jovstat::TStatisticsOptions::TSorting;

    // Ownerless options with the defaults, loaded.
    TStatisticsOptionsImpl();
    // New options of Owner with the defaults, loaded; a null owner fails.
    explicit TStatisticsOptionsImpl(AStatisticsOptionsOwner* Owner);
    // Options of Owner over a "StatOptions" element; nothing is read yet.
    TStatisticsOptionsImpl(AStatisticsOptionsOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TStatisticsOptionsImpl(const TStatisticsOptionsImpl&) = delete;
    TStatisticsOptionsImpl& operator=(const TStatisticsOptionsImpl&) = delete;
    ~TStatisticsOptionsImpl();

    void SetWeighted(bool Value) { SetFlag(MWeighted, Value); }
    void SetFrequencies(bool Value) { SetFlag(MFrequencies, Value); }
    void SetMissingAtEnd(bool Value) { SetFlag(MMissingAtEnd, Value); }
    void SetSorting(TSorting Value);
    void SetValid(bool Value) { SetFlag(MValid, Value); }
    void SetMin(bool Value) { SetFlag(MMin, Value); }
    void SetMax(bool Value) { SetFlag(MMax, Value); }
    void SetMean(bool Value) { SetFlag(MMean, Value); }
    void SetMeanWeighted(bool Value) { SetFlag(MMeanWeighted, Value); }
    void SetStdDev(bool Value) { SetFlag(MStdDev, Value); }
    void SetStdDevWeighted(bool Value) { SetFlag(MStdDevWeighted, Value); }

    bool GetWeighted() { return Get(MWeighted); }
    bool GetFrequencies() { return Get(MFrequencies); }
    bool GetMissingAtEnd() { return Get(MMissingAtEnd); }
    TSorting GetSorting();
    bool GetValid() { return Get(MValid); }
    bool GetMin() { return Get(MMin); }
    bool GetMax() { return Get(MMax); }
    bool GetMean() { return Get(MMean); }
    bool GetMeanWeighted() { return Get(MMeanWeighted); }
    bool GetStdDev() { return Get(MStdDev); }
    bool GetStdDevWeighted() { return Get(MStdDevWeighted); }

    // The element to save, or null when the options hold nothing to save; owned by the options
    // and kept until the next change.
    const XML::TElement* GetElement();

    // Puts the options over another element (null: the defaults), read on next use; no change
    // is reported.
    void Reset(std::unique_ptr<XML::TElement> Element);

private:
    void Load();
    void EnsureLoaded()
    {
        if (!MLoaded)
            Load();
    }
    bool Get(bool& Flag)
    {
        EnsureLoaded();
        return Flag;
    }
    void SetFlag(bool& Flag, bool Value);
    // The change check before a value is stored and the report after.
    void BeforeChange();
    void Changed();

    AStatisticsOptionsOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    bool MBuilt = false;
    bool MLoaded = false;
    bool MWeighted = true;
    bool MFrequencies = true;
    bool MMissingAtEnd = true;
    TSorting MSorting = Jovstat::TStatisticsOptions::VALUE_ASCENDING;
    bool MValid = true;
    bool MMin = true;
    bool MMax = true;
    bool MMean = true;
    bool MMeanWeighted = true;
    bool MStdDev = true;
    bool MStdDevWeighted = true;
};

} // namespace JovstatImpl
