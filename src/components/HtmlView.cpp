// How the view shows a page, and the rules each part keeps:
// - Text bound. With a bound set, every text between two tags longer than it is cut (whole
//   characters, then "…") before anything else reads the page; nothing later cuts again.
// - Building off screen. A page is imported into a document of its own whose page size is null,
//   so no layout runs while it is built: the import, the tables turned into lines and the empty
//   cells flattened cost one pass each. Only then is it handed to the view and laid out.
// - Lines. A table whose rows are single lines becomes lines with tab stops in the page's root
//   frame (impl/HtmlLines).
// - Layout where shown. A page of blocks only (lines and texts, no table left to the import)
//   gets a layout that lays out a block when it is drawn, hit or asked for (impl/LazyLayout):
//   a resize costs the blocks in view and the page's end wherever the view stands, and what is
//   above them keeps its height and place until it is scrolled into view. Other pages keep Qt's
//   layout.
// - The reader's place. Over such a page the view keeps the line at its top, by the position of
//   its first character, or the end. Before anything is drawn after a scroll, a resize or a
//   piece laid out for another caller, the view lays out what it will show and sets the scroll
//   bar so that the place stands where it stood, a scroll having moved the text by its step;
//   only then are the lines still in view moved on screen rather than drawn again. The page's
//   end is laid out at every width, so that End and the range's end are where the text ends.
// - Page cache. The last few pages stay built, keyed by their HTML and the default font. Any
//   change of a kept page's text drops it from the cache, except the change the view itself
//   reports while it takes the page (MShowing); a page deleted by anyone drops out by its
//   QPointer. A page beyond the last few is deleted.
// - Scroll bars. While a page is taken the vertical scroll bar is forced on, so a long page is
//   laid out once at the width it will keep; the policy is then set back, and a page always opens
//   at its top left without a selection.
// - Deleting documents. The view starts with a document of its text control, which the control
//   deletes itself when the first page replaces it. A page the view made is deleted when another
//   replaces it and it is not kept, or when it falls out of the cache; never while shown.
// - The cursor in a long text. The text control places the cursor from the lines of the
//   cursor's block, which a block in pieces does not have, and would scroll to the block's top
//   to show it. The view takes the control's requests to show a place and, for a cursor in
//   pieces, shows the cursor's rectangle as the layout answers it; the control's repaints of a
//   selection there are the whole view.
#include "components/HtmlView.h"

#include <QFontMetricsF>
#include <QMimeData>

#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>

#include "components/impl/HtmlLines.h"
#include "components/impl/LazyLayout.h"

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

// Whether the page is higher than Height at Width: counted in lines of half the font's height,
// a block that may wrap holding at least one line for each twice as many characters as a line
// of average ones holds.
bool SurelyLong(const QTextDocument& Page, int Width, int Height)
{
    const QFontMetricsF metrics(Page.defaultFont());
    const qreal leastLine = metrics.height() / 2;
    const qreal mostCharacters = 2 * std::max<qreal>(1, Width / std::max<qreal>(1, metrics.averageCharWidth()));
    qreal lines = 0;
    for (QTextBlock block = Page.begin(); block.isValid(); block = block.next()) {
        lines += block.blockFormat().nonBreakableLines() ? 1 : std::max<qreal>(1, std::floor(block.length() / mostCharacters));
        if (lines * leastLine > Height)
            return true;
    }
    return false;
}

bool StartsWithAt(const QString& Text, qsizetype At, QLatin1StringView What)
{
    return QStringView(Text).mid(At, What.size()).compare(What, Qt::CaseInsensitive) == 0;
}

} // namespace

