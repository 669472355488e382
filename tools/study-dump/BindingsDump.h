#pragma once
// The study bindings in the dump: the list of every binding (--bindings) and every bound item of
// a study read through its binding (--items), in the forms the help text documents.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "palvoro/container/Study.h"
#include "templates/TemplateEditItems.h"

namespace StudyDump {

extern const char* const BindingsHelpText;

// "binding ID kind=K level=study|dataset|variable single-line=0|1 class=NAME", in byte order.
void PrintBindingList(std::ostream& Out);

// The caller's study behind a safe pointer for the bindings; handed back, never deleted, also
// when reading raises.
struct TBorrowedStudy {
    explicit TBorrowedStudy(Palvoro::TStudy& Study) { Owner.SetPointer(&Study); }
    ~TBorrowedStudy() { Owner.ReleasePointer(); }
    TBorrowedStudy(const TBorrowedStudy&) = delete;
    TBorrowedStudy& operator=(const TBorrowedStudy&) = delete;
    Templates::TStudyPointer Owner;
};

// The lines of one item read through its binding, without their "item ID" heads: the value, then
// "[K]..." per list entry. ID is the dataset's or variable's identifier. What Get raises passes.
std::vector<std::string> ItemValueLines(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study,
                                        std::int32_t ID);

// The lines of one item read through its binding: Where is "", "dataset=D " or "var=V ", ID the
// dataset's or variable's identifier. A failing Get prints an error line.
void PrintItem(const Templates::TItemEdit& Edit, const Templates::TStudyPointer& Study, const std::string& Where,
               std::int32_t ID, std::ostream& Out);

// Every bound item: the document and study levels, then each dataset, then each variable; with
// Prefixes, only the items whose identifiers begin with one of them.
void PrintItems(Palvoro::TStudy& Study, std::ostream& Out, const std::vector<std::string>& Prefixes = {});

} // namespace StudyDump
