/*
 * Lays out a long page piece by piece: each block, or each part of a very long one, starts with an
 * estimated or borrowed height and gets real lines once something needs them. documentChanged
 * takes in the text and page geometry, Rebuild makes the pieces, and Top sums their heights into
 * positions. Drawing, hit tests and the line queries find a piece by its position, call LayOut,
 * and go on with the corrected height. MGeneration tells current layouts from outdated ones. After
 * a text change the queries give empty answers until documentChanged has run with a page size set,
 * since the pieces still describe the old text.
 */
#include "components/impl/LazyLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "components/impl/HtmlLines.h"

namespace ComponentsImpl {

namespace {

// A block longer than this is laid out in pieces of about Piece characters.
constexpr int LongBlock = 32768;
// A cut is looked for only in the second half of this length, so a piece other than the last has
// between about 4096 and 8192 characters.
constexpr int PieceLength = 8192;

// Qt's layout counts in 1/64 pixel, cutting toward zero.
qreal Fixed(qreal Value) { return std::trunc(Value * 64) / 64; }

// Font measures in pixels, kept per font by Estimate so that a page of many blocks does not
// measure the same font again for each fragment.
struct TMetrics {
    qreal Ascent = 0, Descent = 0, Leading = 0, Average = 0;
};

} // namespace

TLazyLayout::TLazyLayout(QTextDocument* Document) : QAbstractTextDocumentLayout(Document) {}

TLazyLayout::~TLazyLayout() = default;

// Tells whether this layout can show Page. It stacks blocks in one column with single line height,
// so tables and other child frames, lists, rulers, page breaks, images and inline objects other
// than bars rule a page out. One such block or fragment is enough; the check walks the whole
// document otherwise.
bool TLazyLayout::Takes(const QTextDocument& Page)
{
    if (!Page.rootFrame()->childFrames().isEmpty() ||
        (Page.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators))
        return false;
    for (QTextBlock block = Page.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (block.textList() || format.lineHeightType() != QTextBlockFormat::SingleHeight ||
            format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) || format.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            return false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat chars = it.fragment().charFormat();
            if (chars.isImageFormat() ||
                (chars.objectType() != QTextFormat::NoObject && chars.objectType() != BarObject))
                return false;
        }
    }
    return true;
}

// Qt calls this for edits and also for changes of page size, font or text option. The first part
// sorts out which it was, the second takes over the page's geometry. Lines are not made here,
// except for the sample rows that Rebuild measures.
void TLazyLayout::documentChanged(int From, int CharsRemoved, int CharsAdded)
{
    QTextDocument* page = document();
    // Qt reports a new page size or default font as the whole text added again with nothing
    // removed. Taken as such, it keeps the pieces and their heights, so resizing a window does not
    // rebuild a long page. The block count must still match the pieces, and no earlier text change
    // may be waiting.
    const bool wholeAgain = CharsRemoved == 0 && From == 0 && CharsAdded == page->characterCount();
    if (!(wholeAgain && !MContentChanged && MFirstPiece.size() == static_cast<std::size_t>(page->blockCount()))) {
        // The text changed: its blocks' layouts are gone.
        QTextBlock block = page->findBlock(From);
        // The block after the last changed one. With From 10 and 5 characters added the last
        // changed position is 14; the maximum keeps a removal at the very start from asking for
        // position -1.
        const QTextBlock end = page->findBlock(std::max(0, From + CharsAdded - 1)).next();
        for (; block.isValid() && block != end; block = block.next())
            block.clearLayout();
        // Stays set while the page size is null, so several edits made before the page is shown
        // cost one Rebuild, at the first call that has a size.
        MContentChanged = true;
    }
    if (page->pageSize().isNull())
        return;
    // Margins are cut to 1/64 pixel one by one before they are added, as Qt's own layout counts:
    // 4.01 becomes 256/64, which is 4.
    const QTextFrameFormat frame = page->rootFrame()->frameFormat();
    const qreal around = frame.border() + frame.padding();
    const qreal left = Fixed(frame.leftMargin()) + Fixed(around);
    const qreal right = Fixed(frame.rightMargin()) + Fixed(around);
    const qreal top = Fixed(frame.topMargin()) + Fixed(around);
    const qreal bottom = Fixed(frame.bottomMargin()) + Fixed(around);
    MFrameLeft = Fixed(frame.leftMargin());
    MFrameRight = Fixed(frame.rightMargin());
    // Another font or text option changes every block's layout, another width only the
    // layouts, not the heights kept until each block is laid out again.
    if (page->defaultFont() != MFont || page->defaultTextOption().wrapMode() != MOption.wrapMode() ||
        page->defaultTextOption().alignment() != MOption.alignment() ||
        page->defaultTextOption().flags() != MOption.flags() || page->defaultTextOption().tabs() != MOption.tabs()) {
        MFont = page->defaultFont();
        MOption = page->defaultTextOption();
        MContentChanged = true;
    }
    const qreal width = page->pageSize().width();
    // If neither the text nor the geometry changed, the lines already made stay valid, and only
    // the update below is sent.
    if (MContentChanged || width != MPageWidth || MLeft != left || MRight != right || MTopMargin != top ||
        MBottom != bottom) {
        MLeft = left;
        MRight = right;
        MTopMargin = top;
        MBottom = bottom;
        MPageWidth = width;
        // Makes every piece outdated at once, without touching any: a piece is current only while
        // its LaidAt equals this number. The geometry above has to be stored first, because
        // Rebuild estimates and measures with it.
        ++MGeneration;
        ++MChanges;
        // Starts again from the widths the pieces last had, so that a line too wide for an earlier
        // page width still counts until its piece is laid out anew.
        MContentsWidth = 0;
        if (MContentChanged)
            Rebuild();
        for (const TPiece& piece : MPieces)
            MContentsWidth = std::max(MContentsWidth, piece.Width);
    }
    SizeMayHaveChanged();
    emit update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
}

