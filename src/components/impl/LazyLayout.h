#pragma once
// The layout of a page made of blocks only, as the HTML view's pages of lines and long texts are:
// it places blocks, margins and lines as Qt's own document layout does, but lays a block out only
// when it is drawn, hit or asked for. A block not laid out at the present width keeps the height
// it had, or an estimate from its fonts before its first layout; the estimate of a line that
// never breaks is its height. So a resize costs the blocks in view, wherever the view stands,
// and what stands above the view keeps its place. A block of many thousand characters is laid
// out in pieces, each of its own, ending where a line may break.
#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QFont>
#include <QTextOption>
#include <QTextLayout>

#include <memory>
#include <vector>

class QTextDocument;

namespace ComponentsImpl {

class TLazyLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit TLazyLayout(QTextDocument* Document);
    ~TLazyLayout() override;

    // Whether Page holds only what this layout lays out as Qt's own would: blocks in its root
    // frame, without lists, rules, line heights of their own or objects other than bars.
    static bool Takes(const QTextDocument& Page);

    void draw(QPainter* Painter, const PaintContext& Context) override;
    int hitTest(const QPointF& Point, Qt::HitTestAccuracy Accuracy) const override;
    int pageCount() const override { return 1; }
    // The size with each block as high as it was last laid out or estimated: asking lays
    // nothing out.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* Frame) const override;
    // Lays the block out at the present width if it is not. A block in pieces is not laid out:
    // its rectangle is that of its pieces as they stand.
    QRectF blockBoundingRect(const QTextBlock& Block) const override;

    // A line as laid out: the position of its first character, its top and its height.
    struct TLine {
        int Position = 0;
        qreal Top = 0;
        qreal Height = 0;
    };
    // Lays out the pieces between Top and Bottom, as drawing them would.
    void LayOutBetween(qreal Top, qreal Bottom);
    // Lays out the last pieces, at least Height of them: the page's end, and so its height
    // below any place that shows the end, is then as drawn.
    void LayOutEnd(qreal Height);
    // The line whose bottom is first below Y, its piece laid out: a place in the page that
    // outlasts a change of width.
    TLine LineAt(qreal Y);
    // The top of the line holding Position, its piece laid out.
    qreal LineTop(int Position);
    // The cursor's rectangle at Position when Position is in a block laid out in pieces, its
    // piece laid out; an empty rectangle elsewhere. The block's own layout has no lines there,
    // so the text control, which reads them, would place the cursor at the block's top.
    QRectF CursorRect(int Position);
    // Whether Position is in a block laid out in pieces; asking lays nothing out.
    bool InPieces(int Position) const;
    // Goes up each time a piece is laid out or the width changes: what stands where may have
    // moved. A piece laid out for a caller other than these calls and drawing also tells the
    // view to draw again.
    unsigned Changes() const { return MChanges; }

    // The lines laid out at the present width that reach between Top and Bottom, in page order;
    // asking lays nothing out, so a piece not laid out at this width gives no line.
    std::vector<TLine> LinesBetween(qreal Top, qreal Bottom) const;

protected:
    void documentChanged(int From, int CharsRemoved, int CharsAdded) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    // A block, or a part of a long block with a layout of its own.
    struct TPiece {
        int Block = 0;
        int Start = 0;   // in the block
        int Length = -1; // -1: the whole block, in the block's own layout
        qreal Gap = 0;   // the margin above it
        qreal Height = 0;
        qreal Width = 0; // how far its lines reach, from the frame's content left
        int LaidAt = -1;    // the width generation it was laid out at
        std::unique_ptr<QTextLayout> Own;
    };

    void Rebuild();
    void Estimate(TPiece& Piece, const QTextBlock& Block, const QString& Text) const;
    QTextLayout* LayoutOf(TPiece& Piece, const QTextBlock& Block) const;
    // Lays the piece out at its top, if not at the present width, or moves it there; true when
    // its height changed.
    bool LayOut(std::size_t Index, const QTextBlock& Block, bool Tell = false) const;
    std::size_t PieceOf(int Position) const;
    // Lays Piece out at Top, at the present width, and gives its height.
    qreal LayOutAt(TPiece& Piece, const QTextBlock& Block, qreal Top) const;
    qreal Top(std::size_t Index) const;
    // The first piece whose bottom is below Y.
    std::size_t PieceAt(qreal Y) const;
    void SizeMayHaveChanged() const;

    mutable std::vector<TPiece> MPieces;
    std::vector<int> MFirstPiece; // of each block
    mutable std::vector<qreal> MTops;
    mutable std::size_t MTopsValid = 0;
    qreal MPageWidth = 0;
    qreal MLeft = 0, MTopMargin = 0, MRight = 0, MBottom = 0; // to the content, from the page's edges
    qreal MFrameLeft = 0, MFrameRight = 0;
    QFont MFont;
    QTextOption MOption;
    int MGeneration = 0;
    bool MContentChanged = true;
    mutable qreal MContentsWidth = 0;
    mutable QSizeF MReportedSize;
    mutable QBasicTimer MSizeTimer;
    mutable unsigned MChanges = 0;
};

} // namespace ComponentsImpl
