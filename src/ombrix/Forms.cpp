/*
 * Provides the about box, the splash form, and the progress form that keeps painting while long
 * work holds the main thread. The first two draw the same SplashPicture and take their size from
 * it. Progress forms enter themselves in a shared list: the first one alive puts a message-box
 * handler in front of the current one, and the last one to go puts the old one back. Progress
 * changes reach Pulse through an attached event, and Pulse either shows a form that was hidden for
 * a box or moves the animation on and paints. The shared list has no lock, so the forms belong on
 * the GUI thread.
 */
#include "ombrix/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "components/ScreenPosition.h"
#include "core/MessageBoxes.h"
#include "core/Tracker.h"
#include "errorreport/ProgramIdentity.h"
#include "ombrix/Settings.h"
#include "translation/forms/FormUtils.h"

namespace Ombrix {

namespace {

constexpr const char* NoticeText = "Copyright \xC2\xA9 Palvoro. All rights reserved.";
constexpr const char* AuthorName = "Palvoro";
constexpr const char* AuthorEmail = "author@palvoro.example";
constexpr int InfoPanelHeight = 84;
constexpr int AnimationFrames = 26;

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// The progress animation: a band of falling dots, one frame in twelve per second.
class TAnimation : public QWidget {
public:
    // Keeps a reference to the form's frame counter, not a copy: the form changes MFrame, calls
    // update(), and the next paint shows the new frame.
    TAnimation(QWidget* Parent, const int& Frame) : QWidget(Parent), MFrame(Frame) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 24, 0));
        p.setPen(QColor(80, 220, 80));
        for (int column = 0; column < width() / 8; ++column) {
            // Each frame moves a digit 3 pixels down, and neighbouring columns are 7 pixels apart.
            // At height 60 the baseline runs from -5 to 64, so digits enter and leave at the
            // edges: frame 10, column 2 gives (30 + 14) % 70 - 5 = 39.
            const int y = ((MFrame * 3 + column * 7) % (height() + 10)) - 5;
            p.drawText(column * 8, y, QString(QChar('0' + (column + MFrame) % 2)));
        }
    }

private:
    const int& MFrame;
};

} // namespace

QPixmap SplashPicture()
{
    QPixmap picture(420, 262);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 420, 262);
    gradient.setColorAt(0, QColor(20, 60, 120));
    gradient.setColorAt(1, QColor(120, 170, 220));
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::white);
    QFont title("Sans", 28, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 70, 420, 60), Qt::AlignCenter, Q(Shell::GetProgramName()));
    p.setFont(QFont("Sans", 12));
    p.drawText(QRect(0, 130, 420, 30), Qt::AlignCenter, "v" + Q(Shell::GetProgramVersion()));
    return picture;
}

TAboutForm::TAboutForm() : QDialog(nullptr)
{
    PALVORO_TRACE("TAboutForm::TAboutForm");
    setObjectName("AboutForm");
    setWindowTitle("About");
    auto* image = new QLabel(this);
    image->setObjectName("AboutImage");
    auto* info = new QWidget(this);
    info->setObjectName("InfoPanel");
    info->setAutoFillBackground(true);
    QPalette palette = info->palette();
    palette.setColor(QPalette::Window, Qt::white);
    info->setPalette(palette);
    auto* productName = new QLabel(info);
    productName->setObjectName("ProductName");
    productName->move(8, 5);
    auto* notice = new QLabel(Q(NoticeText), info);
    notice->setObjectName("NoticeLabel");
    notice->move(8, 25);
    MComments = new QLabel("Author:", info);
    MComments->setObjectName("Comments");
    MComments->move(8, 45);
    MAuthorLabel = new QLabel(Q(AuthorName), info);
    MAuthorLabel->setObjectName("AuthorLabel");
    MAuthorLabel->move(48, 45);
    MAuthorLabel->setCursor(Qt::PointingHandCursor);
    MAuthorLabel->setStyleSheet("color: blue; text-decoration: underline;");
    MAuthorLabel->installEventFilter(this);
    auto* compiled = new QLabel("Compiled:", info);
    compiled->setObjectName("CompiledLabel");
    compiled->move(8, 65);

    Translation::TranslateFormCommon(this);
    // The date is appended after the translation, to whatever text the label then holds. The size
    // adjustments follow for the same reason: they must measure the final texts, and the author
    // label is placed from the measured width of "Author:".
    compiled->setText(compiled->text() + " " + Q(Shell::GetBuildDate()));
    compiled->adjustSize();
    notice->adjustSize();
    MComments->adjustSize();
    MAuthorLabel->adjustSize();
    MAuthorLabel->move(MComments->x() + MComments->width() + 3, MAuthorLabel->y());
    productName->setText(Q(Shell::GetProgramTitle()));
    productName->adjustSize();
    const QPixmap picture = SplashPicture();
    image->setPixmap(picture);
    image->setGeometry(0, 0, picture.width(), picture.height());
    info->setGeometry(0, picture.height(), picture.width(), InfoPanelHeight);
    setFixedSize(picture.width(), picture.height() + InfoPanelHeight);
    Components::CentreOnScreen(*this);
}

