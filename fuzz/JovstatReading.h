/*
 * Drives the dataset library through its read calls and drops the results, so trouble shows only
 * as a crash or as an exception that is not an Exceptions::EException. The opener owns the dataset
 * for one read and hands it on. The walk takes the file-level parts first, then the case
 * documentation, the variables by index and last the measure variables, with categories read for
 * numeric and fixed-string variables. The case count is fetched once and bounds the later value
 * loops.
 */
#pragma once
// Reads everything a statistics dataset offers, as an exporter would: the parts, every
// variable's properties and values, the measure variables, the cell notes and the case
// documentation. Damage found on the way raises the model's own exceptions; those are the
// expected answers to a damaged file, so each step catches them and goes on.
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "jovstat/Dataset.h"
#include "jovstat/Descriptions.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/impl/CategoriesImpl.h"
#include "jovstat/impl/DescriptionsImpl.h"
#include "jovstat/KeptPart.h"
#include "jovstat/impl/VariableImpl.h"
#include "jovstat/PlausibleValueGroups.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/VarGroupsImpl.h"

namespace Fuzzing {

// Every category, child list and described level of a variable's categories.
inline void ReadCategories(const Jovstat::TCategories& Categories)
{
    // There is no guard in here, so the first exception ends the walk over these categories and
    // their levels. ReadDataset calls this inside a guard of its own, which lets the variable's
    // values still be read.
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Jovstat::TCategory& category = Categories.Get(k);
        if (category.HasNumericValue())
            category.GetNumericValue();
        category.GetLabel();
        category.GetText();
        // Children are looked up by the parent's value, not by its index k, so the value is kept
        // as the key for the count and for each child.
        const std::string value = category.GetValue();
        for (std::int32_t c = 0; c < Categories.ChildCount(value); ++c)
            Categories.GetChild(value, c).GetParent();
    }
    const Jovstat::TCategoryLevelDescriptions& levels = Categories.GetLevelDescriptions();
    for (const std::int32_t level : levels.GetImpl().GetLevels()) {
        levels.GetLabel(level);
        if (levels.HasGeoMap(level))
            levels.GetGeoMap(level).GetURI();
    }
    Categories.GetImpl().GetElement();
}

