// The main window's smaller behaviours around its pages: Copy and Select All on the focused
// viewer (or the one focused before the menus took the focus), the page's links, the fixed info
// pages, and the two language switches.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>

#include "core/Assert.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "components/PageControlEx.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "palvoro/container/Study.h"
#include "platform/OpenDocument.h"
#include "platform/OpenableLink.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageCodes.h"
#include "translation/LanguageLoader.h"
#include "translation/forms/FormUtils.h"
#include "translation/forms/QtTexts.h"
#include "translation/ScreenTexts.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

// The length goes along with the bytes, so a zero byte inside the text does not cut it short.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

QString LanguageName(const std::string& Code) { return Q(Language::LanguageCodeToName(Code).GetNarrow()); }

bool HasFileScheme(const std::string& Target)
{
    return Target.size() >= 5 && ToUpper(Target.substr(0, 5)) == "FILE:";
}

// The parents are searched too, so a widget placed inside a menu counts as part of it. Null gives
// false.
bool IsMenu(const QWidget* Widget)
{
    for (const QWidget* w = Widget; w != nullptr; w = w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QMenu*>(w) != nullptr)
            return true;
    return false;
}

} // namespace

void TMainForm::SetInfoPage(QWidget* Page)
{
    // Recorded before the switch, so that whatever the switch sets off already finds the new page
    // here.
    MActivePage = Page;
    MInfoPages->setCurrentWidget(Page);
}

void TMainForm::TrackEditFocus(QWidget* Now)
{
    // Null, when no widget has the focus, and menu widgets leave the remembered one in place;
    // FocusedViewer falls back on it while a menu is open.
    if (Now != nullptr && !IsMenu(Now))
        MEditFocus = Now;
}

Components::THtmlView* TMainForm::FocusedViewer() const
{
    QWidget* focus = QApplication::focusWidget();
    // Alt moves the focus to the menu bar; what the menus act on is what had it before.
    if (focus != nullptr && IsMenu(focus)) {
        // MEditFocus is a QPointer: it reads as null once its widget is destroyed. A widget hidden
        // since then, such as a viewer on another tab, is dropped as well, so the menus do not act
        // on text out of sight.
        focus = MEditFocus;
        if (focus != nullptr && !focus->isVisible())
            focus = nullptr;
    }
    if (focus == nullptr)
        return nullptr;
    for (Components::THtmlView* viewer : {MHTMLView, MVarStatsHTMLView, MVarDocHTMLView, MVarInfoHTMLView})
        if (focus == viewer || viewer->isAncestorOf(focus))
            return viewer;
    return nullptr;
}

void TMainForm::UpdateEditActions()
{
    CopyActionUpdate();
    SelectAllActionUpdate();
}

void TMainForm::CopyActionUpdate()
{
    QTextBrowser* viewer = FocusedViewer();
    MCopyAction->setEnabled(viewer != nullptr && viewer->textCursor().hasSelection());
}

void TMainForm::CopyActionExecute()
{
    // Focus and selection may have changed since the last update. An action still enabled after
    // this one means FocusedViewer returns a viewer with a selection, so its result is used below
    // without a null test.
    CopyActionUpdate();
    if (!MCopyAction->isEnabled())
        return;
    QApplication::clipboard()->setText(FocusedViewer()->SelectedText());
}

void TMainForm::SelectAllActionUpdate() { MSelectAllAction->setEnabled(FocusedViewer() != nullptr); }

void TMainForm::SelectAllActionExecute()
{
    SelectAllActionUpdate();
    if (!MSelectAllAction->isEnabled())
        return;
    FocusedViewer()->selectAll();
    // The new selection can make Copy available, so both actions are brought up to date.
    UpdateEditActions();
}

void TMainForm::HTMLViewHotSpotClick(const QUrl& Link)
{
    PALVORO_TRACE("TMainForm::HTMLViewHotSpotClick");
    // A recorded anchor wins over the viewer's Link. It is copied, then cleared before the target
    // is opened, so that the next click cannot reuse it.
    const std::string target = !MClickedAnchor.empty() ? MClickedAnchor : Link.toString().toStdString();
    MClickedAnchor.clear();
    OpenLink(target);
}

void TMainForm::OpenLink(const std::string& Target)
{
    // A study could otherwise make a click start a program: only web and mail addresses and
    // plain local documents (a path or a file: URL) are handed on, as the page wrote them.
    std::string checked = Target;
    if (HasFileScheme(Target)) {
        const QUrl url(Q(Target));
        // The check gets the local path behind the URL, while OpenDocument gets Target unchanged.
        // A file: URL that names no local file becomes empty and ends in the warning.
        checked = url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
    }
    // The order matters: OpenDocument runs only after the check has passed. When it returns false,
    // the warning is shown as well.
    if (!checked.empty() && platform::IsOpenableLink(checked) && platform::OpenDocument(Target))
        return;
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    ShowWarningMessage(Translation::FillPlaceholders(db.GetMessageText(CK::LINK_NOT_OPENED), {{"%s", Target}}),
                       db.GetMessageTitle(CK::LINK_NOT_OPENED));
}

