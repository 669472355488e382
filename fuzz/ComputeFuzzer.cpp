// Compute definitions: the first byte picks the value type, the rest is the text. What reads is
// evaluated for every case of the small dataset through an evaluator of its kind. The only
// answers allowed are values, ExcInfo and the model's exceptions (a missing variable, a wrong
// kind); anything else escaping, an internal error or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ComputingFuzzing.h"
#include "FuzzSupport.h"
#include "computing/Evaluators.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const bool ready = (Fuzzing::AbortOnInternalError(), true);
    (void)ready;
    if (Size == 0 || Size > Fuzzing::MaxTextSize)
        return 0;
    Jovstat::TDataset& dataset = Fuzzing::ComputingDataset();
    const std::int32_t type = Data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    try {
        const Computing::CreateVar definition = Computing::ParseDefinition(text, type);
        (void)Computing::PartsToString(definition.MParts);
        std::int32_t decimals = 0;
        bool undetermined = false;
        const Computing::TModifications none;
        Computing::ComputeNumericEvaluator numeric(definition, none);
        Computing::ComputeFixedStringEvaluator fixed(definition, none);
        Computing::ComputeDynamicStringEvaluator dynamic(definition, none);
        Computing::ComputeDateEvaluator date(definition, none);
        for (std::int32_t c = 0; c < dataset.GetCaseCount(); ++c) {
            try {
                switch (type) {
                case 0: (void)numeric.GetValue(dataset, c); break;
                case 1: (void)fixed.GetValue(dataset, c); break;
                case 2: (void)dynamic.GetValue(dataset, c); break;
                default: (void)date.GetValue(dataset, c); break;
                }
            } catch (const ExcInfo&) {
            } catch (const Exceptions::EException&) {
            }
        }
        Computing::CreateVar sized = definition;
        (void)sized.SetFixedStringWidth(dataset);
        (void)sized.GetNumberOfDecimals(dataset, decimals, undetermined);
    } catch (const ExcInfo&) {
    } catch (const Exceptions::EException&) {
    }
    return 0;
}
