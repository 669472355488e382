#pragma once
// The viewer of the browser's HTML pages and panes: a text browser that lays the pages' tables
// out as a web browser does, while the loaded text stays as it was built.
#include <QTextBrowser>

namespace Components {

class THtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* Parent = nullptr);

    // Shows Html in place of the shown document. As in a web browser, a word is never broken
    // (a cell such as "&nbsp;39.2%" keeps one line however narrow the text layout makes its
    // column) and an empty table cell adds no line height, so rows with and without their last
    // cells are equally high.
    void LoadFromString(const QString& Html);
};

} // namespace Components
