#pragma once
// The study's other materials in the dump: definitions, the walk the other-materials pane makes,
// and every resource description field that has content.
#include <ostream>

namespace Palvoro {
class TStudy;
}

namespace StudyDump {

// Texts in the study's active language; with Elements, each description's stored element too.
void PrintExternalResources(Palvoro::TStudy& Study, bool Elements, std::ostream& Out);
// Every resource-description binding, then each description read through every binding.
void PrintResDescItems(Palvoro::TStudy& Study, std::ostream& Out);

} // namespace StudyDump
