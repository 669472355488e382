#pragma once
// Shows the program's message boxes (core/MessageBoxes.h) as modal Qt message boxes.
#include <QMessageBox>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Components {

// Installs the handler; needs a QApplication. Boxes are modal to the active window.
void InstallMessageBoxHandler();

// Called with every box before it shows, to give its buttons (named "OKBtn", "YesBtn", "NoBtn")
// the interface language's texts; returns the previous one. None: Qt's own texts.
using TMessageBoxTranslator = std::function<void(QMessageBox& Box)>;
TMessageBoxTranslator SetMessageBoxTranslator(TMessageBoxTranslator Translator);

// The box the handler shows for a style of core/MessageBoxes.h, translated.
std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& Text, const std::string& Caption,
                                              std::uint32_t Style);

} // namespace Components
