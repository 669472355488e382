// The one table from export position to the driver's entry point and the format it runs. A
// row's entry stays null until the format's entry point exists; its type then says it is not
// available.
#include "ombrix/export/ExportFileTypes.h"

#include "core/Assert.h"
#include "palvoroconvert/DatasetIO.h"

namespace Ombrix {

namespace {

struct TEntryRow {
    TExportEntry Entry;
    const DatasetIO::TExportFormat& (*Format)();
};

const TEntryRow& Row(int Position)
{
    static const TEntryRow Rows[ExportFileTypeCount] = {
        {&DatasetIO::ExportSPSS, &DatasetIO::SpssFormat},                         // 1 sav
        {&DatasetIO::ExportSPSSPortable, &DatasetIO::SPSSPortableFormat},         // 2 por
        {&DatasetIO::ExportSPSSSyntax, &DatasetIO::SPSSSyntaxFormat},             // 3 sps
        {&DatasetIO::ExportSASSyntax, &DatasetIO::SASSyntaxFormat},               // 4 sas
        {&DatasetIO::ExportSTATA8, &DatasetIO::Stata8Format},                     // 5 dta8
        {&DatasetIO::ExportSTATA7, &DatasetIO::Stata7Format},                     // 6 dta7
        {&DatasetIO::ExportStatistica, &DatasetIO::StatisticaFormat},             // 7 sta
        {&DatasetIO::ExportJsf96, &DatasetIO::Jsf96Format},                       // 8 jsf96
        {&DatasetIO::ExportDBase, &DatasetIO::DBaseFormat},                       // 9 dbf
        {&DatasetIO::ExportDIF, &DatasetIO::DIFFormat},                           // 10 dif
        {&DatasetIO::ExportFixedFormatASCII, &DatasetIO::FixedFormatASCIIFormat}, // 11 dat
        {&DatasetIO::ExportDelimitedText, &DatasetIO::DelimitedTextFormat},       // 12 txt
    };
    PALVORO_ASSERT(Position>=1 && Position<=ExportFileTypeCount);
    return Rows[Position - 1];
}

} // namespace

TExportEntry GetExportEntry(int Position) { return Row(Position).Entry; }

const DatasetIO::TExportFormat& GetExportFormat(int Position) { return Row(Position).Format(); }

} // namespace Ombrix
