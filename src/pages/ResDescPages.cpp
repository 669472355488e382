#include "pages/ResDescPages.h"

#include <cctype>
#include <sstream>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "itemedits/ResDescItemEdits.h"
#include "platform/OpenableLink.h"
#include "translation/LanguageDB.h"
#include "translation/ProgramKeys.h"

namespace Pages {

namespace {

std::string TwoDigits(int Value) { return (Value < 10 ? "0" : "") + std::to_string(Value); }

void WriteLinkOrLine(std::ostream& Out, const std::string& Target, const std::string& Text)
{
    if (!Target.empty() && platform::IsOpenableLink(Target))
        Out << "<a href=\"" << AttributeToHTML(Target) << "\">" << TextToHTMLUTF8(Text) << "</a><br/>\n";
    else
        WriteValueLine(Out, TextToHTMLUTF8(Text));
}

void WriteRange(std::ostream& Out, const Palvoro::TDateRange& Range)
{
    std::string line;
    if (Range.GetStartDate().IsSet())
        line += DateToString(Range.GetStartDate());
    if (Range.GetEndDate().IsSet())
        line += " - " + DateToString(Range.GetEndDate());
    WriteValueLine(Out, line);
}

template <typename TEdit>
const TEdit* As(const ResDescTemplates::TItemEdit& Edit)
{
    return dynamic_cast<const TEdit*>(&Edit);
}

} // namespace

std::string DateToString(const Palvoro::TDate& Date)
{
    PALVORO_TRACE("DateToString");
    const Utils::TDate date = Date.GetDate();
    std::string text = std::to_string(date.GetYear());
    text += "-" + (date.HasMonth() ? TwoDigits(date.GetMonth()) : std::string("01"));
    text += "-" + (date.HasDay() ? TwoDigits(date.GetDay()) : std::string("01"));
    if (Date.GetHours() >= 0)
        text += "T" + TwoDigits(Date.GetHours()) + ":" + TwoDigits(Date.GetMinutes());
    return text;
}

void GetResDescTabContent(std::ostream& Out, Palvoro::TResourceDescriptionPointer ResDesc,
                          const ResDescTemplates::TTab& Tab, const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                          const ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetResDescTabContent");
    using namespace ResDescTemplates;
    for (int i = 0; i < Tab.Count(); ++i) {
        const Memory::TShared<TTabItem> item = Tab.Get(i);
        const int kind = item->GetKind();
        if (kind < 0 || kind > 7)
            continue;
        const Memory::TShared<TItemEdit> shared = Manager.Get(item->GetID());
        const TItemEdit& edit = *shared;
        std::vector<std::string> lines;
        bool has = false;
        const auto texts = [&](const Palvoro::TStringList& List) {
            has = List.HasText();
            for (int k = 0; k < List.Count(); ++k)
                if (const std::string text = List.Get(k).GetText(); !text.empty())
                    lines.push_back(TextToHTMLUTF8(text));
        };
        const auto text = [&](const Palvoro::TMLString& Text) {
            lines.push_back(TextToHTMLUTF8(Text.GetText()));
            has = !Text.GetText().empty();
        };
        std::ostringstream ranges;
        switch (kind) {
        case 0:
            if (const auto* e = As<TSingleLineEdit>(edit))
                text(e->Get(ResDesc));
            break;
        case 1:
            if (const auto* e = As<TMultiLineEdit>(edit))
                text(e->Get(ResDesc));
            break;
        case 2:
            if (const auto* e = As<TSingleLineListEdit>(edit))
                texts(e->Get(ResDesc));
            break;
        case 3:
            if (const auto* e = As<TMultiLineListEdit>(edit))
                texts(e->Get(ResDesc));
            break;
        case 4:
            if (const auto* e = As<TDateEdit>(edit)) {
                const Palvoro::TDate date = e->Get(ResDesc);
                if ((has = date.IsSet()))
                    lines.push_back(DateToString(date));
            }
            break;
        case 5:
            if (const auto* e = As<TDateListEdit>(edit)) {
                const Palvoro::TDateList list = e->Get(ResDesc);
                has = list.HasContent();
                for (int k = 0; k < list.Count(); ++k)
                    lines.push_back(DateToString(list.Get(k)));
            }
            break;
        case 6:
            if (const auto* e = As<TDateRangeEdit>(edit)) {
                const Palvoro::TDateRange range = e->Get(ResDesc);
                if ((has = range.HasContent()))
                    WriteRange(ranges, range);
            }
            break;
        default:
            if (const auto* e = As<TDatePeriodsEdit>(edit)) {
                const Palvoro::TDatePeriods periods = e->Get(ResDesc);
                has = periods.HasContent();
                for (int k = 0; k < periods.Count(); ++k)
                    if (periods.Get(k).HasContent())
                        WriteRange(ranges, periods.Get(k));
            }
            break;
        }
        if (!has)
            continue;
        WriteHeadingLine(Out, TextToHTMLUTF8(GetItemLabel(item, ItemsDesc)));
        for (const std::string& line : lines)
            WriteValueLine(Out, line);
        Out << ranges.str();
    }
}

std::string GetResDescAsHTML(const std::string& StudyFileName, Palvoro::TResourceDescriptionPointer ResDesc,
                             const ResDescTemplates::TTabGroup& Group,
                             const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                             const ResDescTemplates::TItemEditManager& Manager, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetResDescAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    const Palvoro::TResourceDescriptionPointer description = ResDesc;
    if (description->IsFile()) {
        const std::string stored = description->GetFile().GetFullName();
        if (!stored.empty()) {
            WriteHeadingLine(out, LabelHTML(DBs.Program, Translation::Keys::Program::RIH_RESOURCE));
            WriteLinkOrLine(out, Palvoro::ResolveResourceFile(StudyFileName, stored), stored);
        }
    } else {
        const std::string address = description->GetURI().GetText();
        if (!address.empty()) {
            WriteHeadingLine(out, LabelHTML(DBs.Program, Translation::Keys::Program::RIH_RESOURCE));
            WriteLinkOrLine(out, address, address);
        }
    }
    for (int i = 0; i < Group.Count(); ++i)
        GetResDescTabContent(out, description, Group.Get(i), ItemsDesc, Manager);
    WriteFrameClosing(out);
    return out.str();
}

std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTabGroup& Group,
                                int TabIndex, const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                const ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_TRACE("GetResDescTabAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    GetResDescTabContent(out, ResDesc, Group.Get(TabIndex), ItemsDesc, Manager);
    WriteFrameClosing(out);
    return out.str();
}

} // namespace Pages
