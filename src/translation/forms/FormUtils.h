#pragma once
// Applies the texts of a language database to a form and the components on it, matched by their
// object names: the form's caption from the form key, each component's caption and hint from the
// form key and its name. A translated window then receives the language-changed event.
#include <QEvent>
#include <QFrame>
#include <string>

#include "translation/LanguageDB.h"

class QObject;
class QWidget;

namespace Translation {

// A frame: a part of a form whose components are looked up under the frame's own name.
class TFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrame(QWidget* Parent = nullptr) : QFrame(Parent) {}
};

// A file dialog of a form: a component that holds the dialog's title, so that the title is
// translated with the form (from its caption key) and the dialog, made when it is shown, takes it.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    TOpenDialog(QObject* Owner, const char* Name, const std::string& DesignTitle);
    std::string Title;
};

// The title of Form's file dialog of that name; empty when it has none.
std::string DialogTitle(const QObject* Form, const char* Name);

// The event type of "PALVORO_GUI_LANGUAGE_CHANGED", the same for the whole run.
QEvent::Type LanguageChangedEvent();

// Caption and hint of one component. A widget that shows an action is left alone; a tool button
// outside a tool bar (a speed button) takes only its hint; hints go to the tool tip; a page of a
// tab widget takes its caption as its tab's text.
void LoadComponent(const std::string& FormKey, QObject* Component, LangDB::TLanguageDB& Database);
// Empties the text of every speed button of Owner (frames' own included).
void ClearSpeedButtonCaptions(QWidget* Owner);
void LoadForm(QWidget* Form, LangDB::TLanguageDB& Database);
// With FormKey in place of the form's name for the form and its own components.
void LoadForm(QWidget* Form, const std::string& FormKey, LangDB::TLanguageDB& Database);
void LoadFrame(TFrame* Frame, LangDB::TLanguageDB& Database);

// The loader's three: the program's database, the common one, the common one under a key.
void TranslateForm(QWidget* Form);
void TranslateFormCommon(QWidget* Form);
void TranslateFormCommonAs(QWidget* Form, const std::string& FormKey);

} // namespace Translation
