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
    // Scrolled up over text laid out at another width, the view keeps what it showed in place.
    void scrollContentsBy(int Dx, int Dy) override;

private:
    void Show(QTextDocument* Page);

    // The pages last loaded, the latest first, with their texts; a page whose text changes is
    // dropped.
    struct TPage {
        QPointer<QTextDocument> Document;
        QString Html;
    };
    static constexpr std::size_t KeptPages = 4;
    std::vector<TPage> MPages;
    bool MShowing = false;
    bool MAnchoring = false;
    int MTextBound = 0;
};

} // namespace Components