inline void ReadDataset(Jovstat::TDataset& Dataset)
{
    // Only Exceptions::EException and its descendants stop here; the std::bad_cast of a failed
    // dynamic_cast below is not one of them and passes on to the caller. A guard nested in another
    // limits the loss to the inner step.
    auto guarded = [](auto&& Step) {
        try {
            Step();
        } catch (const Exceptions::EException&) {
        }
    };
    // The four description blocks, read and rebuilt as a save would write them.
    guarded([&] { Dataset.GetDocumentDescription().GetImpl().GetElement(); });
    guarded([&] {
        Dataset.GetStudyDescription().GetStudyScope()->GetAbstract();
        Dataset.GetStudyDescription().GetImpl().GetElement();
    });
    guarded([&] { Dataset.GetFileDescription().GetImpl().GetElement(); });
    guarded([&] { Dataset.GetOtherMaterials().GetImpl().GetElement(); });
    guarded([&] {
        Jovstat::TVarGroups& groups = Dataset.GetVarGroups();
        for (std::int32_t d = 0; d < groups.VarGroupDefCount(); ++d)
            groups.GetVarGroupDef(d)->GetUsageCount();
        groups.GetImpl()->GetElement();
    });
    // The default map variable and the extended information share this guard, so an exception in
    // the groups skips them too.
    guarded([&] {
        Jovstat::TPlausibleValueGroups& groups = Dataset.GetPlausibleValueGroups();
        for (std::int32_t g = 0; g < groups.GetCount(); ++g)
            groups.Get(g).GetVariableCount();
        Dataset.GetDefaultMapVariable();
        Dataset.GetImpl().GetExtendedDatasetInfo().GetElement();
    });
    guarded([&] {
        Jovstat::TItemLevelMetadata& notes = Dataset.GetItemLevelMetadata();
        for (std::int32_t i = 0; i < notes.Count(); ++i)
            notes.Get(i)->GetDimensionNames();
    });
    // Fetched outside a guard, like the variable count below: an EException here ends the whole
    // read and is caught in OpenAndReadDataset.
    const std::int32_t cases = Dataset.GetCaseCount();
    for (std::int32_t c = 0; c < cases && c < 64; ++c)
        guarded([&] { Dataset.GetCaseDocumentation(c); });
    // Three guards per variable keep documentation, extended information and values apart, so an
    // EException in one leaves the others to be read.
    for (std::int32_t i = 0; i < Dataset.GetVariableCount(); ++i) {
        guarded([&] {
            Jovstat::TVariable& variable = dynamic_cast<Jovstat::TVariable&>(Dataset.GetVariable(i));
            variable.GetLabel();
            JovstatImpl::TVariableDocumentationImpl& doc = variable.GetDocumentation().GetImpl();
            doc.GetField(JovstatImpl::TVariableDocumentationImpl::LIT_QUEST);
            doc.GetUniverse().GetText();
            doc.GetNotes().GetLink();
            doc.GetElement();
        });
        guarded([&] {
            Jovstat::TVariable& variable = dynamic_cast<Jovstat::TVariable&>(Dataset.GetVariable(i));
            JovstatImpl::TExtendedVarInfo& info = variable.GetCommonImpl().GetExtendedInfo();
            info.GetValueColWidth();
            info.GetWeights();
            info.GetCellMarkingDocVar();
            info.GetElement();
            variable.GetStatisticsOptions().GetSorting();
        });
        guarded([&] {
            Jovstat::TVariable& variable = dynamic_cast<Jovstat::TVariable&>(Dataset.GetVariable(i));
            variable.GetMeasureLevel();
            // The typed getter has to match the variable's type. There is no default, so a type
            // outside these four gets no values read.
            switch (variable.GetType()) {
            case Jovstat::TVariable::NUMERIC: {
                Jovstat::TNumericVariable& numeric = Dataset.GetNumericVariable(i);
                guarded([&] { ReadCategories(numeric.GetCategories()); });
                guarded([&] { numeric.HasGeoMap(); });
                std::vector<double> values;
                // The range names its last case: 10 cases give 0 to 9, and none would give 0 to
                // -1, hence the test. The loop below reads the same cases again one by one.
                if (cases > 0)
                    numeric.GetValues(0, cases - 1, values);
                for (std::int32_t c = 0; c < cases; ++c)
                    numeric.GetValue(c);
                break;
            }
            case Jovstat::TVariable::FIXEDSTRING: {
                Jovstat::TFixedStringVariable& fixed = Dataset.GetFixedStringVariable(i);
                guarded([&] { ReadCategories(fixed.GetCategories()); });
                for (std::int32_t c = 0; c < cases; ++c)
                    fixed.GetValue(c);
                break;
            }
            case Jovstat::TVariable::DYNAMICSTRING: {
                Jovstat::TDynamicStringVariable& dynamic = Dataset.GetDynamicStringVariable(i);
                for (std::int32_t c = 0; c < cases; ++c)
                    dynamic.GetValue(c);
                break;
            }
            case Jovstat::TVariable::DATE: {
                Jovstat::TDateVariable& date = Dataset.GetDateVariable(i);
                // Each date has its own guard, so one bad date does not hide the next; in the
                // other types the first exception ends the loop.
                for (std::int32_t c = 0; c < cases; ++c)
                    guarded([&] { date.GetValue(c); });
                break;
            }
            }
        });
    }
    guarded([&] {
        for (std::int32_t m = 0; m < Dataset.GetMeasureVariableCount(); ++m) {
            Jovstat::TMeasureVariable& measure = Dataset.GetMeasureVariable(m);
            measure.GetName();
            measure.GetDecimals();
            if (cases > 0)
                measure.GetValue(cases - 1);
        }
    });
}

// Opens Name read-only and reads it all; a refused open is an answer too.
inline void OpenAndReadDataset(const std::string& Name)
{
    try {
        Jovstat::TDataset dataset(Name, true);
        ReadDataset(dataset);
    } catch (const Exceptions::EException&) {
    }
}

} // namespace Fuzzing