// Makes the list of pieces afresh, in page order, and for each block number the index of its first
// piece. Each block gets at least one piece, even an empty or invisible one, so MFirstPiece has as
// many entries as the page has blocks. Needs the margins and page width to be set already.
void TLazyLayout::Rebuild()
{
    MContentChanged = false;
    MPieces.clear();
    MFirstPiece.clear();
    MTops.clear();
    MTopsValid = 0;
    const QTextDocument* page = document();
    MPieces.reserve(page->blockCount());
    MFirstPiece.reserve(page->blockCount());
    // A line that never breaks is as high as any other of the same formats: one of each is
    // measured, the rest take its height.
    QHash<QList<int>, qreal> heights;
    // The format of the block before, whose bottom margin meets this block's top margin.
    QTextBlockFormat previous;
    bool first = true;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        MFirstPiece.push_back(static_cast<int>(MPieces.size()));
        const QTextBlockFormat format = block.blockFormat();
        const QString text = block.text();
        qreal gap = 0;
        // Adjoining margins overlap instead of adding up: a bottom margin of 8 followed by a top
        // margin of 12 leaves a gap of 12. The first block has no gap; its top margin is left out.
        if (!first)
            gap = Fixed(std::max(format.topMargin(), previous.bottomMargin()));
        first = false;
        previous = format;
        // An invisible block takes a piece without layout, which keeps the numbering of blocks and
        // pieces in step.
        if (!block.isVisible()) {
            TPiece piece;
            piece.Block = block.blockNumber();
            MPieces.push_back(std::move(piece));
            continue;
        }
        // A long text of characters only, cut after a blank or line break where there is one.
        std::vector<std::pair<int, int>> parts;
        // Text with inline objects stays whole, because an own layout of a part would not be tied
        // to the document that draws the bars. A text of 40000 characters without a blank gives
        // parts starting at 0, 8192, 16384, 24576 and 32768, the last one 7232 long.
        if (text.size() > LongBlock && !text.contains(QChar::ObjectReplacementCharacter)) {
            int start = 0;
            const int size = static_cast<int>(text.size());
            while (start < size) {
                int end = std::min(size, start + PieceLength);
                if (end < size) {
                    int cut = end;
                    while (cut > start + PieceLength / 2 && text[cut - 1] != u' ' && text[cut - 1] != QChar::LineSeparator)
                        --cut;
                    // No blank in the second half of the part means a cut at full length, moved
                    // back by one if it would split a surrogate pair and so tear one character
                    // into two broken halves.
                    if (cut > start + PieceLength / 2)
                        end = cut;
                    else if (text[end - 1].isHighSurrogate())
                        --end;
                }
                parts.emplace_back(start, end - start);
                start = end;
            }
        } else {
            // Length -1 marks a block kept whole, which uses the block's own layout; other methods
            // test for a negative length to tell the two kinds apart.
            parts.emplace_back(0, -1);
        }
        for (std::size_t p = 0; p < parts.size(); ++p) {
            TPiece piece;
            piece.Block = block.blockNumber();
            piece.Start = parts[p].first;
            piece.Length = parts[p].second;
            piece.Gap = p == 0 ? gap : 0;
            // Only rows that cannot wrap or break have a height independent of the page width and
            // of their text, which is what makes sharing it possible.
            if (piece.Length < 0 && format.nonBreakableLines() && !text.contains(QChar::LineSeparator)) {
                // The key is the block's own format followed by the sorted, distinct formats of
                // its fragments. Block format 3 with fragments 7, 5, 7 gives 3, 5, 7, the same as
                // a row with fragments 5, 7. The first entry is kept out of the sorting, since it
                // has another role than the rest.
                QList<int> formats{block.charFormatIndex()};
                for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                    formats.append(it.fragment().charFormatIndex());
                std::sort(formats.begin() + 1, formats.end());
                formats.erase(std::unique(formats.begin() + 1, formats.end()), formats.end());
                auto known = heights.constFind(formats);
                // The measured row is laid out at position 0 and not marked as current, so LayOut
                // places it properly later. At most 256 heights are kept; a row with a further mix
                // of formats is estimated instead, so a page where every row differs does not get
                // laid out in full here.
                if (known == heights.constEnd() && heights.size() < 256)
                    known = heights.insert(formats, LayOutAt(piece, block, 0));
                if (known != heights.constEnd()) {
                    piece.Height = *known;
                    MPieces.push_back(std::move(piece));
                    continue;
                }
            }
            Estimate(piece, block, piece.Length < 0 ? text : text.mid(piece.Start, piece.Length));
            MPieces.push_back(std::move(piece));
        }
    }
}

