#pragma once
// What the study binding tests share: which items keep a text per language, and whether the
// dump's lines of an item show a value.
#include <regex>
#include <string>

#include "templates/TemplateEditItems.h"

namespace Testing {

// The texts that are one for all languages.
inline bool IsSingleText(const std::string& ID)
{
    for (const std::string end : {"_TitleStatement_IDNumber", "_DepositorName", "_DepositorAbbreviation",
                                  "_DepositorAffiliation"})
        if (ID.size() > end.size() && ID.compare(ID.size() - end.size(), std::string::npos, end) == 0)
            return true;
    return false;
}

// Every kind but the flags and dates holds texts per language, except the single texts.
inline bool IsPerLanguage(const Templates::TItemEdit& Edit)
{
    const int kind = Edit.GetKind();
    return kind != 0 && kind != 6 && kind != 21 && kind != 25 && !IsSingleText(Edit.GetID());
}

// Lines as StudyDump::PrintItem writes them; the first holds the value (or a list's count).
inline bool HasContent(const std::string& Lines)
{
    static const std::regex empty(
        R"(item (dataset=\d+ |var=\d+ )?\S+ (""|""( link-uri="" link-title="" link-role="")( included=(TRUE|FALSE))?|\.|count=0)\n)");
    return !std::regex_match(Lines, empty) && Lines.rfind("error ", 0) != 0;
}

} // namespace Testing