void TAboutForm::keyPressEvent(QKeyEvent* Event)
{
    // QDialog's own key handling is passed over, so Enter presses no default button here; keys
    // other than Escape go on to the parent as unhandled.
    if (Event->key() == Qt::Key_Escape)
        close();
    else
        Event->ignore();
}

bool TAboutForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // A plain QLabel has no click signal, so the release is caught by the filter installed in the
    // constructor. Returning true keeps the event from the label itself.
    if (Watched == MAuthorLabel && Event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(QString("mailto:") + AuthorEmail + "?subject=" +
                                       Q(Shell::GetProgramTitle() + " " + Shell::GetBuildDate())));
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

TSplashForm::TSplashForm(QWidget* MainWindow)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen),
      MMainWindow(MainWindow), MTimer(new QTimer(this))
{
    setObjectName("SplashForm");
    auto* panel = new QFrame(this);
    panel->setObjectName("SplashPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto* image = new QLabel(panel);
    image->setObjectName("SplashImage");
    const QPixmap picture = SplashPicture();
    image->setPixmap(picture);
    image->setGeometry(2, 2, picture.width(), picture.height());
    panel->setGeometry(0, 0, picture.width() + 4, picture.height() + 4);
    setFixedSize(panel->size());
    Components::CentreOnScreen(*this);
    MTimer->setInterval(1000);
    connect(MTimer, &QTimer::timeout, this, &TSplashForm::TimerTimer);
    MTimer->start();
}

void TSplashForm::TimerTimer()
{
    // The count goes on past 3 because closeEvent may refuse: a close refused at tick 3 is tried
    // again at tick 4, a second later.
    ++MTicks;
    if (MTicks >= 3)
        close();
}

void TSplashForm::closeEvent(QCloseEvent* Event)
{
    // The timer is left running on a refusal, so a later tick closes the form once
    // TMainForm::Initialize has cleared the flag. The main window is enabled only on the accepted
    // close.
    if (IsMainFormInitializing()) {
        Event->ignore();
        return;
    }
    MTimer->stop();
    if (MMainWindow != nullptr)
        MMainWindow->setEnabled(true);
    Event->accept();
}

void TSplashForm::mousePressEvent(QMouseEvent*) { close(); }
void TSplashForm::keyPressEvent(QKeyEvent*) { close(); }

namespace {

// The progress forms alive, and the message-box handler that was in place before the first.
std::vector<TProgressForm*>& LiveProgressForms()
{
    // Holds plain pointers that own nothing: the constructor adds the form and the destructor must
    // take it out, or HideForBox would reach a freed form.
    static std::vector<TProgressForm*> forms;
    return forms;
}
MessageBoxes::TMessageBoxHandler& BoxBeforeProgress()
{
    static MessageBoxes::TMessageBoxHandler handler;
    return handler;
}

// Only what paints and places windows: no key or click reaches the window while the work runs,
// no timer fires and no socket is read, so nothing changes state beneath the work.
constexpr QEventLoop::ProcessEventsFlags PaintEventsOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

} // namespace

// TMainForm::AfterTheWork asks this to hold back an action until no progress form is left.
bool TProgressForm::WorkRunning() { return !LiveProgressForms().empty(); }

void TProgressForm::HideForBox()
{
    for (TProgressForm* form : LiveProgressForms())
        if (form->isVisible()) {
            // hide() runs setVisible(false), which clears MHiddenForBox, so the flag can only be
            // set after it. In the other order Pulse would not show the form again.
            form->hide();
            form->MHiddenForBox = true;
        }
}

TProgressForm::TProgressForm(QWidget* Starter)
    : QDialog(Starter != nullptr ? Starter->window() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), MTimer(new QTimer(this))
{
    // The first form puts itself before the message boxes, the last one takes itself away.
    if (LiveProgressForms().empty())
        BoxBeforeProgress() = MessageBoxes::SetMessageBoxHandler(
            [](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
                HideForBox();
                // A copy is called, not the stored handler: while the box is up the last form may
                // be destroyed, and its destructor empties the stored one.
                const MessageBoxes::TMessageBoxHandler shown = BoxBeforeProgress();
                return shown(Text, Caption, Style);
            });
    // Must follow the test for an empty list above, which is how the first form knows that it is
    // the first.
    LiveProgressForms().push_back(this);
    setObjectName("ProgressForm");
    setWindowTitle("Working, please wait...");
    setFixedSize(308, 89);
    Components::CentreOnScreen(*this);
    Translation::TranslateFormCommon(this);
    MAnimate = new TAnimation(this, MFrame);
    MAnimate->setObjectName("Animate");
    MAnimate->setGeometry(54, 8, 203, 60);
    // The clock starts at its first reading, which is therefore 0. The shared pointer makes copies
    // of the function share one start time.
    MClock = [clock = std::make_shared<QElapsedTimer>()] {
        if (!clock->isValid())
            clock->start();
        return static_cast<std::int64_t>(clock->elapsed());
    };
    // This timer moves the animation while the event loop runs normally; during work that blocks
    // the loop, Pulse does it instead.
    MTimer->setInterval(static_cast<int>(FrameMilliseconds));
    connect(MTimer, &QTimer::timeout, this, [this] {
        MFrame = (MFrame + 1) % AnimationFrames;
        MAnimate->update();
    });
    MTimer->start();
}

// The event detaches itself from every progress it follows.
TProgressForm::~TProgressForm()
{
    std::vector<TProgressForm*>& forms = LiveProgressForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (forms.empty())
        MessageBoxes::SetMessageBoxHandler(std::exchange(BoxBeforeProgress(), {}));
}

void TProgressForm::Follow(Progress::TProgress& Progress)
{
    // One event object serves all three signals, so a level's begin, its steps and its end each
    // lead to Pulse.
    Progress.OnLevelBegin.Attach(&MProgressEvent);
    Progress.OnProgressChanged.Attach(&MProgressEvent);
    Progress.OnLevelEnd.Attach(&MProgressEvent);
}

void TProgressForm::SetClock(std::function<std::int64_t()> Clock) { MClock = std::move(Clock); }

void TProgressForm::setVisible(bool Visible)
{
    MHiddenForBox = false;
    QDialog::setVisible(Visible);
    // The work starts as soon as the form is shown: it must be painted now or stay blank, and a
    // paint before the window system maps the window is lost.
    if (Visible) {
        AwaitMapped();
        Paint();
    }
}

void TProgressForm::AwaitMapped()
{
    // Without a native window there is nothing to wait for and the loop is skipped. The short
    // sleep between looks keeps the wait from using a full processor.
    QWindow* window = windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (window != nullptr && !window->isExposed() && waited.elapsed() < MaxMapMilliseconds) {
        QCoreApplication::processEvents(PaintEventsOnly);
        if (!window->isExposed())
            QThread::msleep(2);
    }
}

void TProgressForm::Pulse()
{
    // show() paints through setVisible, so nothing is left to do after it. During a paint the form
    // stays hidden, and the visibility test below ends the call.
    if (MHiddenForBox && !MPainting) {
        // The work goes on after its box.
        show();
        return;
    }
    // With the last paint at 1000 ms, a pulse at 1082 does nothing and one at 1083 paints. Fast
    // progress therefore costs little more than a clock reading per step.
    if (!isVisible() || MClock() - MLastPaint < FrameMilliseconds)
        return;
    MFrame = (MFrame + 1) % AnimationFrames;
    Paint();
}

void TProgressForm::Paint()
{
    // A paint that lets events through must not start another one.
    if (MPainting)
        return;
    MPainting = true;
    // Taken before the events are served, so the frame time counts from the start of a paint, not
    // from its end.
    MLastPaint = MClock();
    MAnimate->update();
    QCoreApplication::processEvents(PaintEventsOnly);
    MPainting = false;
}

void TProgressForm::closeEvent(QCloseEvent* Event) { Event->ignore(); }

void TProgressForm::keyPressEvent(QKeyEvent* Event)
{
    // Escape would reject the dialog: the form ends only with its creator.
    if (Event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(Event);
}

} // namespace Ombrix
