/*
 * Puts database texts into Qt forms by object name. LoadForm and LoadFrame collect the named
 * components below a widget, load actions first and the other components after them, and finish
 * with an event that tells the widget its language has changed. A frame inside a form is loaded
 * under its own name as key, not under the form's. Each text is looked up by form key and
 * component name, and an empty result leaves the component's present text alone.
 */
#include "translation/forms/FormUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <vector>

#include "core/Assert.h"
#include "translation/LanguageLoader.h"

namespace Translation {

namespace {

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// A tool button whose direct parent is a tool bar does not count; one without a parent does.
bool IsSpeedButton(const QObject* Object)
{
    const auto* button = qobject_cast<const QToolButton*>(Object);
    return button != nullptr && qobject_cast<const QToolBar*>(button->parentWidget()) == nullptr;
}

// The named components of Owner: its descendants in creation order, without those inside a
// frame (the frame translates them) and without the frame's own descendants' frames.
std::vector<QObject*> OwnedComponents(QObject* Owner)
{
    std::vector<QObject*> result;
    for (QObject* child : Owner->children()) {
        // A frame is listed even when it has no name, so that LoadOwned can hand it to LoadFrame.
        if (child->objectName().isEmpty() && qobject_cast<TFrame*>(child) == nullptr) {
            // An unnamed container still owns what lies in it.
            for (QObject* inner : OwnedComponents(child))
                result.push_back(inner);
            continue;
        }
        result.push_back(child);
        if (qobject_cast<TFrame*>(child) == nullptr)
            for (QObject* inner : OwnedComponents(child))
                result.push_back(inner);
    }
    return result;
}

// The tab widget Page is a page of, or null.
QTabWidget* TabWidgetOf(QWidget* Page)
{
    // The search ends at the nearest tab widget. A label lying inside a page has index -1 there
    // and gives null, so its caption cannot become the tab's text.
    for (QWidget* parent = Page->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs->indexOf(Page) >= 0 ? tabs : nullptr;
    return nullptr;
}

void SendLanguageChanged(QWidget* Window)
{
    QEvent event(LanguageChangedEvent());
    // sendEvent delivers before it returns, which is why the event may live on the stack;
    // postEvent would need one on the heap.
    QCoreApplication::sendEvent(Window, &event);
}

// Runs in two passes around the clearing of captions. A tool button copies the text of its default
// action whenever that action changes, so the captions can be cleared only after the actions are
// loaded.
void LoadOwned(QWidget* Owner, const std::string& FormKey, LangDB::TLanguageDB& Database)
{
    for (QObject* component : OwnedComponents(Owner))
        if (qobject_cast<QAction*>(component) != nullptr)
            LoadComponent(FormKey, component, Database);
    ClearSpeedButtonCaptions(Owner);
    for (QObject* component : OwnedComponents(Owner)) {
        if (auto* frame = qobject_cast<TFrame*>(component)) {
            LoadFrame(frame, Database);
            continue;
        }
        if (qobject_cast<QAction*>(component) == nullptr)
            LoadComponent(FormKey, component, Database);
    }
}

} // namespace

QEvent::Type LanguageChangedEvent()
{
    // registerEventType gives a new number at each call; the static keeps one for sender and
    // receivers to compare.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void LoadComponent(const std::string& FormKey, QObject* Component, LangDB::TLanguageDB& Database)
{
    PALVORO_INVARIANT(Component!=NULL, "Invalid parameter.", "LoadComponent");
    // Such a button shows its action's texts, which are loaded through the action.
    if (const auto* button = qobject_cast<QToolButton*>(Component); button != nullptr && button->defaultAction())
        return;
    const std::string name = Component->objectName().toStdString();
    const std::string caption = Database.GetComponentCaption(FormKey, name);
    const std::string hint = Database.GetComponentHint(FormKey, name);
    // Only the hint is used, so a caption in the database does not appear on the button.
    if (IsSpeedButton(Component)) {
        if (!hint.empty())
            static_cast<QWidget*>(Component)->setToolTip(Q(hint));
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(Component)) {
        if (!caption.empty()) {
            // The first matching type wins, so a group box that is itself a tab page gets its own
            // title changed and not the tab's. The window title is the last resort.
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(Q(caption));
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(Q(caption));
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                group->setTitle(Q(caption));
            else if (auto* menu = qobject_cast<QMenu*>(widget))
                menu->setTitle(Q(caption));
            else if (auto* dialog = qobject_cast<QFileDialog*>(widget))
                dialog->setWindowTitle(Q(caption));
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edit->setText(Q(caption));
            else if (QTabWidget* tabs = TabWidgetOf(widget))
                tabs->setTabText(tabs->indexOf(widget), Q(caption));
            else
                widget->setWindowTitle(Q(caption));
        }
        if (!hint.empty() && qobject_cast<QFileDialog*>(widget) == nullptr)
            widget->setToolTip(Q(hint));
        return;
    }
    // A menu item tied to an action is that action: both passes reach it, its own keys win.
    if (auto* action = qobject_cast<QAction*>(Component)) {
        if (!caption.empty())
            action->setText(Q(caption));
        if (!hint.empty())
            action->setToolTip(Q(hint));
        return;
    }
    // This is a plain QObject, not a widget, so only its stored title changes; DialogTitle reads
    // it later.
    if (auto* dialog = qobject_cast<TOpenDialog*>(Component); dialog != nullptr && !caption.empty())
        dialog->Title = caption;
}

// The owner deletes the object as its child. The name is needed too: without one OwnedComponents
// would pass it over and its title would never be translated.
TOpenDialog::TOpenDialog(QObject* Owner, const char* Name, const std::string& DesignTitle)
    : QObject(Owner), Title(DesignTitle)
{
    setObjectName(Name);
}

std::string DialogTitle(const QObject* Form, const char* Name)
{
    // Searches all descendants of the form, and gives an empty title if there is no such dialog.
    const auto* dialog = Form->findChild<TOpenDialog*>(Name);
    return dialog != nullptr ? dialog->Title : std::string();
}

void ClearSpeedButtonCaptions(QWidget* Owner)
{
    for (QObject* component : OwnedComponents(Owner))
        if (IsSpeedButton(component))
            static_cast<QToolButton*>(component)->setText(QString());
}

void LoadForm(QWidget* Form, LangDB::TLanguageDB& Database)
{
    // Checked here as well, because the next line already reads the form's name.
    PALVORO_INVARIANT(Form!=NULL, "Invalid parameter.", "LoadForm");
    LoadForm(Form, Form->objectName().toStdString(), Database);
}

void LoadForm(QWidget* Form, const std::string& FormKey, LangDB::TLanguageDB& Database)
{
    PALVORO_INVARIANT(Form!=NULL, "Invalid parameter.", "Translation::LoadForm");
    const std::string caption = Database.GetFormCaption(FormKey);
    if (!caption.empty())
        Form->setWindowTitle(Q(caption));
    // Qt shows a parent's tool tip over children that have none, so the form keeps no hint of its
    // own.
    Form->setToolTip(QString());
    LoadOwned(Form, FormKey, Database);
    // Sent last, so a handler finds the new texts in place; frames inside have had their own event
    // by then.
    SendLanguageChanged(Form);
}

void LoadFrame(TFrame* Frame, LangDB::TLanguageDB& Database)
{
    PALVORO_INVARIANT(Frame!=NULL, "Invalid parameter.", "LoadFrame");
    Frame->setToolTip(QString());
    LoadOwned(Frame, Frame->objectName().toStdString(), Database);
    SendLanguageChanged(Frame);
}

// These three need a successful LoadLanguageDBs, since they fetch the database from the program's
// loader.
void TranslateForm(QWidget* Form) { LoadForm(Form, GetLangDB()); }
void TranslateFormCommon(QWidget* Form) { LoadForm(Form, GetCommonLangDB()); }
void TranslateFormCommonAs(QWidget* Form, const std::string& FormKey) { LoadForm(Form, FormKey, GetCommonLangDB()); }

} // namespace Translation
