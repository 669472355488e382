#include "components/HtmlView.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace Components {

namespace {

// A table's cells are frames of their own: blocks inside a table frame are cell blocks.
void FlattenEmptyBlocks(QTextFrame& Frame, bool InCell)
{
    for (QTextFrame::iterator it = Frame.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            FlattenEmptyBlocks(*child, InCell || qobject_cast<QTextTable*>(child) != nullptr);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Length 1: the block holds nothing but its end.
        if (!InCell || !block.isValid() || block.length() != 1)
            continue;
        QTextCharFormat format = block.charFormat();
        QFont font = format.font();
        font.setPixelSize(1);
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        QTextCursor(block).setBlockCharFormat(format);
    }
}

} // namespace

THtmlView::THtmlView(QWidget* Parent) : QTextBrowser(Parent)
{
    // Breaking inside a word is what makes a narrow table column show one character a line.
    setWordWrapMode(QTextOption::WordWrap);
}

void THtmlView::LoadFromString(const QString& Html)
{
    // The same page again (the grid's cursor moving within one column) is the page shown, read
    // from its top: laying it out anew would cost as much as the first time.
    if (MPage != nullptr && MPage == document() && Html == MPageHtml) {
        setTextCursor(QTextCursor(MPage));
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        return;
    }
    // The page is built in a document of its own that no layout follows yet, so flattening its
    // cells costs nothing; the view lays the finished page out when it takes it. Done in the shown
    // document, each flattened cell would lay the whole table out again, and a long frequency
    // table would take minutes.
    const QPointer<QTextDocument> shown = document();
    auto* page = new QTextDocument(this);
    page->setDefaultFont(shown->defaultFont());
    page->setDefaultTextOption(shown->defaultTextOption());
    page->setDefaultStyleSheet(shown->defaultStyleSheet());
    page->setDocumentMargin(shown->documentMargin());
    page->setIndentWidth(shown->indentWidth());
    page->setUseDesignMetrics(shown->useDesignMetrics());
    page->setUndoRedoEnabled(false);
    page->setHtml(Html);
    FlattenEmptyBlocks(*page->rootFrame(), false);
    // Shown before the page is laid out, the vertical scroll bar that a long page needs spares a
    // second layout at the narrower width; a short page hides it again and is laid out once more,
    // which costs little.
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDocument(page);
    setVerticalScrollBarPolicy(policy);
    // A new page opens at its top left, whatever the old one showed.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // The view's first document belongs to its text control, which has dropped it already.
    if (shown && shown->parent() == this)
        delete shown.data();
    // Any later change of the page's text (a clear, other HTML) makes it another page.
    MPage = page;
    MPageHtml = Html;
    connect(page, &QTextDocument::contentsChange, this, [this, page] {
        if (MPage == page)
            MPage = nullptr;
    });
}

} // namespace Components
