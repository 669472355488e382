// The one table from export position to the driver's entry point. A row stays null until the
// format's entry point exists; its type then says it is not available.
#include "ombrix/export/ExportFileTypes.h"

#include "core/Assert.h"
#include "palvoroconvert/DatasetIO.h"

namespace Ombrix {

TExportEntry GetExportEntry(int Position)
{
    static const TExportEntry Entries[ExportFileTypeCount] = {
        &DatasetIO::ExportSPSS,             // 1 sav
        &DatasetIO::ExportSPSSPortable,     // 2 por
        &DatasetIO::ExportSPSSSyntax,       // 3 sps
        &DatasetIO::ExportSASSyntax,        // 4 sas
        &DatasetIO::ExportSTATA8,           // 5 dta8
        &DatasetIO::ExportSTATA7,           // 6 dta7
        &DatasetIO::ExportStatistica,       // 7 sta
        &DatasetIO::ExportJsf96,            // 8 jsf96
        &DatasetIO::ExportDBase,            // 9 dbf
        &DatasetIO::ExportDIF,              // 10 dif
        &DatasetIO::ExportFixedFormatASCII, // 11 dat
        &DatasetIO::ExportDelimitedText,    // 12 txt
    };
    PALVORO_ASSERT(Position>=1 && Position<=ExportFileTypeCount);
    return Entries[Position - 1];
}

} // namespace Ombrix
