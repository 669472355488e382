// Case-selection texts interpreted against the small dataset; what interprets is written back
// and asked for every case. The only answers allowed are selections, ExcInfo and the model's
// exceptions; anything else escaping, an internal error or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ComputingFuzzing.h"
#include "FuzzSupport.h"
#include "computing/CaseSelect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const bool ready = (Fuzzing::AbortOnInternalError(), true);
    (void)ready;
    if (Size > Fuzzing::MaxTextSize)
        return 0;
    Jovstat::TDataset& dataset = Fuzzing::ComputingDataset();
    try {
        CaseSelect::CaseSelection selection;
        selection.Dataset = &dataset;
        selection.SetText(std::string(reinterpret_cast<const char*>(Data), Size));
        selection.Interpret();
        (void)selection.GetExpressionText();
        for (std::int32_t c = 0; c < dataset.GetCaseCount(); ++c)
            (void)selection.IsSelected(c);
    } catch (const ExcInfo&) {
    } catch (const Exceptions::EException&) {
    }
    return 0;
}