QString THtmlView::BoundTexts(const QString& Html, int Characters)
{
    if (Characters <= 0 || Html.size() <= Characters)
        return Html;
    QString result;
    result.reserve(std::min<qsizetype>(Html.size(), 1 << 20));
    const qsizetype size = Html.size();
    qsizetype at = 0;
    while (at < size) {
        if (Html[at] == u'<') {
            // A comment runs to its "-->", a tag to its ">"; the text of a style or script
            // element is no text shown.
            qsizetype end = -1;
            if (StartsWithAt(Html, at, QLatin1StringView("<!--"))) {
                end = Html.indexOf(QLatin1StringView("-->"), at + 4);
                end = end < 0 ? size : end + 3;
            } else {
                end = Html.indexOf(u'>', at + 1);
                end = end < 0 ? size : end + 1;
                for (const QLatin1StringView element : {QLatin1StringView("style"), QLatin1StringView("script")}) {
                    if (!StartsWithAt(Html, at + 1, element))
                        continue;
                    const QString close = QLatin1StringView("</") + element;
                    const qsizetype closing = Html.indexOf(close, end, Qt::CaseInsensitive);
                    end = closing < 0 ? size : closing;
                    break;
                }
            }
            result += QStringView(Html).mid(at, end - at);
            at = end;
            continue;
        }
        // A text: count its characters, an entity and a surrogate pair being one each.
        const qsizetype textEnd = [&] {
            const qsizetype next = Html.indexOf(u'<', at);
            return next < 0 ? size : next;
        }();
        qsizetype pos = at;
        int count = 0;
        while (pos < textEnd && count < Characters) {
            if (Html[pos] == u'&') {
                qsizetype end = pos + 1;
                if (end < textEnd && Html[end] == u'#')
                    ++end;
                while (end < textEnd && end - pos <= 32 && Html[end].isLetterOrNumber())
                    ++end;
                pos = end < textEnd && Html[end] == u';' && end > pos + 1 ? end + 1 : pos + 1;
            } else if (Html[pos].isHighSurrogate() && pos + 1 < textEnd && Html[pos + 1].isLowSurrogate()) {
                pos += 2;
            } else {
                ++pos;
            }
            ++count;
        }
        result += QStringView(Html).mid(at, pos - at);
        if (pos < textEnd)
            result += QChar(0x2026);
        at = textEnd;
    }
    return result;
}

namespace {

ComponentsImpl::TLazyLayout* LazyLayout(const QTextDocument& Page)
{
    if (Page.pageSize().isNull())
        return nullptr;
    return qobject_cast<ComponentsImpl::TLazyLayout*>(Page.documentLayout());
}

} // namespace

THtmlView::THtmlView(QWidget* Parent) : QTextBrowser(Parent)
{
    // Breaking inside a word is what makes a narrow table column show one character a line.
    setWordWrapMode(QTextOption::WordWrap);
    // Another text holds other positions: the place is taken anew where the view stands.
    connect(this, &QTextEdit::textChanged, this, [this] {
        MPlaced = false;
        MAtEnd = false;
    });
    QObject* control = nullptr;
    for (QObject* child : children())
        if (child->inherits("QWidgetTextControl"))
            control = child;
    if (control != nullptr && disconnect(control, SIGNAL(visibilityRequest(QRectF)), this, nullptr)) {
        connect(control, SIGNAL(visibilityRequest(QRectF)), this, SLOT(ShowRect(QRectF)));
        connect(control, SIGNAL(updateRequest(QRectF)), this, SLOT(RepaintRect(QRectF)));
    }
}

void THtmlView::ShowRect(const QRectF& Asked)
{
    QScrollBar& across = *horizontalScrollBar();
    QScrollBar& down = *verticalScrollBar();
    const int height = viewport()->height();
    // As the text edit shows a place: scrolled the least that brings it into view.
    const auto downTo = [&](const QRect& Rect) {
        if (Rect.y() < down.value())
            return Rect.y();
        if (Rect.y() + Rect.height() > down.value() + height)
            return Rect.y() + Rect.height() - height;
        return down.value();
    };
    QRect rect = Asked.toRect();
    int value = downTo(rect);
    if (ComponentsImpl::TLazyLayout* layout = LazyLayout(*document()); layout != nullptr && layout->InPieces(textCursor().position())) {
        // Laying out what the view will show may move the cursor's line below it: the place is
        // found again until it stands.
        for (int tries = 0; tries < 8; ++tries) {
            rect = layout->CursorRect(textCursor().position()).adjusted(-5, 0, 5, 0).toRect();
            value = downTo(rect);
            layout->LayOutBetween(value, value + height);
            if (layout->CursorRect(textCursor().position()).adjusted(-5, 0, 5, 0).toRect() == rect)
                break;
        }
    }
    const int width = viewport()->width();
    const int left = isRightToLeft() ? across.maximum() - across.value() : across.value();
    if (rect.x() < left)
        across.setValue(isRightToLeft() ? across.maximum() - rect.x() : rect.x());
    else if (rect.x() + rect.width() > left + width)
        across.setValue(isRightToLeft() ? across.maximum() - (rect.x() + rect.width() - width)
                                        : rect.x() + rect.width() - width);
    down.setValue(value);
}

