#include "pages/StudyTabPages.h"

#include <functional>
#include <sstream>
#include <vector>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "palvoro/container/Study.h"
#include "translation/LanguageDB.h"
#include "translation/ProgramKeys.h"

namespace Pages {

namespace Program = Translation::Keys::Program;
using Templates::TStudyPointer;

namespace {

std::string Text(const Unicode::TUnicode& Value) { return Value.GetNarrow(); }

// One column of a list table: its title key and how an element gives its cell.
template <typename TElement>
struct TColumn {
    const Translation::Keys::TKey& Key;
    std::function<std::string(const TElement&)> Cell;
};

class TTabWriter {
public:
    TTabWriter(std::ostream& Out, TStudyPointer Study, const Templates::TTemplateItemsDesc& ItemsDesc,
               const TLabelDBs& DBs)
        : MOut(Out), MStudy(std::move(Study)), MItemsDesc(ItemsDesc), MDBs(DBs)
    {
    }

    void Write(const Templates::TSharedTabItem& Item, const Templates::TItemEdit& Edit)
    {
        MItem = &Item;
        switch (Item->GetKind()) {
        case 0: WriteBoolean(Edit); break;
        case 1: WriteString<Templates::TStudyAttributeEdit>(Edit); break;
        case 2: WriteString<Templates::TStudyURIEdit>(Edit); break;
        case 3: WriteString<Templates::TStudyTextEdit>(Edit); break;
        case 4:
            if (const auto* edit = dynamic_cast<const Templates::TStudyLinkedTextEdit*>(&Edit)) {
                const std::string text = edit->Get(MStudy).GetText();
                if (!text.empty())
                    Block(TextToHTMLUTF8(text));
            }
            break;
        case 5: WriteLinkedTextList(Edit); break;
        case 6:
            if (const auto* edit = dynamic_cast<const Templates::TStudyDateEdit*>(&Edit)) {
                const Utils::TDate date = edit->Get(MStudy);
                if (date.HasYear())
                    Block(date.ToString());
            }
            break;
        case 7:
            WriteTable<Templates::TStudyProducersEdit, Palvoro::TProducer>(
                Edit, {{Program::PRODUCERS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::PRODUCERS_ABBREVIATION, [](const auto& E) { return Text(E.Abbreviation); }},
                       {Program::PRODUCERS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }},
                       {Program::PRODUCERS_ROLE, [](const auto& E) { return Text(E.Role); }}});
            break;
        case 8:
            WriteTable<Templates::TStudyFundingsEdit, Palvoro::TFunding>(
                Edit, {{Program::FUNDINGS_AGENCY, [](const auto& E) { return Text(E.Agency); }},
                       {Program::FUNDINGS_ABBREVIATION, [](const auto& E) { return Text(E.Abbreviation); }},
                       {Program::FUNDINGS_GRANT_NUMBER, [](const auto& E) { return Text(E.GrantNumber); }},
                       {Program::FUNDINGS_ROLE, [](const auto& E) { return Text(E.Role); }}});
            break;
        case 9:
            WriteTable<Templates::TStudyAuthorsEdit, Palvoro::TAuthor>(
                Edit, {{Program::AUTHORS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::AUTHORS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }}});
            break;
        case 10:
            WriteTable<Templates::TStudyAcknowledgmentsEdit, Palvoro::TAcknowledgment>(
                Edit, {{Program::ACKNOWLEDGMENTS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::ACKNOWLEDGMENTS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }},
                       {Program::ACKNOWLEDGMENTS_ROLE, [](const auto& E) { return Text(E.Role); }}});
            break;
        case 11:
            WriteTable<Templates::TStudyDistributorsEdit, Palvoro::TDistributor>(
                Edit, {{Program::DISTRIBUTORS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::DISTRIBUTORS_ABBREVIATION, [](const auto& E) { return Text(E.Abbreviation); }},
                       {Program::DISTRIBUTORS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }},
                       {Program::DISTRIBUTORS_URI, [](const auto& E) { return Text(E.URI); }}});
            break;
        case 12:
            WriteTable<Templates::TStudyContactsEdit, Palvoro::TContact>(
                Edit, {{Program::CONTACTS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::CONTACTS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }},
                       {Program::CONTACTS_EMAIL, [](const auto& E) { return Text(E.EMail); }},
                       {Program::CONTACTS_URI, [](const auto& E) { return Text(E.URI); }}});
            break;
        case 13:
            WriteTable<Templates::TStudyKeywordsEdit, Palvoro::TKeyword>(
                Edit, {{Program::KEYWORDS_TEXT, [](const auto& E) { return Text(E.Text); }},
                       {Program::KEYWORDS_VOCABULARY, [](const auto& E) { return Text(E.Vocab); }},
                       {Program::KEYWORDS_VOCABULARY_URI, [](const auto& E) { return Text(E.VocabURI); }}});
            break;
        case 14: WriteTimeSpans(Edit); break;
        case 15:
            WriteTable<Templates::TStudyCountriesEdit, Palvoro::TCountry>(
                Edit, {{Program::COUNTRIES_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::COUNTRIES_ABBREVIATION, [](const auto& E) { return Text(E.Abbreviation); }}});
            break;
        case 16:
            WriteTable<Templates::TStudyDataCollectorsEdit, Palvoro::TDataCollector>(
                Edit, {{Program::DATA_COLLECTORS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::DATA_COLLECTORS_ABBREVIATION, [](const auto& E) { return Text(E.Abbreviation); }},
                       {Program::DATA_COLLECTORS_AFFILIATION, [](const auto& E) { return Text(E.Affiliation); }}});
            break;
        case 17:
            WriteTable<Templates::TStudyStorageLocationsEdit, Palvoro::TStorageLocation>(
                Edit, {{Program::STORAGE_LOCATIONS_NAME, [](const auto& E) { return Text(E.Name); }},
                       {Program::STORAGE_LOCATIONS_URI, [](const auto& E) { return Text(E.URI); }}});
            break;
        case 18:
            if (const auto* edit = dynamic_cast<const Templates::TStudyUniverseEdit*>(&Edit)) {
                const Palvoro::TUniverse* universe = edit->Get(MStudy);
                const std::string text = universe ? universe->GetText().GetText() : std::string();
                if (!text.empty())
                    Block(TextToHTMLUTF8(text));
            }
            break;
        default: break;
        }
    }

