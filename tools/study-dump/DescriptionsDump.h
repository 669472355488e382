#pragma once
// The --desc lines of the study dump: every bound item of the document description, of the study
// description's citation and access conditions and of each dataset's file description, read
// through its binding, then the other materials.
#include <ostream>

namespace Palvoro {
class TStudy;
}

namespace StudyDump {

void PrintDescriptions(Palvoro::TStudy& Study, std::ostream& Out);

} // namespace StudyDump
