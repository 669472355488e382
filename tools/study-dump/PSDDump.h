#pragma once
// The program-specific data of a study in the dump: one line per entry of its index, and the
// text of one entry (the embedded templates are texts).
#include <ostream>
#include <string>

namespace Palvoro {
class TStudy;
}

namespace StudyDump {

// "psd id=\"ID\" version=N reader=N size=N" per entry, in the index's order.
void PrintProgramSpecificData(Palvoro::TStudy& Study, std::ostream& Out);

// The bytes of entry ID up to the first zero byte, as they stand; false when the study has no
// entry of that ID.
bool PrintProgramSpecificText(Palvoro::TStudy& Study, const std::string& ID, std::ostream& Out);

} // namespace StudyDump
