#include "components/HtmlView.h"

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
    setHtml(Html);
    FlattenEmptyBlocks(*document()->rootFrame(), false);
}

} // namespace Components