private:
    void Heading() { WriteHeadingLine(MOut, TextToHTMLUTF8(GetItemLabel(*MItem, MItemsDesc))); }
    void Block(const std::string& Value)
    {
        Heading();
        WriteValueLine(MOut, Value);
    }

    void WriteBoolean(const Templates::TItemEdit& Edit)
    {
        const auto* edit = dynamic_cast<const Templates::TStudyBooleanEdit*>(&Edit);
        if (!edit)
            return;
        Heading();
        WriteValueLine(MOut, BoolToHTML(edit->Get(MStudy), MDBs));
    }

    template <typename TEdit>
    void WriteString(const Templates::TItemEdit& Edit)
    {
        if (const auto* edit = dynamic_cast<const TEdit*>(&Edit)) {
            const std::string value = edit->Get(MStudy);
            if (!value.empty())
                Block(TextToHTMLUTF8(value));
        }
    }

    void WriteLinkedTextList(const Templates::TItemEdit& Edit)
    {
        const auto* edit = dynamic_cast<const Templates::TStudyLinkedTextListEdit*>(&Edit);
        if (!edit)
            return;
        const Palvoro::TLinkedTextList* list = edit->Get(MStudy);
        if (!list || list->Count() < 1)
            return;
        Heading();
        for (int i = 0; i < list->Count(); ++i) {
            const std::string text = list->Get(i)->GetText();
            if (!text.empty())
                WriteValueLine(MOut, TextToHTMLUTF8(text));
        }
    }

    template <typename TEdit, typename TElement>
    void WriteTable(const Templates::TItemEdit& Edit, const std::vector<TColumn<TElement>>& Columns)
    {
        const auto* edit = dynamic_cast<const TEdit*>(&Edit);
        if (!edit)
            return;
        const auto* list = edit->Get(MStudy);
        if (!list || list->Count() < 1)
            return;
        Heading();
        std::vector<std::string> header;
        for (const auto& column : Columns)
            header.push_back(MDBs.Program.GetUnicodeString(column.Key));
        std::vector<THTMLTableRow> rows;
        for (int i = 0; i < list->Count(); ++i) {
            const TElement element = list->Get(i);
            THTMLTableRow row;
            for (const auto& column : Columns)
                row.push_back(column.Cell(element));
            rows.push_back(std::move(row));
        }
        AttributeItemsToHTMLTable(MOut, header, rows);
    }

    void WriteTimeSpans(const Templates::TItemEdit& Edit)
    {
        const auto* edit = dynamic_cast<const Templates::TStudyTimeSpansEdit*>(&Edit);
        if (!edit)
            return;
        const Palvoro::TTimeSpans* spans = edit->Get(MStudy);
        if (!spans || spans->Count() < 1)
            return;
        Heading();
        const std::vector<std::string> header = {MDBs.Program.GetUnicodeString(Program::TIME_PERIOD_START),
                                                 MDBs.Program.GetUnicodeString(Program::TIME_SPAN_END),
                                                 MDBs.Program.GetUnicodeString(Program::TIME_SPAN_CYCLE)};
        std::vector<THTMLTableRow> rows;
        for (int i = 0; i < spans->Count(); ++i)
            rows.push_back({spans->GetStart(i).ToString(), spans->GetEnd(i).ToString(), spans->GetCycle(i)});
        AttributeItemsToHTMLTable(MOut, header, rows);
    }

    std::ostream& MOut;
    TStudyPointer MStudy;
    const Templates::TTemplateItemsDesc& MItemsDesc;
    const TLabelDBs& MDBs;
    const Templates::TSharedTabItem* MItem = nullptr;
};

} // namespace

void GetTabContent(std::ostream& Out, TStudyPointer Study, const Templates::TTab& Tab,
                   const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager,
                   const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetTabContent");
    TTabWriter writer(Out, Study, ItemsDesc, DBs);
    for (int i = 0; i < Tab.Count(); ++i) {
        const Templates::TSharedTabItem item = Tab.Get(i);
        const int kind = item->GetKind();
        if (kind < 0 || kind > 18)
            continue;
        const Memory::TShared<Templates::TItemEdit> edit = Manager.Get(item->GetID());
        writer.Write(item, *edit);
    }
}

std::string GetTabGroupAsHTML(TStudyPointer Study, const Templates::TTabGroup& Group,
                              const Templates::TTemplateItemsDesc& ItemsDesc,
                              const Templates::TItemEditManager& Manager, const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetTabGroupAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    for (int i = 0; i < Group.Count(); ++i)
        GetTabContent(out, Study, Group.Get(i), ItemsDesc, Manager, DBs);
    WriteFrameClosing(out);
    return out.str();
}

std::string GetTabAsHTML(TStudyPointer Study, const Templates::TTabGroup& Group, int TabIndex,
                         const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager,
                         const TLabelDBs& DBs)
{
    PALVORO_TRACE("GetTabAsHTML");
    std::ostringstream out;
    WriteFrameOpening(out);
    GetTabContent(out, Study, Group.Get(TabIndex), ItemsDesc, Manager, DBs);
    WriteFrameClosing(out);
    return out.str();
}

} // namespace Pages
