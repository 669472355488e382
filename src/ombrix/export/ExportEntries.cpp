// The one table from export position to the driver's entry point. A row stays null until the
// format's entry point exists; its type then says it is not available.
#include "ombrix/export/ExportFileTypes.h"

#include "core/Assert.h"
#include "palvoroconvert/DatasetIO.h"

namespace Ombrix {

TExportEntry GetExportEntry(int Position)
{
    static const TExportEntry Entries[ExportFileTypeCount] = {
        nullptr, // 1 sav: ExportSPSS
        nullptr, // 2 por: ExportSPSSPortable
        nullptr, // 3 sps: ExportSPSSSyntax
        nullptr, // 4 sas: ExportSASSyntax
        nullptr, // 5 dta8: ExportSTATA8
        nullptr, // 6 dta7: ExportSTATA7
        nullptr, // 7 sta: ExportStatistica
        nullptr, // 8 jsf96: ExportJsf96
        nullptr, // 9 dbf: ExportDBase
        nullptr, // 10 dif: ExportDIF
        nullptr, // 11 dat: ExportFixedFormatASCII
        &DatasetIO::ExportDelimitedText, // 12 txt
    };
    PALVORO_ASSERT(Position>=1 && Position<=ExportFileTypeCount);
    return Entries[Position - 1];
}

} // namespace Ombrix
