#pragma once
// The study bindings in the dump: the list of every binding (--bindings) and every bound item of
// a study read through its binding (--items), in the forms the help text documents.
#include <cstdint>
#include <ostream>
#include <string>

#include "templates/TemplateEditItems.h"

namespace Palvoro {
class TStudy;
}

namespace StudyDump {

extern const char* const BindingsHelpText;

// "binding ID kind=K level=study|dataset|variable single-line=0|1 class=NAME", in byte order.
void PrintBindingList(std::ostream& Out);

// The lines of one item read through its binding: Where is "", "dataset=D " or "var=V ", ID the
// dataset's or variable's identifier. A failing Get prints an error line.
void PrintItem(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, const std::string& Where,
               std::int32_t ID, std::ostream& Out);

// Every bound item: the document and study levels, then each dataset, then each variable.
void PrintItems(Palvoro::TStudy& Study, std::ostream& Out);

} // namespace StudyDump
