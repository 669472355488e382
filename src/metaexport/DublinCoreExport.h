#pragma once
// The external resources of a study as Dublin Core in RDF/XML: one rdf:Description per resource.
#include <memory>
#include <string>

#include "fileutils/FileName.h"

namespace Palvoro {
class TDate;
class TExtResDef;
class TStudy;
} // namespace Palvoro

namespace XML {
class TDocument;
}

namespace DublinCore {

// Every resource of the study: the top-level resources first, then each group's, depth first.
// An older file of that name is replaced once the new one is complete; one that cannot be written
// raises DDI::EMetaExportError, leaves no new file and keeps the older one. A FileName that is the
// study's own file (through a link or another hard link too) raises it before anything is made.
void ExportDublinCore(const Palvoro::TStudy& Study, const FileUtils::TFileName& FileName);
// One resource alone, under the same rules. Not const: its description is read on first use.
void ExportDublinCore(Palvoro::TExtResDef& Definition, const FileUtils::TFileName& FileName);

std::unique_ptr<XML::TDocument> CreateDublinCoreDocument(const Palvoro::TStudy& Study);
std::unique_ptr<XML::TDocument> CreateDublinCoreDocument(Palvoro::TExtResDef& Definition);

// Year-month-day, the month and day 01 where unset, then "T" hours ":" minutes when a time is set.
std::string FormatDCDate(const Palvoro::TDate& Date);

} // namespace DublinCore