void THtmlView::RepaintRect(const QRectF& Asked)
{
    ComponentsImpl::TLazyLayout* layout = LazyLayout(*document());
    if (layout == nullptr || Asked.isNull())
        return;
    const QTextCursor cursor = textCursor();
    if (layout->InPieces(cursor.selectionStart()) || layout->InPieces(cursor.selectionEnd()) ||
        layout->InPieces(MLastSelection.first) || layout->InPieces(MLastSelection.second))
        viewport()->update();
    MLastSelection = {cursor.selectionStart(), cursor.selectionEnd()};
}

void THtmlView::LoadFromString(const QString& Html)
{
    // Pages gone by a change of their text, or by their deletion, are no longer pages.
    std::erase_if(MPages, [](const TPage& Page) { return Page.Document == nullptr; });
    const auto cached = std::find_if(MPages.begin(), MPages.end(), [&](const TPage& Page) {
        return Page.Html == Html && Page.Document->defaultFont() == document()->defaultFont();
    });
    if (cached != MPages.end()) {
        const TPage page = *cached;
        MPages.erase(cached);
        MPages.insert(MPages.begin(), page);
        // The same page again (the grid's cursor moving within one column) is the page shown,
        // read from its top: laying it out anew would cost as much as the first time.
        if (page.Document == document()) {
            MPlaced = false;
            MAtEnd = false;
            setTextCursor(QTextCursor(page.Document));
            verticalScrollBar()->setValue(0);
            horizontalScrollBar()->setValue(0);
        } else {
            // A variable selected again: its page is laid out at the view's width, not built.
            Show(page.Document);
        }
        return;
    }
    // The page is built in a document of its own that no layout follows yet, so putting in its
    // lines and flattening its cells costs nothing; the view lays the finished page out when it
    // takes it. Done in the shown
    // document, each flattened cell would lay the whole table out again, and a long frequency
    // table would take minutes.
    const QTextDocument* shown = document();
    auto* page = new QTextDocument(this);
    page->setDefaultFont(shown->defaultFont());
    page->setDefaultTextOption(shown->defaultTextOption());
    page->setDefaultStyleSheet(shown->defaultStyleSheet());
    page->setDocumentMargin(shown->documentMargin());
    page->setIndentWidth(shown->indentWidth());
    page->setUseDesignMetrics(shown->useDesignMetrics());
    page->setUndoRedoEnabled(false);
    page->setPageSize(QSizeF(0, 0));
    const QString bounded = BoundTexts(Html, MTextBound);
    const std::vector<ComponentsImpl::TLineTable> lines = ComponentsImpl::FindLineTables(bounded);
    page->setHtml(ComponentsImpl::WithLinePlaceholders(bounded, lines));
    ComponentsImpl::PutLineTables(*page, lines);
    FlattenEmptyBlocks(*page->rootFrame(), false);
    // A page of blocks only is laid out where it is shown, so a resize costs what is in view.
    if (ComponentsImpl::TLazyLayout::Takes(*page))
        page->setDocumentLayout(new ComponentsImpl::TLazyLayout(page));
    ComponentsImpl::RegisterBars(*page);
    MPages.insert(MPages.begin(), TPage{page, Html});
    // Any later change of the page's text (a clear, other HTML) makes it another page.
    connect(page, &QTextDocument::contentsChange, this, [this, page] {
        if (!MShowing)
            std::erase_if(MPages, [page](const TPage& Page) { return Page.Document == page; });
    });
    Show(page);
    while (MPages.size() > KeptPages) {
        delete MPages.back().Document.data();
        MPages.pop_back();
    }
}

