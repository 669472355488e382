/*
 * Moves the state of Qt widgets to and from the registry, with one saver class per kind of widget.
 * Loading mirrors saving: both build the same key and value names, and a value that is absent
 * leaves the widget as it is. Forms and splitters open a key of their own, named by
 * GetScreenKeyName; buttons, edits and tab widgets use their object name as a value name in the
 * key that is already open, so the caller must have opened one. RegisterComponentSavers hands the
 * savers to TFormStateSaver.
 */
#include "components/ComponentSavers.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <numeric>

#include "components/DropDownPanel.h"
#include "platform/Registry.h"

namespace Components {
namespace {

// The object name serves as the registry value name, so widgets saved under the same key need
// distinct names or they overwrite each other. Renaming a widget loses its stored state.
std::string NameOf(const QObject* Component)
{
    return Component->objectName().toStdString();
}

// A form with equal minimum and maximum size cannot be resized; its size and maximized state are
// then neither saved nor restored. If just one dimension is fixed, the form still counts as
// sizeable.
bool IsSizeable(const QWidget* Form)
{
    return Form->minimumSize() != Form->maximumSize();
}

} // namespace

const QMetaObject* TFormSaver::GetClassType() const
{
    return &QMainWindow::staticMetaObject;
}

// Wider than GetClassType, which can name only one class: dialogs do not derive from QMainWindow.
// Both are QWidgets, which the casts in loading and saving rely on.
bool TFormSaver::Handles(const QObject* Component) const
{
    return qobject_cast<const QMainWindow*>(Component) != nullptr || qobject_cast<const QDialog*>(Component) != nullptr;
}

void TFormSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    auto* form = static_cast<QWidget*>(Component);
    const std::string screenKey = GetScreenKeyName(form);
    if (!Registry.KeyExists(screenKey))
        return;
    Registry.OpenKey(screenKey, false);
    const bool sizeable = IsSizeable(form);
    const auto left = Registry.ReadInteger("Left");
    const auto top = Registry.ReadInteger("Top");
    const auto width = sizeable ? Registry.ReadInteger("Width") : std::nullopt;
    const auto height = sizeable ? Registry.ReadInteger("Height") : std::nullopt;
    // One stored value is enough; each absent one is filled in from the form's present geometry.
    if (left || top || width || height) {
        // Position of the frame, size of the client area: what saving reads back.
        form->move(left.value_or(form->x()), top.value_or(form->y()));
        form->resize(width.value_or(form->width()), height.value_or(form->height()));
    }
    // Applied after the move and resize, which set the normal geometry. Only the maximized flag is
    // changed, and a stored false clears it.
    if (const auto maximized = sizeable ? Registry.ReadBool("Maximized") : std::nullopt)
        form->setWindowState(*maximized ? form->windowState() | Qt::WindowMaximized
                                        : form->windowState() & ~Qt::WindowMaximized);
}

void TFormSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    auto* form = static_cast<QWidget*>(Component);
    Registry.OpenKey(GetScreenKeyName(form), true);
    const bool sizeable = IsSizeable(form);
    const Qt::WindowStates state = form->windowState();
    // The geometry is written only in the normal state. A form closed while maximized keeps the
    // position and size stored earlier and just updates the flag, so it can return to its former
    // size.
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        Registry.WriteInteger("Left", form->x());
        Registry.WriteInteger("Top", form->y());
        if (sizeable) {
            Registry.WriteInteger("Width", form->width());
            Registry.WriteInteger("Height", form->height());
        }
    }
    if (sizeable)
        Registry.WriteBool("Maximized", (state & Qt::WindowMaximized) != 0);
}

const QMetaObject* TButtonControlSaver::GetClassType() const
{
    return &QAbstractButton::staticMetaObject;
}

void TButtonControlSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    // A button that cannot be checked ignores it.
    if (const auto checked = Registry.ReadBool(NameOf(Component)))
        static_cast<QAbstractButton*>(Component)->setChecked(*checked);
}

void TButtonControlSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    Registry.WriteBool(NameOf(Component), static_cast<QAbstractButton*>(Component)->isChecked());
}

const QMetaObject* TCustomEditSaver::GetClassType() const
{
    return &QLineEdit::staticMetaObject;
}

void TCustomEditSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    if (const auto text = Registry.ReadString(NameOf(Component)))
        static_cast<QLineEdit*>(Component)->setText(QString::fromStdString(*text));
}

void TCustomEditSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    Registry.WriteString(NameOf(Component), static_cast<QLineEdit*>(Component)->text().toStdString());
}

const QMetaObject* TSplitterSaver::GetClassType() const
{
    return &QSplitter::staticMetaObject;
}

// Returns the index of the pane whose size is kept, or -1 when there is none to keep: fewer than
// two panes, or a pane that is hidden or disabled. With three panes the result is 2 if the
// SizesLastPane property is true, otherwise 0.
int TSplitterSaver::FindControl(const QSplitter* Splitter)
{
    if (Splitter->count() < 2)
        return -1;
    const int index = Splitter->property(SizesLastPane).toBool() ? Splitter->count() - 1 : 0;
    const QWidget* pane = Splitter->widget(index);
    if (pane->isHidden() || !pane->isEnabled())
        return -1;
    return index;
}

namespace {

// The two orientations use different value names, so a width is never restored as a height.
const char* SizeName(const QSplitter* Splitter)
{
    return Splitter->orientation() == Qt::Horizontal ? "ControlWidth" : "ControlHeight";
}

} // namespace

