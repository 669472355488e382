#pragma once
// The savers of forms, buttons, edits, splitters and page controls.
#include <QSplitter>

#include "components/FormStateSaver.h"

namespace Components {

// A form: QMainWindow or QDialog. Left and Top, and for a sizeable form (not of fixed size) Width,
// Height and Maximized, in the form's screen-size subkey. Bounds are written only while the form
// is neither maximized nor minimized, so the last normal bounds remain.
class TFormSaver : public TComponentSaver {
public:
    const QMetaObject* GetClassType() const override;
    bool Handles(const QObject* Component) const override;
    void LoadComponent(platform::Registry& Registry, QObject* Component) override;
    void SaveComponent(platform::Registry& Registry, QObject* Component) override;
};

// The check state of a QAbstractButton, a Boolean named after it.
class TButtonControlSaver : public TComponentSaver {
public:
    const QMetaObject* GetClassType() const override;
    void LoadComponent(platform::Registry& Registry, QObject* Component) override;
    void SaveComponent(platform::Registry& Registry, QObject* Component) override;
};

// The text of a QLineEdit; available, not registered by default.
class TCustomEditSaver : public TComponentSaver {
public:
    const QMetaObject* GetClassType() const override;
    void LoadComponent(platform::Registry& Registry, QObject* Component) override;
    void SaveComponent(platform::Registry& Registry, QObject* Component) override;
};

// The size of the pane a QSplitter sizes, in its screen-size subkey: "ControlWidth" for a
// horizontal splitter, "ControlHeight" for a vertical one. The sized pane is the first, or the
// last when the splitter's property SizesLastPane is true.
class TSplitterSaver : public TComponentSaver {
public:
    static constexpr const char* SizesLastPane = "SizesLastPane";

    const QMetaObject* GetClassType() const override;
    void LoadComponent(platform::Registry& Registry, QObject* Component) override;
    void SaveComponent(platform::Registry& Registry, QObject* Component) override;
    // The index of the sized pane; -1 when it is hidden or disabled, or there are fewer than two.
    static int FindControl(const QSplitter* Splitter);
};

// The objectName of the current page of a QTabWidget; a name no page has changes nothing; with no
// page nothing is written.
class TPageControlSaver : public TComponentSaver {
public:
    const QMetaObject* GetClassType() const override;
    void LoadComponent(platform::Registry& Registry, QObject* Component) override;
    void SaveComponent(platform::Registry& Registry, QObject* Component) override;
};

// Registers, in this order, the savers of forms, buttons, splitters and page controls.
void RegisterComponentSavers();

} // namespace Components