QMimeData* THtmlView::createMimeDataFromSelection() const
{
    std::unique_ptr<QMimeData> data(QTextBrowser::createMimeDataFromSelection());
    if (!data)
        return nullptr;
    // A bar is a picture of a figure the text beside it gives: copied text leaves it out. The
    // text control's data builds its formats when first read, over any text set before, so the
    // copy is data of its own.
    auto* copy = new QMimeData;
    if (data->hasText())
        copy->setText(SelectedText());
    if (data->hasHtml())
        copy->setHtml(data->html().remove(QChar::ObjectReplacementCharacter));
    return copy;
}

void THtmlView::scrollContentsBy(int Dx, int Dy)
{
    // The view setting its own place draws what it shows itself.
    if (MSettling)
        return;
    ComponentsImpl::TLazyLayout* layout = LazyLayout(*document());
    if (layout == nullptr || Dy == 0) {
        QTextBrowser::scrollContentsBy(Dx, Dy);
        return;
    }
    // What the view shows was drawn from the layout as it stands unless something was laid out
    // since: then only drawing it all again is sure.
    const bool drawn = MPlaced && layout->Changes() == MSettledAt;
    QScrollBar& bar = *verticalScrollBar();
    const int asked = bar.value();
    const TIntent intent = asked == 0 ? TIntent::Top : asked >= bar.maximum() ? TIntent::End : TIntent::Place;
    // Over a view not drawn from the layout, the place is where the scroll bar now stands.
    if (!drawn)
        MPlaced = false;
    const int anchor = MAnchor;
    const qreal before = -MAnchorOffset;
    Settle(intent, drawn ? Dy : 0);
    // The lines shown stay drawn, moved, when the line the view stood on moved by the step:
    // always, unless the view had to stand at the top or the end instead.
    if (drawn && std::abs(layout->LineTop(anchor) - bar.value() - (before + Dy)) < 1.0 / 128) {
        QTextBrowser::scrollContentsBy(Dx, Dy);
        return;
    }
    QTextBrowser::scrollContentsBy(Dx, 0);
    viewport()->update();
}

void THtmlView::resizeEvent(QResizeEvent* Event)
{
    if (LazyLayout(*document()) == nullptr || MSettling) {
        QTextBrowser::resizeEvent(Event);
        return;
    }
    // The text control lays the page out at the new width and sets the range as it stands, which
    // may move the scroll bar: the place the reader had is found again below.
    MSettling = true;
    QTextBrowser::resizeEvent(Event);
    MSettling = false;
    Settle(MAtEnd ? TIntent::End : TIntent::Place, 0);
    viewport()->update();
}

void THtmlView::paintEvent(QPaintEvent* Event)
{
    // A piece laid out for another caller (a hit, a block's rectangle) may have moved the text
    // under the view: the view finds its place before it draws.
    if (const ComponentsImpl::TLazyLayout* layout = LazyLayout(*document());
        layout != nullptr && !MSettling && (!MPlaced || layout->Changes() != MSettledAt) &&
        Settle(MAtEnd ? TIntent::End : TIntent::Place, 0))
        viewport()->update();
    QTextBrowser::paintEvent(Event);
}