namespace {

// The neighbour of the sized pane gives or takes the difference, as a dragged handle does.
void SetPaneSize(QSplitter* Splitter, int Index, int Size)
{
    QList<int> sizes = Splitter->sizes();
    // Takes the pane after the first one, or the pane before any other, so the splitter needs at
    // least two panes.
    const int neighbour = Index == 0 ? 1 : Index - 1;
    // Growth is limited to what the neighbour has, and the total stays the same. From 200 and 400,
    // asking 300 for the first pane gives 300 and 300; asking 700 gives 600 and 0. When shrinking,
    // the change is negative and the neighbour grows.
    const int change = std::min(Size - sizes[Index], sizes[neighbour]);
    sizes[Index] += change;
    sizes[neighbour] -= change;
    Splitter->setSizes(sizes);
}

// A splitter shares its space out only once it is laid out, which a form's constructor has not
// done yet: the size is then applied when the splitter is shown.
class TPendingPaneSize : public QObject {
public:
    // The splitter becomes the parent, so it deletes this object with itself, and ApplyPaneSize
    // can find it among the children.
    TPendingPaneSize(QSplitter* Splitter, int Index, int Size) : QObject(Splitter), MIndex(Index), MSize(Size)
    {
        Splitter->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* splitter = static_cast<QSplitter*>(Watched);
        // Showing a form resizes its splitters several times before the event loop runs again.
        if ((Event->type() == QEvent::Resize || Event->type() == QEvent::Show) && splitter->isVisible()) {
            if (MIndex < splitter->count())
                SetPaneSize(splitter, MIndex, MSize);
            // The first event seen while visible starts the one timer that ends the wait. Further
            // events before it fires apply the size again.
            if (!MEnding) {
                MEnding = true;
                QTimer::singleShot(0, this, [this, splitter] {
                    splitter->removeEventFilter(this);
                    deleteLater();
                });
            }
        }
        // The event is only observed; the splitter still has to process it.
        return false;
    }

private:
    int MIndex;
    int MSize;
    bool MEnding = false;
};

void ApplyPaneSize(QSplitter* Splitter, int Index, int Size)
{
    // A newer size replaces one still waiting. The filter is removed at once so the old size
    // cannot be applied any more, while deletion is deferred because the list of children is being
    // walked.
    for (QObject* child : Splitter->children())
        if (auto* pending = dynamic_cast<TPendingPaneSize*>(child)) {
            Splitter->removeEventFilter(pending);
            pending->deleteLater();
        }
    if (Splitter->isVisible())
        SetPaneSize(Splitter, Index, Size);
    else
        new TPendingPaneSize(Splitter, Index, Size);
}

} // namespace

void TSplitterSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    auto* splitter = static_cast<QSplitter*>(Component);
    const int index = FindControl(splitter);
    if (index < 0)
        return;
    const std::string screenKey = GetScreenKeyName(splitter);
    if (!Registry.KeyExists(screenKey))
        return;
    Registry.OpenKey(screenKey, false);
    const auto size = Registry.ReadInteger(SizeName(splitter));
    if (!size)
        return;
    // A size too small to show a drop-down panel's strip and a line of its content would
    // bring back a panel that looks open and shows nothing: the form's own size stays.
    if (const auto* panel = dynamic_cast<const TDropDownPanel*>(splitter->widget(index)))
        if (*size < panel->GetRoomySize())
            return;
    // A negative stored size is taken as 0.
    ApplyPaneSize(splitter, index, std::max(0, *size));
}

void TSplitterSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    auto* splitter = static_cast<QSplitter*>(Component);
    const int index = FindControl(splitter);
    if (index < 0)
        return;
    int size = splitter->sizes().value(index);
    // A drop-down panel keeps the size it had when last open with room for its content; one
    // that never had room (its splitter never shown) leaves the stored size as it was.
    if (const auto* panel = dynamic_cast<const TDropDownPanel*>(splitter->widget(index))) {
        // The panel's own record is used instead of the splitter's current size, which would be
        // that of a closed panel if it is closed now.
        size = panel->KeptSize();
        if (size <= 0)
            return;
    }
    // Opened only after the early returns, so a splitter with nothing to save does not touch the
    // registry.
    Registry.OpenKey(GetScreenKeyName(splitter), true);
    Registry.WriteInteger(SizeName(splitter), size);
}

const QMetaObject* TPageControlSaver::GetClassType() const
{
    return &QTabWidget::staticMetaObject;
}

// Finds the page by object name, not by index, so the stored choice survives pages being added or
// reordered. If no page has the name, the current one stays.
void TPageControlSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    auto* pages = static_cast<QTabWidget*>(Component);
    const auto name = Registry.ReadString(NameOf(Component));
    if (!name)
        return;
    const QString wanted = QString::fromStdString(*name);
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->objectName() == wanted) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

void TPageControlSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    const QWidget* page = static_cast<QTabWidget*>(Component)->currentWidget();
    // A tab widget without pages has no current one, and the stored name is kept.
    if (page != nullptr)
        Registry.WriteString(NameOf(Component), page->objectName().toStdString());
}

// Ownership of each saver passes to TFormStateSaver.
void RegisterComponentSavers()
{
    TFormStateSaver::RegisterComponentSaver(std::make_unique<TFormSaver>());
    TFormStateSaver::RegisterComponentSaver(std::make_unique<TButtonControlSaver>());
    TFormStateSaver::RegisterComponentSaver(std::make_unique<TSplitterSaver>());
    TFormStateSaver::RegisterComponentSaver(std::make_unique<TPageControlSaver>());
}

} // namespace Components