// Guesses the height from font measures alone, without making lines. The guess only has to be
// near: LayOut puts the real height in its place, and the closer it was, the less the scroll range
// moves.
void TLazyLayout::Estimate(TPiece& Piece, const QTextBlock& Block, const QString& Text) const
{
    // Kept across calls and pages, one table per thread, and emptied when it passes 256 fonts so
    // that it cannot grow without end.
    static thread_local QHash<QFont, TMetrics> known;
    if (known.size() > 256)
        known.clear();
    // A format's font in the page is resolved already: the size of an HTML font size is not
    // marked as set, and resolving again would lose it.
    const auto metrics = [&](const QTextCharFormat& Format) {
        const QFont font = Format.font();
        auto it = known.constFind(font);
        if (it == known.constEnd()) {
            const QFontMetricsF measured(font);
            it = known.insert(font, TMetrics{measured.ascent(), measured.descent(), measured.leading(),
                                             measured.averageCharWidth()});
        }
        return *it;
    };
    TMetrics line;
    bool any = false;
    const int begin = Block.position() + Piece.Start;
    // For a whole block the end takes in the paragraph separator, for a part it is the first
    // position of the next part.
    const int end = Piece.Length < 0 ? Block.position() + Block.length() : begin + Piece.Length;
    for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() + fragment.length() <= begin || fragment.position() >= end)
            continue;
        const TMetrics m = metrics(fragment.charFormat());
        line.Ascent = std::max(line.Ascent, m.Ascent);
        line.Descent = std::max(line.Descent, m.Descent);
        // The first fragment's leading is taken as it is, because some fonts have a negative one,
        // and a maximum with the initial 0 would lose it.
        line.Leading = any ? std::max(line.Leading, m.Leading) : m.Leading;
        line.Average = std::max(line.Average, m.Average);
        any = true;
    }
    // An empty block has no fragments, yet takes up a line in its own character format.
    if (!any)
        line = metrics(Block.charFormat());
    const QTextBlockFormat format = Block.blockFormat();
    const qsizetype breaks = Text.count(QChar::LineSeparator);
    // Line separators give the least number of lines; wrapping can only raise it. With 1000
    // characters of 7 pixels on average, 12 separators and 700 pixels of room, the text would fill
    // 10 lines, but the separators ask for 13.
    qreal lines = 1 + breaks;
    if (!format.nonBreakableLines()) {
        const qreal available = std::max<qreal>(1, MPageWidth - MLeft - MRight - format.leftMargin() - format.rightMargin());
        lines = std::max<qreal>(lines, std::ceil((Text.size() - breaks) * line.Average / available));
    }
    const qreal advance = std::ceil(line.Ascent + line.Descent + line.Leading);
    // Lines follow each other at a whole pixel distance, while the last one keeps its full height
    // even if the leading is negative. Ascent 11.2, descent 3.1 and leading -0.5 in 3 lines give
    // twice 14 plus 15, so 43.
    Piece.Height = (lines - 1) * advance + std::ceil(line.Ascent + line.Descent + std::max<qreal>(0, line.Leading));
}

