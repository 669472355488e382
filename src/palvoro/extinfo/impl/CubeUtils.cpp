/*
 * Sorts a dataset's variables into dimensions, which have valid categories, and measures, which
 * are numeric and have none. Both finders first collect the cell marking variables and leave them
 * out, then walk the dataset by index, so their IDs come back in dataset order. A numeric variable
 * outside the marking set lands in exactly one of the two lists, and a fixed string variable can
 * only be a dimension. Nothing is kept between calls; each one scans the dataset afresh.
 */
#include "palvoro/extinfo/CubeUtils.h"

#include "core/SourceInfo.h"
#include "core/Tracker.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/Variable.h"

namespace Palvoro {

namespace {

// A document reference counts only when it names a numeric variable of the dataset: the
// extended variable information takes any number that is not negative.
bool IsNumericVarOf(TDataset& Dataset, int ID)
{
    // The containment test comes first so that GetVar is asked only for an ID the dataset has.
    return Dataset.ContainsVar(ID) && Dataset.GetVar(ID).GetType() == TVariable::NUMERIC;
}

} // namespace

std::set<int> FindCellMarkingVars(TDataset& Dataset)
{
    Tracker::TTracker trace("FindCellMarkingVars", PALVORO_FILE, __LINE__);
    std::set<int> marking;
    for (int i = 0; i < Dataset.VarCount(); ++i) {
        if (Dataset.GetVarAtIndex(i).GetType() != TVariable::NUMERIC)
            continue;
        const TNumericVar& var = Dataset.GetNumericVarAtIndex(i);
        // Only variables with additivity 0 contribute their marking references; those of the
        // others are ignored.
        if (var.GetAdditivity() != 0)
            continue;
        const int doc = var.GetCellMarkingDocVar();
        // GetNumericVar is reached only once the ID is known to be numeric. A reference without
        // valid categories is not marked, so that variable can still become a measure.
        if (doc > 0 && IsNumericVarOf(Dataset, doc) && Dataset.GetNumericVar(doc).GetValidCategoryCount() > 0)
            marking.insert(doc);
        const int data = var.GetCellMarkingDataVar();
        // This ID goes in without a lookup, so the set may hold IDs the dataset lacks. The finders
        // only test their own variables against it, so such an ID excludes nothing.
        if (data > 0)
            marking.insert(data);
    }
    return marking;
}

std::vector<int> FindDimensions(TDataset& Dataset)
{
    Tracker::TTracker trace("FindDimensions", PALVORO_FILE, __LINE__);
    const std::set<int> marking = FindCellMarkingVars(Dataset);
    std::vector<int> dimensions;
    for (int i = 0; i < Dataset.VarCount(); ++i) {
        const TVariable& var = Dataset.GetVarAtIndex(i);
        const int id = var.GetID();
        if (marking.count(id) != 0)
            continue;
        if (var.GetType() == TVariable::NUMERIC) {
            if (Dataset.GetNumericVarAtIndex(i).GetValidCategoryCount() > 0)
                dimensions.push_back(id);
        } else if (var.GetType() == TVariable::FIXED_STRING) {
            if (Dataset.GetFixedStringVarAtIndex(i).GetValidCategoryCount() > 0)
                dimensions.push_back(id);
        }
    }
    return dimensions;
}

std::vector<int> FindMeasures(TDataset& Dataset)
{
    Tracker::TTracker trace("FindMeasures", PALVORO_FILE, __LINE__);
    const std::set<int> marking = FindCellMarkingVars(Dataset);
    std::vector<int> measures;
    for (int i = 0; i < Dataset.VarCount(); ++i) {
        const TVariable& var = Dataset.GetVarAtIndex(i);
        if (marking.count(var.GetID()) != 0 || var.GetType() != TVariable::NUMERIC)
            continue;
        if (Dataset.GetNumericVarAtIndex(i).GetValidCategoryCount() == 0)
            measures.push_back(var.GetID());
    }
    return measures;
}

} // namespace Palvoro
