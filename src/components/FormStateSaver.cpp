#include "components/FormStateSaver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "platform/Registry.h"

namespace Components {
namespace {

std::vector<std::unique_ptr<TComponentSaver>>& SaverList()
{
    static std::vector<std::unique_ptr<TComponentSaver>> list;
    return list;
}

bool IsNamed(const QObject* Component)
{
    const QString name = Component->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

template <typename TVisit>
void VisitDescendants(QObject* Parent, TVisit& Visit)
{
    for (QObject* child : Parent->children()) {
        if (IsNamed(child))
            Visit(child);
        VisitDescendants(child, Visit);
    }
}

} // namespace

bool TComponentSaver::Handles(const QObject* Component) const
{
    return Component->metaObject()->inherits(GetClassType());
}

std::string GetScreenKeyName(const QObject* Component)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect();
    return Component->objectName().toStdString() + " at " + std::to_string(area.width()) + "x" +
           std::to_string(area.height());
}

TFormStateSaver::TFormStateSaver(QWidget* Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("FormStateSaver"));
}

TFormStateSaver::~TFormStateSaver() = default;

std::string TFormStateSaver::GetKey() const
{
    return MKey->Key() + parent()->objectName().toStdString() + "\\";
}

bool TFormStateSaver::CanSave(QObject* Component)
{
    if (Component->objectName().isEmpty())
        return false;
    bool canSave = true;
    if (OnCanSave)
        OnCanSave(this, Component, canSave);
    return canSave;
}

void TFormStateSaver::LoadComponent(platform::Registry& Registry, QObject* Component)
{
    if (Component->objectName().isEmpty() || MKey.isNull())
        return;
    TComponentSaver* saver = FindComponentSaver(Component);
    if (saver == nullptr)
        return;
    Registry.CloseKey();
    Registry.OpenKey(GetKey(), true);
    saver->LoadComponent(Registry, Component);
    Registry.CloseKey();
}

void TFormStateSaver::SaveComponent(platform::Registry& Registry, QObject* Component)
{
    if (MKey.isNull() || !CanSave(Component))
        return;
    TComponentSaver* saver = FindComponentSaver(Component);
    if (saver == nullptr)
        return;
    Registry.CloseKey();
    Registry.OpenKey(GetKey(), true);
    saver->SaveComponent(Registry, Component);
    Registry.CloseKey();
}

template <typename TVisit>
void TFormStateSaver::VisitComponents(TVisit Visit)
{
    QObject* owner = parent();
    Visit(owner);
    VisitDescendants(owner, Visit);
}

void TFormStateSaver::LoadState()
{
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!MEnabled || owner == nullptr)
        return;
    try {
        platform::Registry registry;
        if (MMaximized)
            owner->setWindowState(owner->windowState() | Qt::WindowMaximized);
        VisitComponents([&](QObject* component) { LoadComponent(registry, component); });
        if (!MKey.isNull()) {
            registry.OpenKey(GetKey(), true);
            emit OnLoad(this, registry);
        }
    } catch (const platform::ERegistryError& error) {
        qWarning("The window state of %s was not loaded: %s", qPrintable(owner->objectName()), error.what());
    }
}

void TFormStateSaver::SaveState()
{
    if (MSaved || !MEnabled || parent() == nullptr)
        return;
    MSaved = true;
    try {
        // The whole state in one replace of the registry: other copies see all of it or none.
        platform::Registry registry;
        registry.Update([&] {
            VisitComponents([&](QObject* component) { SaveComponent(registry, component); });
            if (!MKey.isNull()) {
                registry.OpenKey(GetKey(), true);
                emit OnSave(this, registry);
            }
        });
    } catch (const platform::ERegistryError& error) {
        qWarning("The window state of %s was not saved: %s", qPrintable(parent()->objectName()), error.what());
    }
}

void TFormStateSaver::RegisterComponentSaver(std::unique_ptr<TComponentSaver> Saver)
{
    SaverList().push_back(std::move(Saver));
}

void TFormStateSaver::UnRegisterComponentSavers()
{
    SaverList().clear();
}

TComponentSaver* TFormStateSaver::FindComponentSaver(const QObject* Component)
{
    for (const auto& saver : SaverList())
        if (saver->Handles(Component))
            return saver.get();
    return nullptr;
}

} // namespace Components
