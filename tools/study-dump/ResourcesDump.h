#pragma once
// The study's other materials in the dump: definitions, the walk the other-materials pane makes,
// and every resource description field that has content.
#include <ostream>
#include <string>

namespace Palvoro {
class TStudy;
}

namespace XML {
class TElement;
}

namespace StudyDump {

// A stored element written on one line: a line break kept in a text (a CDATA section) reads as
// a blank; "(none)" for no element.
std::string ElementText(const XML::TElement* Element);

// Texts in the study's active language; with Elements, each description's stored element too.
void PrintExternalResources(Palvoro::TStudy& Study, bool Elements, std::ostream& Out);
// Every resource-description binding, then each description read through every binding.
void PrintResDescItems(Palvoro::TStudy& Study, std::ostream& Out);

} // namespace StudyDump
