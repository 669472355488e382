#pragma once
// The --desc lines of the study dump: every field with content of the document description and
// of each dataset's file description, under its template item identifier.
#include <ostream>

namespace Palvoro {
class TStudy;
}

namespace StudyDump {

void PrintDescriptions(Palvoro::TStudy& Study, std::ostream& Out);

} // namespace StudyDump