// Gives the layout that holds a piece's lines: the block's, which belongs to the document, or for
// a part its own, made at first use and kept by the piece. Positions in a part's layout count from
// the start of the part, so callers add or subtract Piece.Start. The result need not have lines
// yet; LayOut makes them.
QTextLayout* TLazyLayout::LayoutOf(TPiece& Piece, const QTextBlock& Block) const
{
    if (Piece.Length < 0)
        return Block.layout();
    if (!Piece.Own) {
        const int begin = Block.position() + Piece.Start;
        const int end = begin + Piece.Length;
        Piece.Own = std::make_unique<QTextLayout>(Block.text().mid(Piece.Start, Piece.Length), document()->defaultFont());
        QList<QTextLayout::FormatRange> formats;
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the part. A fragment at 100 of length 50, in a part that begins
            // at 120, gives a range from 0 of length 30.
            const int from = std::max(begin, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            // The font as the page resolved it, every property set, so that the piece's own
            // layout does not resolve it again against its default font.
            QTextCharFormat format = fragment.charFormat();
            format.setFont(format.font(), QTextCharFormat::FontPropertiesAll);
            formats.append({from - begin, to - from, format});
        }
        Piece.Own->setFormats(formats);
    }
    return Piece.Own.get();
}

// Brings a piece up to date and returns true if its height changed, which moves all that follows.
// It costs little for a piece that is current, so callers ask for it before each use of the lines.
// Tell asks for a repaint when lines had to be made.
bool TLazyLayout::LayOut(std::size_t Index, const QTextBlock& Block, bool Tell) const
{
    TPiece& piece = MPieces[Index];
    if (!Block.isVisible())
        return false;
    const qreal top = Top(Index);
    if (piece.LaidAt == MGeneration) {
        // Laid out before something above it changed its height.
        QTextLayout* layout = LayoutOf(piece, Block);
        if (layout->position().y() != top)
            layout->setPosition(QPointF(MLeft, top));
        return false;
    }
    piece.LaidAt = MGeneration;
    ++MChanges;
    // Laid out for someone else than the view's drawing, the piece may have moved what the
    // view shows: it draws again, and finds its place first.
    if (Tell)
        emit const_cast<TLazyLayout*>(this)->update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
    const qreal height = LayOutAt(piece, Block, top);
    if (height == piece.Height)
        return false;
    // The piece's own top and those before it still hold; the next ones are summed again when
    // asked for. After a change in piece 4, tops 0 to 4 stay valid.
    piece.Height = height;
    MTopsValid = std::min(MTopsValid, Index + 1);
    SizeMayHaveChanged();
    return true;
}