void TMainForm::BuildLanguageMenu()
{
    PALVORO_TRACE("TMainForm::BuildLanguageMenu");
    MLanguageMItem->clear();
    if (!Translation::CanSelectLanguage()) {
        MLanguageMItem->menuAction()->setVisible(false);
        MLanguageSeparatorMItem->setVisible(false);
        return;
    }
    MLanguageMItem->menuAction()->setVisible(true);
    MLanguageSeparatorMItem->setVisible(true);
    const std::vector<std::string> codes = Translation::GetLanguages();
    const std::string active = ToUpper(LoadActiveLang(codes));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        QAction* item = MLanguageMItem->addAction(LanguageName(codes[i]));
        item->setCheckable(true);
        // The item carries its position in GetLanguages, which the click handler uses to look the
        // code up again; both must see the list in the same order.
        item->setData(static_cast<int>(i));
        item->setChecked(ToUpper(codes[i]) == active);
        // Connected to triggered, which setChecked does not emit, so the handler can change the
        // check marks without calling itself.
        connect(item, &QAction::triggered, this, [this, item] { LanguageSelectorMenuItemClick(item); });
    }
}

void TMainForm::LanguageSelectorMenuItemClick(QAction* MenuItem)
{
    PALVORO_TRACE("TMainForm::LanguageSelectorMenuItemClick");
    PALVORO_ASSERT(MenuItem!=NULL);
    // The items form no exclusive group, so the marks are kept to one by hand. Clicking the
    // language already active would uncheck it; it is checked again below.
    for (QAction* item : MLanguageMItem->actions())
        item->setChecked(false);
    MenuItem->setChecked(true);
    const std::string code = Translation::GetLanguages().at(static_cast<std::size_t>(MenuItem->data().toInt()));
    SaveActiveLang(code);
    Translation::SetLanguage(code);
    Translation::InstallQtTranslation(code);
    Translation::TranslateFormCommonAs(this, "COMMON_BUTTONS");
    Translation::TranslateFormCommon(this);
    Translation::TranslateForm(this);
    // The form's translated caption is its design text: the study's name would be lost.
    UpdateCaption();
    BuildStudyView();
}

// Needs an open study. Row 0 is the study's default language and row i + 1 is GetLang(i), the
// mapping StudyLangCBCloseUp reverses. The interface language is chosen where the study has it:
// with "EN" active and the languages DE and EN, the match at i = 1 selects row 2. Without a match
// row 0 and the default stay.
void TMainForm::BuildStudyLangList()
{
    PALVORO_TRACE("TMainForm::BuildStudyLangList");
    const std::string ui = ToUpper(LoadActiveLang(Translation::GetLanguages()));
    int chosen = 0;
    std::string active = MStudy->GetDefaultLang();
    {
        // Clearing, filling and selecting would otherwise emit index changes for a half-built
        // list.
        const QSignalBlocker blocker(MStudyLangCB);
        MStudyLangCB->clear();
        MStudyLangCB->addItem(LanguageName(MStudy->GetDefaultLang()));
        for (int i = 0; i < MStudy->LangCount(); ++i) {
            const std::string code = ToUpper(MStudy->GetLang(i));
            MStudyLangCB->addItem(LanguageName(code));
            if (code == ui) {
                chosen = i + 1;
                active = code;
            }
        }
        MStudyLangCB->setCurrentIndex(chosen);
    }
    MStudyLangCB->setEnabled(true);
    MStudy->SetActiveLang(active);
    // The tree's first page was built before the study language was set: show it in the language
    // the box now names.
    UpdateInfoPanel();
}

void TMainForm::StudyLangCBCloseUp()
{
    PALVORO_TRACE("TMainForm::StudyLangCBCloseUp");
    const int index = MStudyLangCB->currentIndex();
    // Index -1 means the box has no current row.
    if (!MStudy || index < 0)
        return;
    // Row 0 is the default, the others are shifted by one: row 2 is GetLang(1). The language is
    // set before the page is rebuilt, so that the page is built in it.
    MStudy->SetActiveLang(index == 0 ? MStudy->GetDefaultLang() : MStudy->GetLang(index - 1));
    UpdateInfoPanel();
}

} // namespace Ombrix
