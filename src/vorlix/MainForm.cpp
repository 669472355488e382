#include "vorlix/MainForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Unicode.h"
#include "errorreport/ParamsIO.h"
#include "fileutils/FileUtils.h"
#include "platform/CodePage.h"
#include "platform/OpenDocument.h"
#include "vorlix/ErrorBoxes.h"
#include "vorlix/Language.h"
#include "vorlix/ReportPage.h"

namespace Vorlix {
namespace {

// Language texts are ANSI with CR LF line breaks; the widgets take Unicode and line feeds.
QString FromAnsi(const std::string& Text)
{
    std::string text = Text;
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos;)
        text.erase(pos, 1);
    return QString::fromStdU16String(platform::AnsiCodePage().ToUnicode(text));
}

QString FromUTF8(const Unicode::TUnicode& Text)
{
    // The parameter file's texts end their lines with CR LF.
    return QString::fromUtf8(Text.GetNarrow()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

std::string Ansi(const Unicode::TUnicode& Text) { return Unicode::UTF8ToAnsi(Text.GetNarrow()); }

// What the window lays out is bounded: a name of megabytes in one word would hold the layout
// for minutes and a window title of that size breaks the display connection. A longer name
// shows its beginning and an ellipsis; so does every longer line of the message.
constexpr qsizetype ShownNameLength = 200;
constexpr qsizetype ShownLineLength = 4000;

QString Shortened(const QString& Text, qsizetype Length)
{
    if (Text.size() <= Length)
        return Text;
    // A surrogate pair stays whole.
    const qsizetype cut = Text.at(Length - 1).isHighSurrogate() ? Length - 1 : Length;
    return Text.left(cut) + QChar(0x2026);
}

QString ShownName(const Unicode::TUnicode& Name)
{
    // Only the bytes that can be shown are converted; four bytes a character are more than
    // UTF-8 needs, so a longer name still ends in the ellipsis.
    const std::string& text = Name.GetNarrow();
    const std::size_t bytes = std::min<std::size_t>(text.size(), 4 * ShownNameLength);
    QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes));
    name.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Shortened(name, ShownNameLength);
}

QString ShownMessage(const Unicode::TUnicode& Message)
{
    QStringList lines = FromUTF8(Message).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = Shortened(line, ShownLineLength);
    return lines.join(QLatin1Char('\n'));
}

// Parameters go into the texts as Unicode, so that the window shows what the code page lacks.
// From is where the search starts and becomes the end of the inserted value, so that a "%s"
// inside a value is never taken for the next placeholder.
QString ReplaceFirst(const QString& Text, const Unicode::TUnicode& Value, qsizetype& From)
{
    const qsizetype pos = Text.indexOf(QLatin1String("%s"), From);
    if (pos < 0)
        return Text;
    const QString value = ShownName(Value);
    From = pos + value.size();
    QString result = Text;
    return result.replace(pos, 2, value);
}

QString ReplaceFirst(const QString& Text, const Unicode::TUnicode& Value)
{
    qsizetype from = 0;
    return ReplaceFirst(Text, Value, from);
}

QTextEdit* PlainTextEdit(QWidget* Parent, const char* Name)
{
    auto* edit = new QTextEdit(Parent);
    edit->setObjectName(Name);
    edit->setReadOnly(true);
    edit->setAcceptRichText(false);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->viewport()->setAutoFillBackground(false);
    return edit;
}

} // namespace

TMainForm::TMainForm(QWidget* Parent) : TMainForm(FileUtils::GetProgramFolder(), Parent) {}

TMainForm::TMainForm(const FileUtils::TFileName& LanguageFolder, QWidget* Parent)
    : TMainForm(ParamsIO::LoadParams(), LanguageFolder, Parent)
{
}

TMainForm::TMainForm(TParams Params, const FileUtils::TFileName& LanguageFolder, QWidget* Parent)
    : QDialog(Parent), MParams(std::move(Params))
{
    Build();
    const std::string memoryStatus = ParamsIO::GetMemoryStatusText();
    if (Unicode::TUTF8Validator::Validate(memoryStatus) != -1)
        throw Unicode::EUnicodeError(Unicode::TUTF8Validator::GetErrorInfo(memoryStatus));
    MParams.SetMemStatusAfter(memoryStatus);
    LoadLanguageTexts(Ansi(MParams.GetLanguage()), LanguageFolder);
}

void TMainForm::Build()
{
    setObjectName("MainForm");
    setWindowTitle("Internal program error!");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(447, 284);

    MImage = new QLabel(this);
    MImage->setObjectName("Image1");
    MImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    MImage->setFixedSize(32, 32);

    MInfoEdit = PlainTextEdit(this, "InfoEdit");
    MInfoEdit->setFrameShape(QFrame::NoFrame);
    MInfoEdit->setFixedHeight(73);

    MErrorMessageLabel = new QLabel("Error information:", this);
    MErrorMessageLabel->setObjectName("ErrorMessageLabel");

    MErrorMessageEdit = PlainTextEdit(this, "ErrorMessageEdit");
    MErrorMessageEdit->setLineWrapMode(QTextEdit::NoWrap);

    MReportButton = new QPushButton("&Report", this);
    MReportButton->setObjectName("ReportButton");
    MReportButton->setDefault(true);
    MCloseButton = new QPushButton("&Close", this);
    MCloseButton->setObjectName("CloseButton");
    connect(MReportButton, &QPushButton::clicked, this, [this] { ReportButtonClick(); });
    connect(MCloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

    auto* text = new QVBoxLayout;
    text->addWidget(MInfoEdit);
    text->addWidget(MErrorMessageLabel);
    text->addWidget(MErrorMessageEdit, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(MImage, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MReportButton);
    buttons->addWidget(MCloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 5, 3);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setTabOrder(MReportButton, MCloseButton);
    MReportButton->setFocus();
}

void TMainForm::SetCaptions()
{
    setWindowTitle(ReplaceFirst(FromAnsi(GetLanguageText(CaptionText)), MParams.GetProgramName()));
    MReportButton->setText(FromAnsi(GetLanguageText(ReportButtonText)));
    MCloseButton->setText(FromAnsi(GetLanguageText(CloseButtonText)));
    // The company name takes the second "%s" only when the program name took the first.
    qsizetype from = 0;
    const QString info = ReplaceFirst(FromAnsi(GetLanguageText(InfoText)), MParams.GetProgramName(), from);
    MInfoEdit->setPlainText(from == 0 ? info : ReplaceFirst(info, MParams.GetCompanyName(), from));
    MErrorMessageLabel->setText(FromAnsi(GetLanguageText(ErrorHeadingText)));
}

void TMainForm::FormShow()
{
    SetCaptions();
    MErrorMessageEdit->setPlainText(ShownMessage(MParams.GetMessage()));
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (MShown)
        return;
    MShown = true;
    FormShow();
    MReportButton->setFocus();
    const std::string action = TestAction();
    if (action == "report")
        QTimer::singleShot(0, MReportButton, &QPushButton::click);
    else if (action == "close")
        QTimer::singleShot(0, MCloseButton, &QPushButton::click);
}

void TMainForm::ReportButtonClick()
{
    const FileUtils::TFileName page = WriteReportPage(MParams);
    if (!platform::OpenDocument(page.GetFullName()))
        ShowMessage("The report page could not be opened in the web browser. Please open the file \"" +
                    page.GetFullName() + "\" in your web browser and send the report from there.");
    accept();
}

void TMainForm::CloseButtonClick() { reject(); }

} // namespace Vorlix
