#pragma once
// The about box, the splash form and the progress form. Their pictures are painted in code.
#include <QDialog>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

namespace Ombrix {

// The picture of the splash and about forms, 420 x 262.
QPixmap SplashPicture();

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm();
    QLabel* Comments() const { return MComments; }
    QLabel* AuthorLabel() const { return MAuthorLabel; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLabel* MComments = nullptr;
    QLabel* MAuthorLabel = nullptr;
};

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // MainWindow: enabled again when the splash closes.
    explicit TSplashForm(QWidget* MainWindow = nullptr);
    void SetMainWindow(QWidget* MainWindow) { MMainWindow = MainWindow; }
    // One tick of the timer: the third and every later one try to close.
    void TimerTimer();
    int Ticks() const { return MTicks; }
    QTimer* Timer() const { return MTimer; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QWidget* MMainWindow;
    QTimer* MTimer;
    int MTicks = 0;
};

// "Working, please wait..."; only its creator ends it (deleting it), a close request does nothing.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    TProgressForm();
    int Frame() const { return MFrame; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QWidget* MAnimate;
    QTimer* MTimer;
    int MFrame = 0;
};

} // namespace Ombrix