// Makes the piece's lines at Top and returns their height, following the steps of Qt's own layout
// so that the page looks the same. It stores the piece's width but leaves its height and LaidAt to
// the caller, which lets Rebuild use it just for measuring.
qreal TLazyLayout::LayOutAt(TPiece& Piece, const QTextBlock& Block, qreal Top) const
{
    TPiece& piece = Piece;
    const qreal top = Top;
    QTextLayout* layout = LayoutOf(piece, Block);
    const QTextBlockFormat format = Block.blockFormat();
    const QTextDocument* page = document();
    const Qt::LayoutDirection direction = Block.textDirection();
    const qreal indent = format.indent() == 0 ? 0 : Fixed(format.indent() * page->indentWidth());
    // Indentation goes to the side where the text starts: left, or right for right-to-left text.
    const qreal leftMargin = Fixed(format.leftMargin()) + (direction == Qt::RightToLeft ? 0 : indent);
    const qreal rightMargin = Fixed(format.rightMargin()) + (direction == Qt::RightToLeft ? indent : 0);
    const qreal right = MPageWidth - MRight;
    layout->setPosition(QPointF(MLeft, top));

    QTextOption option = page->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = page->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, align));
    // With manual wrapping only line separators end a line. This must come before wordOrAnywhere
    // is read, so that a row that may not break is not broken at any character further down.
    if (format.nonBreakableLines() || page->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const qreal l = MLeft + leftMargin;
    const qreal r = right - rightMargin;
    qreal y = top;
    qreal bottom = top;
    qreal width = 0;
    // Only the part that opens the block has the block's first line, so the text indent is not
    // repeated in the following parts.
    bool firstLine = piece.Start == 0;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qreal left = l;
        qreal lineRight = r;
        if (firstLine) {
            const qreal textIndent = Fixed(format.textIndent());
            if (direction == Qt::LeftToRight)
                left += textIndent;
            else
                lineRight -= textIndent;
            firstLine = false;
        }
        line.setLineWidth(lineRight - left);
        // A word wider than the line is broken at any character if the wrap mode allows it.
        // Otherwise the line grows to the width of its text: a word of 420 pixels in 300 makes a
        // line of 420 and widens the page. The mode then goes back to word wrapping, so the next
        // line first tries to break between words.
        if (Fixed(line.naturalTextWidth()) > lineRight - left) {
            line.setLineWidth(lineRight - left);
            if (Fixed(line.naturalTextWidth()) > lineRight - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max<qreal>(line.naturalTextWidth(), lineRight - left));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const qreal advance = std::ceil(line.ascent() + line.descent() + line.leading());
        // Line positions are relative to the layout, which is itself placed at MLeft and top. That
        // is why LayOut can move a finished piece by setting one position.
        line.setPosition(QPointF(left - MLeft, y - top));
        bottom = y + Fixed(line.height());
        y += advance;
        width = std::max(width, Fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    layout->endLayout();
    // With negative leading the advance is smaller than the line, and the last line would stick
    // out below the piece.
    y = std::max(y, bottom);
    piece.Width = width;
    MContentsWidth = std::max(MContentsWidth, width);
    return y - top;
}

// Gives the piece's distance from the top of the page. The sums are kept in MTops and made only as
// far as Index, on from the last valid one. With a top margin of 4, heights of 15 and a gap of 6
// before the second piece, the tops are 4 and 25. Index must be below the number of pieces.
qreal TLazyLayout::Top(std::size_t Index) const
{
    // A differing size means that the pieces were made anew, so no kept sum is of use.
    if (MTops.size() != MPieces.size()) {
        MTops.resize(MPieces.size());
        MTopsValid = 0;
    }
    if (MTopsValid == 0 && !MPieces.empty()) {
        MTops[0] = MTopMargin + MPieces[0].Gap;
        MTopsValid = 1;
    }
    while (MTopsValid <= Index) {
        const std::size_t i = MTopsValid;
        MTops[i] = MTops[i - 1] + MPieces[i - 1].Height + MPieces[i].Gap;
        ++MTopsValid;
    }
    return MTops[Index];
}

// Finds the piece at height Y by binary search over the tops. A Y above the first piece gives the
// first, one below the last gives the last, and one in a gap gives the piece after it: with tops 4
// and 25 and heights of 15, Y 22 lies past 19 and gives the second. The answer rests on estimates
// for pieces not laid out, so it may change after a LayOut.
std::size_t TLazyLayout::PieceAt(qreal Y) const
{
    if (MPieces.empty())
        return 0;
    Top(MPieces.size() - 1);
    const auto it = std::upper_bound(MTops.begin(), MTops.end(), Y);
    std::size_t index = it == MTops.begin() ? 0 : static_cast<std::size_t>(it - MTops.begin()) - 1;
    if (Y > MTops[index] + MPieces[index].Height && index + 1 < MPieces.size())
        ++index;
    return index;
}

// The height mixes real and estimated pieces and so changes as more are laid out. The width is the
// page's, or more if some line was too wide for it.
QSizeF TLazyLayout::documentSize() const
{
    if (document()->pageSize().isNull() || MPieces.empty())
        return QSizeF(0, 0);
    const std::size_t last = MPieces.size() - 1;
    const qreal height = Top(last) + MPieces[last].Height + MBottom;
    const qreal contents = std::max(MPageWidth - MLeft - MRight, MContentsWidth);
    return QSizeF(contents + MLeft + MRight, height);
}

// Puts the signal off to the event loop with a timer of 0. Many pieces laid out in one drawing
// give one signal, and no receiver can resize the page while its lines are being made.
void TLazyLayout::SizeMayHaveChanged() const
{
    if (!MSizeTimer.isActive())
        MSizeTimer.start(0, const_cast<TLazyLayout*>(this));
}

void TLazyLayout::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() != MSizeTimer.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(Event);
        return;
    }
    MSizeTimer.stop();
    const QSizeF size = documentSize();
    // Estimates may have been changed and then evened out; a size already reported is not sent
    // again.
    if (size != MReportedSize) {
        MReportedSize = size;
        emit documentSizeChanged(size);
    }
}