bool THtmlView::Settle(TIntent Intent, int Scrolled)
{
    ComponentsImpl::TLazyLayout* layout = LazyLayout(*document());
    if (layout == nullptr)
        return false;
    QScrollBar& bar = *verticalScrollBar();
    const int asked = bar.value();
    const int height = viewport()->height();
    MSettling = true;
    // A place kept through a change of the layout stays the reader's, even where the view cannot
    // stand on it (the text now ends above it); a scroll makes a new one.
    bool keep = MPlaced && Intent == TIntent::Place && Scrolled == 0;
    if (!MPlaced) {
        const ComponentsImpl::TLazyLayout::TLine line = layout->LineAt(asked);
        MAnchor = line.Position;
        MAnchorOffset = asked - line.Top;
        MPlaced = true;
        Scrolled = 0;
    }
    // The end laid out, End and the range's end are where the text ends.
    layout->LayOutEnd(height);
    // What comes into view at this width may move the place: laid out, it is found again, until
    // what the view shows is laid out.
    int value = asked;
    int maximum = bar.maximum();
    for (int round = 0; round < 64; ++round) {
        layout->LayOutBetween(value, value + height);
        maximum = std::max(0, qRound(layout->documentSize().height()) - height);
        int target = maximum;
        if (Intent == TIntent::Top)
            target = 0;
        else if (Intent == TIntent::Place)
            // Up to the pixel, never above the line's top: the view's top stays on its line.
            target = static_cast<int>(std::ceil(layout->LineTop(MAnchor) + MAnchorOffset - 1.0 / 128)) - Scrolled;
        target = std::clamp(target, 0, maximum);
        if (target == value)
            break;
        value = target;
    }
    if (bar.maximum() != maximum)
        bar.setRange(0, maximum);
    bar.setValue(value);
    if (!keep) {
        const ComponentsImpl::TLazyLayout::TLine line = layout->LineAt(value);
        MAnchor = line.Position;
        MAnchorOffset = value - line.Top;
    }
    MAtEnd = value == maximum && value > 0;
    MSettledAt = layout->Changes();
    MSettling = false;
    return value != asked;
}

QString THtmlView::SelectedText() const
{
    const QTextCursor cursor = textCursor();
    QString text = cursor.selection().toPlainText();
    if (!text.contains(QChar::ObjectReplacementCharacter))
        return text;
    // The objects of the selected range in page order, each a bar or not; the plain text holds
    // them in the same order.
    std::vector<bool> bars;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const bool bar = fragment.charFormat().objectType() == ComponentsImpl::BarObject;
            const QString part = fragment.text().mid(from - fragment.position(), to - from);
            for (qsizetype i = 0, count = part.count(QChar::ObjectReplacementCharacter); i < count; ++i)
                bars.push_back(bar);
        }
    }
    // A selection of table cells copies only the cells: the order is not the page's, and no cell
    // holds a bar; the objects are left out as they are.
    if (static_cast<std::size_t>(text.count(QChar::ObjectReplacementCharacter)) != bars.size())
        return text.remove(QChar::ObjectReplacementCharacter);
    QString result;
    result.reserve(text.size());
    std::size_t object = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QChar::ObjectReplacementCharacter) {
            result += text[i];
            continue;
        }
        if (bars[object++] && i + 1 < text.size() && text[i + 1] == u' ')
            ++i;
    }
    return result;
}

void THtmlView::Show(QTextDocument* Page)
{
    const QPointer<QTextDocument> shown = document();
    // Shown before the page is laid out, the vertical scroll bar that a long page needs spares a
    // second layout at the narrower width; a short page hides it again and is laid out once more.
    // A page that is short for sure is not given the bar: its one layout may be long (a line of a
    // million characters).
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded && SurelyLong(*Page, viewport()->width(), viewport()->height()))
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A document without a page size is laid out by nobody: taking the page, the view's text
    // control first sets its font and options, which would lay the page out at no width at all,
    // before the view sets its width and lays it out again.
    Page->setPageSize(QSizeF(0, 0));
    // Taking a page tells of a change of its whole text, which leaves it the page it was.
    MShowing = true;
    setDocument(Page);
    MShowing = false;
    MPlaced = false;
    MAtEnd = false;
    setVerticalScrollBarPolicy(policy);
    // A page opens at its top left, whatever the old one showed.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // The view's first document belongs to its text control, which has dropped it already; a
    // page kept for later stays.
    const bool kept =
        std::any_of(MPages.begin(), MPages.end(), [&](const TPage& Kept) { return Kept.Document == shown; });
    if (shown && shown->parent() == this && !kept)
        delete shown.data();
}

} // namespace Components
