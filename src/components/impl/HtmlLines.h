#pragma once
// Tables of single-line rows, the statistics pane's frequency lists above all, shown as lines with
// tab stops: a table lays every cell out several times at each width, a line once, and lines
// outside the view are laid out only when needed. A table is taken only when a web browser would
// show each of its rows as one line: every cell nowrap or without a breaking space, no line break,
// no border, span or block inside; a nested table of one row is taken as inline content, its
// coloured empty cells (the percentage bars) as bars. Any other table is left to the HTML import.
#include <QColor>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

#include <vector>

namespace ComponentsImpl {

// A bar is an inline object of this type; its format holds its colour and width.
constexpr int BarObject = QTextFormat::UserObject + 1;
constexpr int BarColor = QTextFormat::UserProperty + 1;
constexpr int BarWidth = QTextFormat::UserProperty + 2;

struct TLinePiece {
    int Context = 0; // the inline tags around the piece, an index into TLineTable::Contexts
    QString Text;
    bool Bar = false;
    QColor Color;
    int BarContext = 0; // a bar's blank text is measured in this context
    int MinWidth = 0;
};

struct TLineCell {
    std::vector<TLinePiece> Pieces;
    Qt::Alignment Align = Qt::AlignLeft;
    int MinWidth = 0;
};

struct TLineTable {
    qsizetype Begin = 0; // the table's markup in the page, from "<table" to after "</table>"
    qsizetype End = 0;
    int Spacing = 2;
    int Padding = 1;
    std::vector<std::vector<TLineCell>> Rows;
    // The inline tags open at a piece, as markup (such as "<b><font size=-3>"), and their end tags;
    // the first is none.
    std::vector<QString> Contexts;
    std::vector<QString> ContextEnds;
};

// The top-level tables of Html that are shown as lines, in page order.
std::vector<TLineTable> FindLineTables(const QString& Html);

// Html with each of Tables replaced by a block holding a marker and one sample character per
// context, so that the import gives each context's format as the page's markup would.
QString WithLinePlaceholders(const QString& Html, const std::vector<TLineTable>& Tables);

// Replaces the placeholders in a page imported from WithLinePlaceholders by the tables' lines.
// The page must have no layout at work (a null page size), or each line would be laid out.
void PutLineTables(QTextDocument& Page, const std::vector<TLineTable>& Tables);

// Draws the bars of Page.
void RegisterBars(QTextDocument& Page);

} // namespace ComponentsImpl