QRectF TLazyLayout::frameBoundingRect(QTextFrame* Frame) const
{
    if (Frame != document()->rootFrame() || document()->pageSize().isNull())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

// Unlike the size, this needs real lines, so it lays a whole block out and asks for a repaint.
// Text that changed since the last Rebuild gives an empty rectangle, as block numbers may no
// longer match the pieces.
QRectF TLazyLayout::blockBoundingRect(const QTextBlock& Block) const
{
    if (document()->pageSize().isNull() || !Block.isValid() || !Block.isVisible() || MContentChanged)
        return QRectF();
    const int number = Block.blockNumber();
    if (number < 0 || static_cast<std::size_t>(number) >= MFirstPiece.size())
        return QRectF();
    const std::size_t first = MFirstPiece[number];
    std::size_t last = first;
    while (last + 1 < MPieces.size() && MPieces[last + 1].Block == number)
        ++last;
    // A block in pieces has no lines of its own that a caller could read: its rectangle is that
    // of its pieces as they stand, so that asking (the text control asks for the cursor's block
    // at each change of focus) never lays out a whole long text and moves what is above the
    // view.
    if (MPieces[first].Length >= 0) {
        qreal width = 0;
        for (std::size_t i = first; i <= last; ++i)
            width = std::max(width, MPieces[i].Width);
        const qreal top = Top(first);
        return QRectF(MLeft, top, width, Top(last) + MPieces[last].Height - top);
    }
    QRectF rect;
    for (std::size_t i = first; i <= last; ++i) {
        LayOut(i, Block, true);
        QTextLayout* layout = LayoutOf(const_cast<TPiece&>(MPieces[i]), Block);
        QRectF piece = layout->boundingRect();
        piece.moveTopLeft(layout->position());
        rect = i == first ? piece : rect.united(piece);
    }
    return rect;
}

// Makes the lines of all pieces that touch the range. The top of each piece is asked for anew in
// every turn: when pieces turn out lower than estimated, later ones move up into the range and are
// laid out too.
void TLazyLayout::LayOutBetween(qreal Top, qreal Bottom)
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return;
    std::size_t index = PieceAt(Top);
    for (QTextBlock block = document()->findBlockByNumber(MPieces[index].Block); index < MPieces.size(); ++index) {
        while (block.isValid() && block.blockNumber() != MPieces[index].Block)
            block = block.next();
        if (!block.isValid() || this->Top(index) > Bottom)
            break;
        LayOut(index, block);
    }
}

// Lays out from the last piece upward until Height pixels are covered, counted with the heights
// found, not the estimated ones. So the end of the page can be shown without making the lines of
// everything above it.
void TLazyLayout::LayOutEnd(qreal Height)
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return;
    qreal laid = 0;
    QTextBlock block = document()->lastBlock();
    for (std::size_t index = MPieces.size(); index-- > 0 && laid < Height;) {
        while (block.isValid() && block.blockNumber() != MPieces[index].Block)
            block = block.previous();
        if (!block.isValid())
            break;
        LayOut(index, block);
        laid += MPieces[index].Height + MPieces[index].Gap;
    }
}

// Finds the piece that holds a document position. In a block with parts from 0, 8192 and 16384,
// position 8192 belongs to the second, and the separator at the block's end to the last. A
// position outside the page gives the last piece, so there must be at least one.
std::size_t TLazyLayout::PieceOf(int Position) const
{
    const QTextBlock block = document()->findBlock(Position);
    if (!block.isValid() || static_cast<std::size_t>(block.blockNumber()) >= MFirstPiece.size())
        return MPieces.size() - 1;
    std::size_t index = MFirstPiece[block.blockNumber()];
    const int inBlock = Position - block.position();
    while (index + 1 < MPieces.size() && MPieces[index + 1].Block == block.blockNumber() &&
           MPieces[index + 1].Start <= inBlock)
        ++index;
    return index;
}

// Gives the first position, top and height of the line at Y, a place in the text that keeps its
// meaning when heights change. LineTop leads back from the position to the line's top.
TLazyLayout::TLine TLazyLayout::LineAt(qreal Y)
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return TLine{0, Y, 0};
    const std::size_t index = PieceAt(Y);
    TPiece& piece = MPieces[index];
    const QTextBlock block = document()->findBlockByNumber(piece.Block);
    LayOut(index, block);
    const QTextLayout* layout = LayoutOf(piece, block);
    const int start = block.position() + piece.Start;
    if (!block.isVisible() || layout->lineCount() == 0)
        return TLine{start, Top(index), 0};
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = layout->position().y() + line.y();
        // The last line also takes a Y below it, which happens when the piece came out lower than
        // its estimate.
        if (top + line.height() > Y || i + 1 == layout->lineCount())
            return TLine{start + line.textStart(), top, line.height()};
    }
    return TLine{start, Top(index), 0};
}

