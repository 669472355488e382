#pragma once
// Keeps a form's position and size, and the state of chosen controls on it, in the registry
// between runs. The form calls LoadState at the end of its constructor and SaveState first in its
// destructor; what a control's state is, the registered component saver of its class knows.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "components/RegistryKey.h"

namespace platform {
class Registry;
}

namespace Components {

class TComponentSaver {
public:
    virtual ~TComponentSaver() = default;
    // The class whose instances, and those of its descendants, this saver keeps.
    virtual const QMetaObject* GetClassType() const = 0;
    virtual bool Handles(const QObject* Component) const;
    // Entered with Registry open at the owner key; may open a subkey relative to it.
    virtual void LoadComponent(platform::Registry& Registry, QObject* Component) = 0;
    virtual void SaveComponent(platform::Registry& Registry, QObject* Component) = 0;
};

// "<Name> at <width>x<height>" for the whole primary screen.
std::string GetScreenKeyName(const QObject* Component);

class TFormStateSaver : public QObject {
    Q_OBJECT
public:
    using TCanSaveEvent = std::function<void(TFormStateSaver* Sender, QObject* Component, bool& CanSave)>;

    // Owner: the form whose state is kept.
    explicit TFormStateSaver(QWidget* Owner);
    ~TFormStateSaver() override;

    TRegistryKey* Key() const { return MKey.data(); }
    void SetKey(TRegistryKey* Value) { MKey = Value; }
    bool Enabled() const { return MEnabled; }
    void SetEnabled(bool Value) { MEnabled = Value; }
    bool Maximized() const { return MMaximized; }
    void SetMaximized(bool Value) { MMaximized = Value; }
    TCanSaveEvent OnCanSave;

    // The key text, the owner's name and "\". Only with a Key.
    std::string GetKey() const;
    bool CanSave(QObject* Component);
    void LoadComponent(platform::Registry& Registry, QObject* Component);
    void SaveComponent(platform::Registry& Registry, QObject* Component);
    // Registry failures are reported as warnings: a lost window position ends nothing.
    void LoadState();
    // Only the first call saves.
    void SaveState();

    // The process-wide saver list; the first saver in list order that handles a component wins.
    static void RegisterComponentSaver(std::unique_ptr<TComponentSaver> Saver);
    static void UnRegisterComponentSavers();
    static TComponentSaver* FindComponentSaver(const QObject* Component);

signals:
    // With the owner key open.
    void OnLoad(TFormStateSaver* Sender, platform::Registry& Registry);
    void OnSave(TFormStateSaver* Sender, platform::Registry& Registry);

private:
    template <typename TVisit>
    void VisitComponents(TVisit Visit);

    bool MSaved = false;
    QPointer<TRegistryKey> MKey;
    bool MEnabled = true;
    bool MMaximized = false;
};

} // namespace Components
