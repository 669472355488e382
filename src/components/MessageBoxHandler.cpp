/*
 * Turns the program's message box requests into modal Qt boxes and their answers back into core
 * ids. InstallMessageBoxHandler registers ShowBox, which has CreateMessageBox build the box, runs
 * it and maps the button that ended it. The translator is the one piece of shared state: it stays
 * in force until replaced and reaches only boxes created after it was set.
 */
#include "components/MessageBoxHandler.h"

#include <QAbstractButton>
#include <QApplication>

#include "core/MessageBoxes.h"

namespace Components {
namespace {

TMessageBoxTranslator& Translator()
{
    // Built on first use, so a translator can be set whatever the order in which static objects
    // are initialised.
    static TMessageBoxTranslator translator;
    return translator;
}

void Name(QMessageBox& Box, QMessageBox::StandardButton Button, const char* ObjectName)
{
    // The box gives null for a standard button it lacks, so all three names can be tried on either
    // kind of box.
    if (QAbstractButton* button = Box.button(Button))
        button->setObjectName(ObjectName);
}

std::int32_t ShowBox(const std::string& Text, const std::string& Caption, std::uint32_t Style)
{
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(Text, Caption, Style);
    const int result = box->exec();
    if (result == QMessageBox::Yes)
        return MessageBoxes::IdYes;
    if (result == QMessageBox::No)
        return MessageBoxes::IdNo;
    // Every other result, including a lone OK box closed by its frame, counts as OK.
    return MessageBoxes::IdOk;
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& Text, const std::string& Caption,
                                              std::uint32_t Style)
{
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setWindowTitle(QString::fromUtf8(Caption.data(), static_cast<qsizetype>(Caption.size())));
    box->setText(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
    // Qt would otherwise guess the format and could render a text containing tags as rich text.
    box->setTextFormat(Qt::PlainText);
    switch (Style & MessageBoxes::IconMask) {
    case MessageBoxes::IconError: box->setIcon(QMessageBox::Critical); break;
    case MessageBoxes::IconWarning: box->setIcon(QMessageBox::Warning); break;
    case MessageBoxes::IconQuestion: box->setIcon(QMessageBox::Question); break;
    default: box->setIcon(QMessageBox::Information); break;
    }
    // The low four bits choose the buttons; any value but YesNo gets a single OK.
    if ((Style & 0x0F) == MessageBoxes::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton((Style & MessageBoxes::DefaultButton2) != 0 ? QMessageBox::No : QMessageBox::Yes);
        // Closing the box without an answer is No.
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    Name(*box, QMessageBox::Ok, "OKBtn");
    Name(*box, QMessageBox::Yes, "YesBtn");
    Name(*box, QMessageBox::No, "NoBtn");
    // Runs after the naming, since the translator finds the buttons by those names.
    if (Translator())
        Translator()(*box);
    return box;
}

TMessageBoxTranslator SetMessageBoxTranslator(TMessageBoxTranslator Value)
{
    // Moved out before the new value overwrites it, so the caller can put it back later.
    TMessageBoxTranslator previous = std::move(Translator());
    Translator() = std::move(Value);
    return previous;
}

void InstallMessageBoxHandler()
{
    MessageBoxes::SetMessageBoxHandler(ShowBox);
}

} // namespace Components