qreal TLazyLayout::LineTop(int Position)
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return 0;
    const std::size_t index = PieceOf(Position);
    TPiece& piece = MPieces[index];
    const QTextBlock block = document()->findBlockByNumber(piece.Block);
    LayOut(index, block);
    const QTextLayout* layout = LayoutOf(piece, block);
    if (!block.isVisible() || layout->lineCount() == 0)
        return Top(index);
    // Counted from the start of the piece, as its layout counts.
    const int inPiece = std::max(0, Position - block.position() - piece.Start);
    QTextLine line = layout->lineForTextPosition(inPiece);
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    return layout->position().y() + line.y();
}

// The cursor's place in a block that is cut into parts. For a whole block it is empty, as the
// block's own layout can be read there.
QRectF TLazyLayout::CursorRect(int Position)
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return QRectF();
    const std::size_t index = PieceOf(Position);
    TPiece& piece = MPieces[index];
    const QTextBlock block = document()->findBlockByNumber(piece.Block);
    if (piece.Length < 0 || !block.isVisible() || Position < block.position() ||
        Position >= block.position() + block.length())
        return QRectF();
    LayOut(index, block, true);
    const QTextLayout* layout = LayoutOf(piece, block);
    if (layout->lineCount() == 0)
        return QRectF(MLeft, Top(index), 1, 10);
    // The separator at the end of the block lies behind the last part's text, so it is held to the
    // end of that text.
    const int inPiece = std::clamp(Position - block.position() - piece.Start, 0, piece.Length);
    QTextLine line = layout->lineForTextPosition(inPiece);
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    const qreal x = line.cursorToX(inPiece);
    return QRectF(layout->position().x() + x, layout->position().y() + line.y(), 1, line.height());
}

bool TLazyLayout::InPieces(int Position) const
{
    if (document()->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return false;
    const QTextBlock block = document()->findBlock(Position);
    return block.isValid() && static_cast<std::size_t>(block.blockNumber()) < MFirstPiece.size() &&
           MPieces[MFirstPiece[block.blockNumber()]].Length >= 0;
}

// Lists the lines in the range without making any: a piece that is not laid out for the current
// generation is passed over. This keeps the call from changing heights, and the range should have
// been laid out before if its lines are wanted in full.
std::vector<TLazyLayout::TLine> TLazyLayout::LinesBetween(qreal Top, qreal Bottom) const
{
    std::vector<TLine> lines;
    const QTextDocument* page = document();
    if (page->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return lines;
    std::size_t index = PieceAt(Top);
    QTextBlock block = page->findBlockByNumber(MPieces[index].Block);
    for (; index < MPieces.size() && this->Top(index) <= Bottom; ++index) {
        TPiece& piece = MPieces[index];
        while (block.isValid() && block.blockNumber() != piece.Block)
            block = block.next();
        if (!block.isValid())
            break;
        if (!block.isVisible() || piece.LaidAt != MGeneration)
            continue;
        const QTextLayout* layout = LayoutOf(piece, block);
        const int start = block.position() + piece.Start;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            if (top + line.height() <= Top)
                continue;
            if (top > Bottom)
                break;
            lines.push_back(TLine{start + line.textStart(), top, line.height()});
        }
    }
    return lines;
}

// Draws the pieces that touch the clip and lays them out on the way, so the cost depends on the
// view and not on the length of the page. Each top is read again after the pieces before it got
// their real heights.
void TLazyLayout::draw(QPainter* Painter, const PaintContext& Context)
{
    const QTextDocument* page = document();
    if (page->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return;
    const QSizeF size = documentSize();
    // As Qt's layout does, text is drawn within the root frame's margins.
    const QRectF frameClip = QRectF(QPointF(0, 0), size).adjusted(MFrameLeft, 0, -MFrameRight, 0);
    const QRectF clip = Context.clip.isValid() ? (Context.clip & frameClip) : frameClip;
    const qreal clipTop = Context.clip.isValid() ? Context.clip.top() : 0;
    const qreal clipBottom = Context.clip.isValid() ? Context.clip.bottom() : qreal(INT_MAX);
    std::size_t index = PieceAt(clipTop);
    QTextBlock block = page->findBlockByNumber(MPieces[index].Block);
    const QPen pen = Painter->pen();
    Painter->setPen(Context.palette.color(QPalette::Text));
    for (; index < MPieces.size(); ++index) {
        TPiece& piece = MPieces[index];
        while (block.isValid() && block.blockNumber() != piece.Block)
            block = block.next();
        if (!block.isValid())
            break;
        if (Top(index) > clipBottom)
            break;
        if (!block.isVisible())
            continue;
        LayOut(index, block);
        QTextLayout* layout = LayoutOf(piece, block);
        const QRectF bounds(layout->position(), layout->boundingRect().size());
        // The estimate reached into the clip, but the real lines end above it.
        if (bounds.bottom() < clipTop)
            continue;
        const int start = block.position() + piece.Start;
        const bool lastOfBlock = index + 1 == MPieces.size() || MPieces[index + 1].Block != piece.Block;
        // The paragraph separator counts for the last part of a block only. That way the cursor at
        // the block's end is drawn once, and a selection over it is seen in one part.
        const int length = piece.Length < 0 ? block.length() : piece.Length + (lastOfBlock ? 1 : 0);
        const QBrush background = block.blockFormat().background();
        if (background != Qt::NoBrush) {
            const QPointF origin = Painter->brushOrigin();
            // A patterned brush starts at the corner of the piece, whatever the painter's origin
            // was; the old origin is put back for the text.
            Painter->setBrushOrigin(bounds.topLeft());
            Painter->fillRect(bounds, background);
            Painter->setBrushOrigin(origin);
        }
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& range : Context.selections) {
            // Selections are moved to the piece's own counting and may reach past it on both
            // sides. One from 8000 to 9000 in a part that starts at 8192 becomes -192 to 808.
            const int from = range.cursor.selectionStart() - start;
            const int to = range.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                selections.append({from, to - from, range.format});
            } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       range.cursor.position() >= start && range.cursor.position() < start + length) {
                // A full-width format without selected text marks the whole line of its cursor. At
                // the end of the block the separator is added to the range.
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
                QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
                if (whole.start + whole.length == length - 1)
                    ++whole.length;
                selections.append(whole);
            }
        }
        layout->draw(Painter, QPointF(0, 0), selections, clip);
        if (Context.cursorPosition >= start && Context.cursorPosition < start + length)
            layout->drawCursor(Painter, QPointF(0, 0), Context.cursorPosition - start, 1);
    }
    Painter->setPen(pen);
}

