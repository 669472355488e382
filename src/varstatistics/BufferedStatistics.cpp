/*
 * Counts a variable's statistics on the first request and answers later ones from a two-level map,
 * keyed by study file name and then by variable ID. A request first makes sure the entry exists:
 * the weight variables are multiplied into one weight per case, and the counting function for the
 * variable's type receives them. It then returns a reference into the map. The weight functions
 * work without the cache and can be called on their own. A stored entry is not counted again, so
 * later changes to the data or the weighting do not show in it.
 */
#include "varstatistics/BufferedStatistics.h"

#include <map>

#include "core/Assert.h"
#include "fileutils/FileName.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"

namespace BufferedStatistics {

using Palvoro::IsSysMissing;

// Entries are only ever added, and std::map never moves a stored element, so references handed
// out stay valid.
class TBufferedStatisticsImpl : public TCopyProtected {
public:
    const Statistics::TStatistics& GetStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID)
    {
        // This must run first: the two lookups below are dereferenced without a test for end() and
        // rely on the entry being there.
        UpdateStatistics(Study, VarID);
        return MCache.find(Study->GetStudyFileName())->second.find(VarID)->second;
    }

    std::int32_t CountedVariables() const
    {
        std::size_t count = 0;
        // A study whose inner map was created but whose count then failed adds 0 here.
        for (const auto& [file, variables] : MCache)
            count += variables.size();
        return static_cast<std::int32_t>(count);
    }

private:
    void UpdateStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID)
    {
        // The subscript creates the inner map if the study has none yet, so it may stay behind
        // empty when a step below throws.
        std::map<int, Statistics::TStatistics>& variables = MCache[Study->GetStudyFileName()];
        if (variables.count(VarID))
            return;
        const Palvoro::TVariable& variable = Study->GetVar(VarID);
        const std::set<std::int32_t> weightVars = variable.GetWeighting();
        // Must outlive the switch below, because the counting functions receive its address.
        Containers::TVector<double> weights;
        if (!weightVars.empty())
            CalculateWeights(Study, weightVars, weights);
        // A null pointer tells the counting functions to count without weights, which differs from
        // passing a vector of zeros.
        const Statistics::TWeights* used = weightVars.empty() ? nullptr : &weights;
        // The result is built in a local and stored last, so an exception while counting leaves no
        // half-filled entry that a later request would take for finished.
        Statistics::TStatistics statistics;
        switch (variable.GetType()) {
        case Palvoro::TVariable::FIXED_STRING:
            statistics = Statistics::GetFixedStringVarStatistics(Study->GetFixedStringVar(VarID), used);
            break;
        case Palvoro::TVariable::DYNAMIC_STRING:
            statistics = Statistics::GetDynamicStringVarStatistics(Study->GetDynamicStringVar(VarID), used);
            break;
        case Palvoro::TVariable::DATE:
            statistics = Statistics::GetDateVarStatistics(Study->GetDateVar(VarID), used);
            break;
        default:
            // With false, a scale variable is tabulated by its category values and not by every
            // distinct number in its data.
            statistics = Statistics::GetNumericVarStatistics(Study->GetNumericVar(VarID), used, false);
        }
        variables.emplace(VarID, std::move(statistics));
    }

    std::map<FileUtils::TFileName, std::map<int, Statistics::TStatistics>> MCache;
};

TBufferedStatistics::TBufferedStatistics() : MImpl(std::make_unique<TBufferedStatisticsImpl>()) {}

TBufferedStatistics::~TBufferedStatistics() = default;

const Statistics::TStatistics& TBufferedStatistics::GetStatistics(Memory::TSafePointer<Palvoro::TStudy> Study,
                                                                  int VarID)
{
    return MImpl->GetStatistics(Study, VarID);
}

std::int32_t TBufferedStatistics::CountedVariables() const { return MImpl->CountedVariables(); }

void CalculateWeights(Memory::TSafePointer<Palvoro::TStudy> Study, const std::set<std::int32_t>& WeightVars,
                      Containers::TVector<double>& Weights)
{
    // Checked before the first ID is read, since dereferencing begin() of an empty set is
    // undefined.
    PALVORO_ASSERT(!WeightVars.empty());
    // Weight variables belong to the dataset of the variables they weight.
    CalculateWeights(Study->GetVar(*WeightVars.begin()).GetDataset(), WeightVars, Weights);
}

void CalculateWeights(const Palvoro::TDataset& Dataset, const std::set<std::int32_t>& WeightVars,
                      Containers::TVector<double>& Weights)
{
    PALVORO_ASSERT(!WeightVars.empty());
    auto id = WeightVars.begin();
    Dataset.GetNumericVar(*id).GetData(Weights);
    const std::int32_t cases = Weights.size();
    // With one weight variable there is nothing to multiply, and only missing values are
    // rewritten: 2.5 stays 2.5, 0 stays 0 and -3 stays -3.
    if (WeightVars.size() == 1) {
        for (std::int32_t b = 0; b < Weights.BlockCount(); ++b)
            for (double& weight : Weights.BlockData(b))
                if (IsSysMissing(weight))
                    weight = -1;
        return;
    }
    Containers::TVector<double> factors;
    for (++id; id != WeightVars.end(); ++id) {
        Dataset.GetNumericVar(*id).GetData(factors);
        // The loops below use the block layout of Weights to index factors as well, so both
        // columns must have the same length.
        PALVORO_INVARIANT(factors.size() == cases, "Weight variables of different case counts.", "CalculateWeights");
        for (std::int32_t b = 0; b < Weights.BlockCount(); ++b) {
            const auto weights = Weights.BlockData(b);
            const auto column = factors.BlockData(b);
            for (std::size_t k = 0; k < weights.size(); ++k) {
                double& weight = weights[k];
                // A weight at 0 or below is final. Factors 2, 0.5, 3 give 3; factors 2, missing, 3
                // give -1, and the 3 is not applied; factors 0, missing give 0.
                if (weight > 0)
                    weight = IsSysMissing(weight) || IsSysMissing(column[k]) ? -1 : column[k] * weight;
            }
        }
    }
}

} // namespace BufferedStatistics
