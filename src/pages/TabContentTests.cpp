#include "pages/TabContentTests.h"

#include "core/Tracker.h"
#include "palvoro/container/Study.h"
#include "itemedits/ResDescItemEdits.h"

namespace Pages {

using Templates::TStudyPointer;

namespace {

template <typename TEdit, typename TRule>
bool StudyValue(const Templates::TItemEdit& Edit, const TStudyPointer& Study, TRule Rule)
{
    const auto* edit = dynamic_cast<const TEdit*>(&Edit);
    return edit && Rule(edit->Get(Study));
}

template <typename TEdit>
bool StudyList(const Templates::TItemEdit& Edit, const TStudyPointer& Study)
{
    return StudyValue<TEdit>(Edit, Study, [](const auto* List) { return List && List->HasContent(); });
}

bool StudyItemHasContent(const Templates::TItemEdit& Edit, int Kind, const TStudyPointer& Study)
{
    using namespace Templates;
    const auto notEmpty = [](const std::string& Value) { return !Value.empty(); };
    switch (Kind) {
    case 1: return StudyValue<TStudyAttributeEdit>(Edit, Study, notEmpty);
    case 2: return StudyValue<TStudyURIEdit>(Edit, Study, notEmpty);
    case 3: return StudyValue<TStudyTextEdit>(Edit, Study, notEmpty);
    case 4: return StudyValue<TStudyLinkedTextEdit>(Edit, Study, [](const auto& T) { return T.HasContent(); });
    case 5: return StudyList<TStudyLinkedTextListEdit>(Edit, Study);
    case 6: return StudyValue<TStudyDateEdit>(Edit, Study, [](const auto& D) { return D.HasYear(); });
    case 7: return StudyList<TStudyProducersEdit>(Edit, Study);
    case 8: return StudyList<TStudyFundingsEdit>(Edit, Study);
    case 9: return StudyList<TStudyAuthorsEdit>(Edit, Study);
    case 10: return StudyList<TStudyAcknowledgmentsEdit>(Edit, Study);
    case 11: return StudyList<TStudyDistributorsEdit>(Edit, Study);
    case 12: return StudyList<TStudyContactsEdit>(Edit, Study);
    case 13: return StudyList<TStudyKeywordsEdit>(Edit, Study);
    case 14: return StudyList<TStudyTimeSpansEdit>(Edit, Study);
    case 15: return StudyList<TStudyCountriesEdit>(Edit, Study);
    case 16: return StudyList<TStudyDataCollectorsEdit>(Edit, Study);
    case 17: return StudyList<TStudyStorageLocationsEdit>(Edit, Study);
    case 18: return StudyList<TStudyUniverseEdit>(Edit, Study);
    default: return false;
    }
}

} // namespace

bool HasTabContent(TStudyPointer Study, const Templates::TTab& Tab, const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("HasTabContent");
    for (int i = 0; i < Tab.Count(); ++i) {
        const Templates::TSharedTabItem item = Tab.Get(i);
        const int kind = item->GetKind();
        if (kind == 0) {
            // Decided without reading the value, as long as the binding is a study Boolean.
            if (dynamic_cast<const Templates::TStudyBooleanEdit*>(Manager.Get(item->GetID()).Get()))
                return true;
            continue;
        }
        if (kind < 1 || kind > 18)
            continue;
        if (StudyItemHasContent(*Manager.Get(item->GetID()), kind, Study))
            return true;
    }
    return false;
}

bool HasFileDescTabContent(TStudyPointer Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("HasFileDescTabContent");
    for (int i = 0; i < Tab.Count(); ++i) {
        const Templates::TSharedTabItem item = Tab.Get(i);
        const int kind = item->GetKind();
        if (kind != 1 && kind != 4 && kind != 6)
            continue;
        const Memory::TShared<Templates::TItemEdit> edit = Manager.Get(item->GetID());
        bool content = false;
        if (kind == 1) {
            if (const auto* e = dynamic_cast<const Templates::TDatasetAttributeEdit*>(edit.Get()))
                content = !e->Get(Study, DatasetID).empty();
        } else if (kind == 4) {
            if (const auto* e = dynamic_cast<const Templates::TDatasetLinkedTextEdit*>(edit.Get()))
                content = e->Get(Study, DatasetID).HasContent();
        } else if (const auto* e = dynamic_cast<const Templates::TDatasetDateEdit*>(edit.Get()))
            content = e->Get(Study, DatasetID).HasYear();
        if (content)
            return true;
    }
    return false;
}

namespace {

template <typename TEdit, typename TRule>
bool ResDescValue(const ResDescTemplates::TItemEdit& Edit, const Palvoro::TResourceDescriptionPointer& ResDesc,
                  TRule Rule)
{
    const auto* edit = dynamic_cast<const TEdit*>(&Edit);
    return edit && Rule(edit->Get(ResDesc));
}

} // namespace

bool HasResDescTabContent(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTab& Tab,
                          const ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_TRACE("<unnamedNS>::HasTabContent");
    using namespace ResDescTemplates;
    const auto text = [](const Palvoro::TMLString& S) { return !S.GetText().empty(); };
    const auto list = [](const Palvoro::TStringList& L) { return L.HasText(); };
    const auto content = [](const auto& V) { return V.HasContent(); };
    for (int i = 0; i < Tab.Count(); ++i) {
        const Memory::TShared<ResDescTemplates::TTabItem> item = Tab.Get(i);
        const int kind = item->GetKind();
        if (kind < 0 || kind > 7)
            continue;
        const Memory::TShared<ResDescTemplates::TItemEdit> shared = Manager.Get(item->GetID());
        const ResDescTemplates::TItemEdit& edit = *shared;
        bool has = false;
        switch (kind) {
        case 0: has = ResDescValue<TSingleLineEdit>(edit, ResDesc, text); break;
        case 1: has = ResDescValue<TMultiLineEdit>(edit, ResDesc, text); break;
        case 2: has = ResDescValue<TSingleLineListEdit>(edit, ResDesc, list); break;
        case 3: has = ResDescValue<TMultiLineListEdit>(edit, ResDesc, list); break;
        case 4: has = ResDescValue<TDateEdit>(edit, ResDesc, [](const Palvoro::TDate& D) { return D.IsSet(); }); break;
        case 5: has = ResDescValue<TDateListEdit>(edit, ResDesc, content); break;
        case 6: has = ResDescValue<TDateRangeEdit>(edit, ResDesc, content); break;
        default: has = ResDescValue<TDatePeriodsEdit>(edit, ResDesc, content); break;
        }
        if (has)
            return true;
    }
    return false;
}

} // namespace Pages
