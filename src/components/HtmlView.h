#pragma once
// The viewer of the browser's HTML pages and panes: a text browser that lays the pages' tables
// out as a web browser does, while the loaded text stays as it was built.
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QTextDocument>

#include <cstddef>
#include <vector>

namespace Components {

class THtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* Parent = nullptr);

    // Shows Html in place of the shown document. As in a web browser, a word is never broken
    // (a cell such as "&nbsp;39.2%" keeps one line however narrow the text layout makes its
    // column) and an empty table cell adds no line height, so rows with and without their last
    // cells are equally high.
    // The same text again, while the shown page is unchanged, keeps the page as laid out; the
    // last few pages are kept built, so one of them shown again is only laid out.
    void LoadFromString(const QString& Html);

    // A text between two tags longer than Characters is shown as its first Characters
    // characters and "…", so that a text of many megabytes, which only damaged or hostile input
    // holds, cannot hold the window. 0, the default, shows every text whole.
    void SetTextBound(int Characters) { MTextBound = Characters; }
    int TextBound() const { return MTextBound; }

    // Html with each text between two tags cut to Characters characters and "…"; tags,
    // comments, entities and the contents of style and script elements are kept whole, and a
    // character is never split.
    static QString BoundTexts(const QString& Html, int Characters);

    // The selection as copied text: as its plain text, but without the bars, each a picture of
    // the figure beside it, and without the blank that parts a bar from its figure, so that a
    // copied percentage is a number.
    QString SelectedText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    // A page laid out where it is shown keeps the reader's place: scrolled, the text moves by
    // the step whatever comes into view at this width; resized, the view stays on its line, or
    // at the end.
    void scrollContentsBy(int Dx, int Dy) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private slots:
    // The text control's requests to show a place and to repaint a part of the page.
    void ShowRect(const QRectF& Asked);
    void RepaintRect(const QRectF& Asked);

private:
    void Show(QTextDocument* Page);
    // The reader's place after a scroll of Scrolled pixels (up when above 0) or, with none, a
    // change of the layout: lays out what the view will show and sets the scroll bar so that
    // the place is where the reader left it. True when the value was set other than asked.
    enum class TIntent { Place, Top, End };
    bool Settle(TIntent Intent, int Scrolled);

    // The place: the line at the view's top, by the position of its first character, and how
    // far below that line's top the view's top stands; or the end.
    int MAnchor = 0;
    qreal MAnchorOffset = 0;
    bool MAtEnd = false;
    bool MPlaced = false;
    bool MSettling = false;
    unsigned MSettledAt = 0;

    // The pages last loaded, the latest first, with their texts; a page whose text changes is
    // dropped.
    struct TPage {
        QPointer<QTextDocument> Document;
        QString Html;
    };
    static constexpr std::size_t KeptPages = 4;
    std::vector<TPage> MPages;
    bool MShowing = false;
    int MTextBound = 0;
    std::pair<int, int> MLastSelection{0, 0};
};

} // namespace Components