// Finds the text position at a point. An exact hit needs a character under the point, or the
// result is -1; a fuzzy one gives the nearest place by line. Pieces are laid out on the way, so
// the page may be drawn again.
int TLazyLayout::hitTest(const QPointF& Point, Qt::HitTestAccuracy Accuracy) const
{
    const QTextDocument* page = document();
    if (page->pageSize().isNull() || MPieces.empty() || MContentChanged)
        return Accuracy == Qt::ExactHit ? -1 : 0;
    const int lastPosition = page->rootFrame()->lastPosition();
    const std::size_t last = MPieces.size() - 1;
    // The last piece may only be estimated and really reach further down, so it gets its lines
    // before the point is taken to be below the text.
    if (Point.y() > Top(last) + MPieces[last].Height) {
        const QTextBlock block = page->lastBlock();
        LayOut(last, block, true);
        if (Point.y() > Top(last) + MPieces[last].Height)
            return Accuracy == Qt::ExactHit ? -1 : lastPosition;
    }
    const std::size_t index = PieceAt(Point.y());
    const TPiece& piece = MPieces[index];
    const QTextBlock block = page->findBlockByNumber(piece.Block);
    LayOut(index, block, true);
    QTextLayout* layout = LayoutOf(const_cast<TPiece&>(piece), block);
    const int start = block.position() + piece.Start;
    // A point in the margin above a block still counts as the block's; a later part of a long
    // block has no such margin.
    const qreal topMargin = piece.Start == 0 ? block.blockFormat().topMargin() : 0;
    if (Point.y() < layout->position().y() - topMargin)
        return Accuracy == Qt::ExactHit ? -1 : std::clamp(start, 0, lastPosition);
    const QPointF at = Point - layout->position();
    bool exact = false;
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF rect = line.naturalTextRect();
        // Between lines the offset ends up at the end of the line above, as the loop goes on past
        // each line that lies higher than the point.
        if (rect.top() > at.y()) {
            offset = std::min(offset, line.textStart());
        } else if (rect.bottom() <= at.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            exact = rect.left() <= at.x() && rect.right() >= at.x();
            offset = line.xToCursor(at.x(), Accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                      : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    if (Accuracy == Qt::ExactHit && !exact)
        return -1;
    // From the piece back to the document: offset 30 in a part starting at position 8192 is
    // position 8222.
    return std::clamp(start + offset, 0, lastPosition);
}

} // namespace ComponentsImpl
