#include "components/impl/HtmlLines.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextObjectInterface>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace ComponentsImpl {

namespace {

constexpr QChar MarkerStart(0xE000);
constexpr QChar MarkerContext(0xE001);
// A cell that fills its column ends just at the next column's stop, which a tab would pass by:
// the stop lies the layout's smallest step beyond.
constexpr qreal Nudge = 1.0 / 64;

bool IsSpace(QChar C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f'; }

struct TTag {
    QString Name; // lower case
    bool Closing = false;
    bool SelfClosing = false;
    bool Comment = false;
    std::vector<std::pair<QString, QString>> Attributes; // names lower case
    qsizetype Begin = 0;
    qsizetype End = 0;

    bool Has(QStringView Attribute) const
    {
        return std::any_of(Attributes.begin(), Attributes.end(), [&](const auto& A) { return A.first == Attribute; });
    }
    QString Value(QStringView Attribute) const
    {
        for (const auto& a : Attributes)
            if (a.first == Attribute)
                return a.second;
        return {};
    }
    bool OnlyAttributes(std::initializer_list<QStringView> Allowed) const
    {
        return std::all_of(Attributes.begin(), Attributes.end(), [&](const auto& A) {
            return std::find(Allowed.begin(), Allowed.end(), QStringView(A.first)) != Allowed.end();
        });
    }
};

// Whether Html holds at At the start of a tag such as "<table", followed by the end of the name.
bool StartsWithName(const QString& Html, qsizetype At, QStringView Start)
{
    if (QStringView(Html).mid(At, Start.size()).compare(Start, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = At + Start.size();
    return after >= Html.size() || !Html[after].isLetterOrNumber();
}

// Reads the tag starting at Html[At] == '<'; nothing for a '<' that starts no tag.
std::optional<TTag> ReadTag(const QString& Html, qsizetype At)
{
    const qsizetype size = Html.size();
    TTag tag;
    tag.Begin = At;
    if (QStringView(Html).mid(At, 4) == u"<!--") {
        const qsizetype end = Html.indexOf(QLatin1StringView("-->"), At + 4);
        tag.Comment = true;
        tag.End = end < 0 ? size : end + 3;
        return tag;
    }
    qsizetype pos = At + 1;
    if (pos < size && Html[pos] == u'/') {
        tag.Closing = true;
        ++pos;
    }
    const qsizetype nameBegin = pos;
    while (pos < size && Html[pos].isLetterOrNumber() && Html[pos].unicode() < 128)
        ++pos;
    if (pos == nameBegin || !Html[nameBegin].isLetter())
        return std::nullopt;
    tag.Name = Html.mid(nameBegin, pos - nameBegin).toLower();
    while (pos < size) {
        while (pos < size && IsSpace(Html[pos]))
            ++pos;
        if (pos >= size)
            return std::nullopt;
        if (Html[pos] == u'>') {
            tag.End = pos + 1;
            return tag;
        }
        if (Html[pos] == u'/') {
            tag.SelfClosing = true;
            ++pos;
            continue;
        }
        const qsizetype attributeBegin = pos;
        while (pos < size && !IsSpace(Html[pos]) && Html[pos] != u'=' && Html[pos] != u'>' && Html[pos] != u'/')
            ++pos;
        QString name = Html.mid(attributeBegin, pos - attributeBegin).toLower();
        if (name.isEmpty())
            return std::nullopt;
        QString value;
        while (pos < size && IsSpace(Html[pos]))
            ++pos;
        if (pos < size && Html[pos] == u'=') {
            ++pos;
            while (pos < size && IsSpace(Html[pos]))
                ++pos;
            if (pos < size && (Html[pos] == u'"' || Html[pos] == u'\'')) {
                const qsizetype close = Html.indexOf(Html[pos], pos + 1);
                if (close < 0)
                    return std::nullopt;
                value = Html.mid(pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                const qsizetype valueBegin = pos;
                while (pos < size && !IsSpace(Html[pos]) && Html[pos] != u'>')
                    ++pos;
                value = Html.mid(valueBegin, pos - valueBegin);
            }
        }
        tag.Attributes.emplace_back(std::move(name), std::move(value));
    }
    return std::nullopt;
}

// The entities the pages write, and numbered ones; a named entity not known here makes the
// table the import's.
std::optional<char32_t> Entity(QStringView Name)
{
    if (Name.startsWith(u'#')) {
        bool ok = false;
        const uint code = Name.size() > 1 && (Name[1] == u'x' || Name[1] == u'X') ? Name.mid(2).toUInt(&ok, 16)
                                                                               : Name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return char32_t(code);
    }
    static const std::map<QString, char32_t> named = {{"nbsp", 0xA0}, {"amp", u'&'}, {"lt", u'<'},
                                                      {"gt", u'>'},   {"quot", u'"'}, {"apos", u'\''}};
    const auto it = named.find(Name.toString());
    if (it == named.end())
        return std::nullopt;
    return it->second;
}

// Appends the text Html[Begin, End) with its entities read; false for an unknown entity.
bool AppendText(const QString& Html, qsizetype Begin, qsizetype End, QString& Out)
{
    for (qsizetype pos = Begin; pos < End;) {
        const QChar c = Html[pos];
        if (c == u'&') {
            qsizetype end = pos + 1;
            if (end < End && Html[end] == u'#')
                ++end;
            while (end < End && end - pos <= 32 && Html[end].isLetterOrNumber())
                ++end;
            if (end < End && Html[end] == u';' && end > pos + 1) {
                const std::optional<char32_t> code = Entity(QStringView(Html).mid(pos + 1, end - pos - 1));
                if (!code)
                    return false;
                Out += QString::fromUcs4(&*code, 1);
                pos = end + 1;
                continue;
            }
        }
        // A paragraph or line separator would end the line.
        Out += c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? QChar(u' ') : c;
        ++pos;
    }
    return true;
}

// Reads one table; the reader knows where the table's markup ends whether it is taken or not.
class TTableReader {
public:
    TTableReader(const QString& Html, qsizetype Begin) : MHtml(Html), MAt(Begin) {}

    std::optional<TLineTable> Read()
    {
        TLineTable table;
        table.Begin = MAt;
        table.Contexts.push_back({});
        table.ContextEnds.push_back({});
        MContexts.insert(QString(), 0);
        MTable = &table;
        const std::optional<TTag> open = Next();
        if (!open || open->Name != u"table" || !open->OnlyAttributes({u"cellspacing", u"cellpadding", u"border"}) ||
            Number(*open, u"border", 0) != 0)
            return std::nullopt;
        table.Spacing = Number(*open, u"cellspacing", 2);
        table.Padding = Number(*open, u"cellpadding", 1);
        if (table.Spacing < 0 || table.Padding < 0 || table.Spacing > 100 || table.Padding > 100)
            return std::nullopt;
        std::optional<TTag> tag = Next();
        while (true) {
            if (!tag)
                return std::nullopt;
            if (tag->Name == u"table" && tag->Closing)
                break;
            if (tag->Name == u"tr" && !tag->Closing && tag->Attributes.empty()) {
                table.Rows.emplace_back();
                tag = Next();
                while (tag && tag->Name == u"td" && !tag->Closing) {
                    const TTag open = *tag;
                    TLineCell cell;
                    if (!ReadCell(open, cell, tag, false))
                        return std::nullopt;
                    table.Rows.back().push_back(std::move(cell));
                }
                if (tag && tag->Name == u"tr" && tag->Closing)
                    tag = Next();
                continue;
            }
            return std::nullopt;
        }
        if (table.Rows.empty())
            return std::nullopt;
        table.End = tag->End;
        return table;
    }

private:
    static int Number(const TTag& Tag, QStringView Attribute, int Default)
    {
        if (!Tag.Has(Attribute))
            return Default;
        bool ok = false;
        const int value = Tag.Value(Attribute).toInt(&ok);
        return ok ? value : -1;
    }

    // The next tag, with only blank text before it; nothing at other text or at the end.
    std::optional<TTag> Next()
    {
        const qsizetype size = MHtml.size();
        while (MAt < size && IsSpace(MHtml[MAt]))
            ++MAt;
        if (MAt >= size || MHtml[MAt] != u'<')
            return std::nullopt;
        std::optional<TTag> tag = ReadTag(MHtml, MAt);
        if (!tag || tag->Comment)
            return std::nullopt;
        MAt = tag->End;
        return tag;
    }

    int ContextIndex()
    {
        QString key;
        QString ends;
        for (const auto& [markup, name] : MOpen) {
            key += markup;
            ends.prepend("</" + name + ">");
        }
        const auto it = MContexts.constFind(key);
        if (it != MContexts.constEnd())
            return it.value();
        const int index = static_cast<int>(MTable->Contexts.size());
        MContexts.insert(key, index);
        MTable->Contexts.push_back(key);
        MTable->ContextEnds.push_back(ends);
        return index;
    }

    // Reads a cell's content after its start tag Open, up to its end; After is the tag that
    // follows it. Inside a nested table a cell takes no table, and a coloured one is a bar.
    bool ReadCell(const TTag& Open, TLineCell& Cell, std::optional<TTag>& After, bool Nested)
    {
        if (!(Nested ? Open.OnlyAttributes({u"nowrap", u"align", u"width", u"bgcolor"})
                     : Open.OnlyAttributes({u"nowrap", u"align", u"width"})))
            return false;
        const QString align = Open.Value(u"align").toLower();
        if (align == u"right")
            Cell.Align = Qt::AlignRight;
        else if (align == u"center")
            Cell.Align = Qt::AlignHCenter;
        else if (!align.isEmpty() && align != u"left")
            return false;
        // A width in per cent depends on the table's width, which lines do not have.
        Cell.MinWidth = Number(Open, u"width", 0);
        if (Cell.MinWidth < 0)
            return false;
        const bool noWrap = Open.Has(u"nowrap");
        const std::size_t openDepth = MOpen.size();
        const std::size_t firstPiece = Cell.Pieces.size();
        const qsizetype size = MHtml.size();
        while (true) {
            if (MAt >= size)
                return false;
            if (MHtml[MAt] != u'<') {
                qsizetype end = MHtml.indexOf(u'<', MAt);
                if (end < 0)
                    end = size;
                TLinePiece piece;
                piece.Context = ContextIndex();
                if (!AppendText(MHtml, MAt, end, piece.Text))
                    return false;
                MAt = end;
                if (!Cell.Pieces.empty() && Cell.Pieces.back().Context == piece.Context && !Cell.Pieces.back().Bar)
                    Cell.Pieces.back().Text += piece.Text;
                else
                    Cell.Pieces.push_back(std::move(piece));
                continue;
            }
            std::optional<TTag> tag = ReadTag(MHtml, MAt);
            if (!tag || tag->Comment)
                return false;
            const QString& name = tag->Name;
            const bool cellEnd = (name == u"td" || name == u"tr" || name == u"table") &&
                                 !(name == u"table" && !tag->Closing);
            if (cellEnd) {
                if (MOpen.size() != openDepth)
                    return false;
                MAt = tag->End;
                if (name == u"td" && tag->Closing)
                    After = Next();
                else
                    After = tag;
                break;
            }
            MAt = tag->End;
            if (name == u"table") {
                if (Nested || !ReadNestedTable(*tag, Cell))
                    return false;
                continue;
            }
            const bool inlineTag = name == u"b" || name == u"i" || name == u"u" || name == u"font" || name == u"a";
            if (!inlineTag || tag->SelfClosing)
                return false;
            if (tag->Closing) {
                if (MOpen.size() <= openDepth || MOpen.back().second != name)
                    return false;
                MOpen.pop_back();
            } else {
                if (name == u"font" && !tag->OnlyAttributes({u"face", u"size", u"color"}))
                    return false;
                if (name == u"a" && !tag->OnlyAttributes({u"href", u"name"}))
                    return false;
                if (name != u"font" && name != u"a" && !tag->Attributes.empty())
                    return false;
                MOpen.emplace_back(MHtml.mid(tag->Begin, tag->End - tag->Begin), name);
            }
        }
        // As a browser does: blanks run into one, none at either end of the cell.
        bool lastBlank = true;
        for (std::size_t i = firstPiece; i < Cell.Pieces.size(); ++i) {
            TLinePiece& piece = Cell.Pieces[i];
            if (piece.Bar) {
                lastBlank = false;
                continue;
            }
            QString text;
            text.reserve(piece.Text.size());
            for (const QChar c : std::as_const(piece.Text)) {
                if (IsSpace(c)) {
                    if (!lastBlank)
                        text += u' ';
                    lastBlank = true;
                } else {
                    text += c;
                    lastBlank = false;
                }
            }
            piece.Text = std::move(text);
        }
        for (std::size_t i = Cell.Pieces.size(); i > firstPiece; --i) {
            TLinePiece& piece = Cell.Pieces[i - 1];
            if (piece.Bar)
                break;
            if (piece.Text.endsWith(u' '))
                piece.Text.chop(1);
            if (!piece.Text.isEmpty())
                break;
        }
        // A space a browser could break at makes the row two lines at some width.
        if (!noWrap)
            for (std::size_t i = firstPiece; i < Cell.Pieces.size(); ++i)
                if (Cell.Pieces[i].Text.contains(u' '))
                    return false;
        return true;
    }

    // A table of one row inside a cell: its cells follow each other on the line.
    bool ReadNestedTable(const TTag& Open, TLineCell& Cell)
    {
        if (!Open.OnlyAttributes({u"cellspacing", u"cellpadding", u"border"}) || Number(Open, u"cellspacing", 2) != 0 ||
            Number(Open, u"cellpadding", 1) != 0 || Number(Open, u"border", 0) != 0)
            return false;
        std::optional<TTag> tag = Next();
        if (!tag || tag->Name != u"tr" || tag->Closing || !tag->Attributes.empty())
            return false;
        tag = Next();
        while (tag && tag->Name == u"td" && !tag->Closing) {
            const TTag open = *tag;
            const int outer = ContextIndex();
            TLineCell inner;
            if (!ReadCell(open, inner, tag, true))
                return false;
            if (open.Has(u"bgcolor")) {
                const QColor color = QColor::fromString(open.Value(u"bgcolor"));
                if (!color.isValid())
                    return false;
                TLinePiece bar;
                bar.Bar = true;
                bar.Color = color;
                bar.Context = outer;
                bar.MinWidth = inner.MinWidth;
                for (const TLinePiece& piece : inner.Pieces) {
                    if (piece.Bar || std::any_of(piece.Text.begin(), piece.Text.end(),
                                                 [](QChar C) { return C != QChar(0xA0) && C != u' '; }))
                        return false;
                    if (piece.Text.isEmpty())
                        continue;
                    bar.BarContext = piece.Context;
                    bar.Text += piece.Text;
                }
                Cell.Pieces.push_back(std::move(bar));
            } else {
                for (TLinePiece& piece : inner.Pieces)
                    Cell.Pieces.push_back(std::move(piece));
            }
        }
        if (tag && tag->Name == u"tr" && tag->Closing)
            tag = Next();
        return tag && tag->Name == u"table" && tag->Closing;
    }

    const QString& MHtml;
    qsizetype MAt;
    TLineTable* MTable = nullptr;
    QHash<QString, int> MContexts;
    std::vector<std::pair<QString, QString>> MOpen; // markup and name of each open inline tag
};

// Where the table starting at Begin ends, by counting its nested tables.
qsizetype TableEnd(const QString& Html, qsizetype Begin)
{
    int depth = 0;
    for (qsizetype at = Begin; at >= 0 && at < Html.size(); at = Html.indexOf(u'<', at + 1)) {
        if (!StartsWithName(Html, at, u"<table") && !StartsWithName(Html, at, u"</table") &&
            QStringView(Html).mid(at, 4) != u"<!--")
            continue;
        const std::optional<TTag> tag = ReadTag(Html, at);
        if (!tag)
            continue;
        if (tag->Comment) {
            at = tag->End - 1;
            continue;
        }
        if (tag->Name != u"table")
            continue;
        depth += tag->Closing ? -1 : 1;
        if (depth == 0)
            return tag->End;
    }
    return Html.size();
}

class TBarHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // The bar stands on the line's base line as high as its text rises, and is drawn down to
    // the line's bottom as well, so that bars of rows in a row meet as cells do.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& Format) override
    {
        const QFontMetricsF metrics(Format.toCharFormat().font());
        return QSizeF(Format.doubleProperty(BarWidth), metrics.ascent());
    }
    void drawObject(QPainter* Painter, const QRectF& Rect, QTextDocument*, int, const QTextFormat& Format) override
    {
        const QFontMetricsF metrics(Format.toCharFormat().font());
        Painter->fillRect(QRectF(Rect.left(), Rect.top(), Rect.width(), metrics.ascent() + metrics.descent()),
                          Format.colorProperty(BarColor));
    }
};

TBarHandler& BarHandler()
{
    static TBarHandler handler;
    return handler;
}

// The widths of texts in each context's font. A text of Latin letters, digits and punctuation
// is taken as wide as its characters, each measured once: shaping every cell whole would cost
// as much as laying the page out. Kerning narrows such text more often than it widens it, and
// the pixel or so it may add stays within the gap between columns. Any other text is measured
// whole.
class TWidths {
public:
    explicit TWidths(const std::vector<QTextCharFormat>& Formats)
    {
        for (const QTextCharFormat& format : Formats)
            MMetrics.emplace_back(format.font());
        MCharacters.resize(Formats.size(), std::vector<qreal>(LatinEnd, 0));
    }
    qreal operator()(int Context, const QString& Text)
    {
        auto& characters = MCharacters[Context];
        qreal width = 0;
        for (const QChar c : Text) {
            const char16_t code = c.unicode();
            if (code < 0x20 || code >= LatinEnd || (code >= 0x7F && code < 0xA0) || code == 0xAD)
                return MMetrics[Context].horizontalAdvance(Text);
            qreal& advance = characters[code];
            if (advance == 0)
                advance = std::max<qreal>(MMetrics[Context].horizontalAdvance(c), 1e-6);
            width += advance;
        }
        return width;
    }

private:
    std::vector<QFontMetricsF> MMetrics;
    static constexpr char16_t LatinEnd = 0x250;
    std::vector<std::vector<qreal>> MCharacters;
};

bool IsBlank(const TLineCell& Cell)
{
    return std::all_of(Cell.Pieces.begin(), Cell.Pieces.end(), [](const TLinePiece& Piece) {
        return !Piece.Bar && std::all_of(Piece.Text.begin(), Piece.Text.end(),
                                         [](QChar C) { return C == u' ' || C == QChar(0xA0); });
    });
}

void PutLines(const QTextBlock& Marker, const TLineTable& Table,
              const std::vector<QTextCharFormat>& Formats)
{
    TWidths width(Formats);
    const auto pieceWidth = [&](const TLinePiece& Piece) {
        if (Piece.Bar)
            return std::max<qreal>(Piece.MinWidth, width(Piece.BarContext, Piece.Text));
        return width(Piece.Context, Piece.Text);
    };
    std::vector<qreal> columns;
    for (const auto& row : Table.Rows) {
        if (columns.size() < row.size())
            columns.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) {
            qreal cell = 0;
            for (const TLinePiece& piece : row[c].Pieces)
                cell += pieceWidth(piece);
            // Whole pixels, as a browser's columns are; never narrower than what the cell holds.
            columns[c] = std::max(columns[c], std::ceil(std::max<qreal>(cell, row[c].MinWidth)));
        }
    }
    // The lines start at the first column, so that a first cell at the left needs no tab: a tab
    // goes to the first stop beyond where the line stands, never to a stop just reached.
    std::vector<qreal> lefts(columns.size());
    qreal x = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        lefts[c] = x;
        x += columns[c] + 2 * Table.Padding + Table.Spacing;
    }

    QTextBlockFormat base = Marker.blockFormat();
    base.setNonBreakableLines(true);
    base.clearProperty(QTextFormat::BlockAlignment);
    base.setLeftMargin(base.leftMargin() + Table.Spacing + Table.Padding);
    base.setTopMargin(Table.Spacing + 2 * Table.Padding);
    base.setBottomMargin(0);
    // Rows of the same filled columns share one format.
    std::map<std::pair<std::vector<bool>, int>, QTextBlockFormat> formats;
    const auto blockFormat = [&](const std::vector<bool>& Filled, std::size_t Row) {
        const int place = Row == 0 ? 1 : Row + 1 == Table.Rows.size() ? 2 : 0;
        const auto known = formats.find({Filled, place});
        if (known != formats.end())
            return known->second;
        QTextBlockFormat& format = formats[{Filled, place}];
        format = base;
        if (place == 1)
            format.setTopMargin(Table.Spacing + Table.Padding);
        if (place == 2 || Table.Rows.size() == 1)
            format.setBottomMargin(Table.Spacing + Table.Padding);
        QList<QTextOption::Tab> tabs;
        for (std::size_t c = 0; c < Filled.size(); ++c) {
            if (!Filled[c])
                continue;
            const Qt::Alignment align = Table.Rows[Row][c].Align;
            if (align == Qt::AlignRight)
                tabs.append(QTextOption::Tab(lefts[c] + columns[c], QTextOption::RightTab));
            else if (align == Qt::AlignHCenter)
                tabs.append(QTextOption::Tab(lefts[c] + columns[c] / 2, QTextOption::CenterTab));
            else if (c > 0)
                tabs.append(QTextOption::Tab(lefts[c] + Nudge, QTextOption::LeftTab));
        }
        format.setTabPositions(tabs);
        return format;
    };

    // An empty row adds no line height, as an empty cell adds none.
    QTextCharFormat emptyLine = Formats[0];
    QFont tiny = emptyLine.font();
    tiny.setPixelSize(1);
    emptyLine.setFont(tiny, QTextCharFormat::FontPropertiesSpecifiedOnly);

    QTextCursor cursor(Marker);
    // One edit for the whole table: the document tells of it once, not once a piece.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const QString tab(u'\t');
    const QString object(QChar::ObjectReplacementCharacter);
    // Texts of one context in a row go in as one.
    QString pending;
    int pendingContext = 0;
    const auto flush = [&] {
        if (!pending.isEmpty())
            cursor.insertText(pending, Formats[pendingContext]);
        pending.clear();
    };
    const auto put = [&](int Context, const QString& Text) {
        if (Text.isEmpty())
            return;
        if (Context != pendingContext)
            flush();
        pendingContext = Context;
        pending += Text;
    };
    for (std::size_t r = 0; r < Table.Rows.size(); ++r) {
        const auto& row = Table.Rows[r];
        std::vector<bool> filled(row.size());
        for (std::size_t c = 0; c < row.size(); ++c)
            filled[c] = !IsBlank(row[c]);
        const bool empty = std::none_of(filled.begin(), filled.end(), [](bool F) { return F; });
        const QTextBlockFormat& format = blockFormat(filled, r);
        if (r == 0) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(empty ? emptyLine : Formats[0]);
        } else {
            cursor.insertBlock(format, empty ? emptyLine : Formats[0]);
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (!filled[c])
                continue;
            if (c > 0 || row[c].Align != Qt::AlignLeft)
                put(0, tab);
            for (const TLinePiece& piece : row[c].Pieces) {
                if (!piece.Bar) {
                    put(piece.Context, piece.Text);
                    continue;
                }
                flush();
                QTextCharFormat bar = Formats[piece.Context];
                bar.setObjectType(BarObject);
                bar.setProperty(BarColor, piece.Color);
                bar.setProperty(BarWidth, pieceWidth(piece));
                cursor.insertText(object, bar);
            }
        }
        flush();
    }
    cursor.endEditBlock();
}

} // namespace

std::vector<TLineTable> FindLineTables(const QString& Html)
{
    std::vector<TLineTable> tables;
    // The placeholders' marks must be the only ones in the page.
    if (Html.contains(MarkerStart) || Html.contains(MarkerContext))
        return tables;
    for (qsizetype at = Html.indexOf(u'<'); at >= 0 && at < Html.size(); at = Html.indexOf(u'<', at)) {
        // Only a table, a comment, a style sheet or a script matters here; other tags are passed
        // by without reading their attributes.
        if (!StartsWithName(Html, at, u"<table") && !StartsWithName(Html, at, u"</table") &&
            !StartsWithName(Html, at, u"<style") && !StartsWithName(Html, at, u"<script") &&
            QStringView(Html).mid(at, 4) != u"<!--") {
            ++at;
            continue;
        }
        const std::optional<TTag> tag = ReadTag(Html, at);
        if (!tag) {
            ++at;
            continue;
        }
        if (tag->Comment) {
            at = tag->End;
            continue;
        }
        if (!tag->Closing && (tag->Name == u"style" || tag->Name == u"script")) {
            const qsizetype close = Html.indexOf("</" + tag->Name, tag->End, Qt::CaseInsensitive);
            at = close < 0 ? Html.size() : close;
            continue;
        }
        if (tag->Name != u"table" || tag->Closing) {
            at = tag->End;
            continue;
        }
        TTableReader reader(Html, at);
        if (std::optional<TLineTable> table = reader.Read()) {
            at = table->End;
            tables.push_back(std::move(*table));
        } else {
            at = TableEnd(Html, at);
        }
    }
    return tables;
}

QString WithLinePlaceholders(const QString& Html, const std::vector<TLineTable>& Tables)
{
    if (Tables.empty())
        return Html;
    QString result;
    result.reserve(Html.size());
    qsizetype at = 0;
    for (std::size_t i = 0; i < Tables.size(); ++i) {
        const TLineTable& table = Tables[i];
        result += QStringView(Html).mid(at, table.Begin - at);
        result += QLatin1StringView("<div>") + MarkerStart + QString::number(i);
        for (std::size_t c = 0; c < table.Contexts.size(); ++c)
            result += table.Contexts[c] + MarkerContext + table.ContextEnds[c];
        result += QLatin1StringView("</div>");
        at = table.End;
    }
    result += QStringView(Html).mid(at);
    return result;
}

void PutLineTables(QTextDocument& Page, const std::vector<TLineTable>& Tables)
{
    if (Tables.empty())
        return;
    struct TPlace {
        QTextBlock Block;
        std::size_t Table;
        std::vector<QTextCharFormat> Formats;
    };
    std::vector<TPlace> places;
    for (QTextBlock block = Page.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!text.startsWith(MarkerStart))
            continue;
        qsizetype digits = 1;
        while (digits < text.size() && text[digits].isDigit())
            ++digits;
        bool ok = false;
        const std::size_t index = text.mid(1, digits - 1).toULongLong(&ok);
        if (!ok || index >= Tables.size())
            continue;
        TPlace place{block, index, {}};
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QChar c : fragment.text())
                if (c == MarkerContext)
                    place.Formats.push_back(fragment.charFormat());
        }
        if (place.Formats.size() != Tables[index].Contexts.size())
            place.Formats.resize(Tables[index].Contexts.size(), block.charFormat());
        places.push_back(std::move(place));
    }
    // From the last, so that the places before stay where they were found.
    for (auto it = places.rbegin(); it != places.rend(); ++it)
        PutLines(it->Block, Tables[it->Table], it->Formats);
}

void RegisterBars(QTextDocument& Page) { Page.documentLayout()->registerHandler(BarObject, &BarHandler()); }

} // namespace ComponentsImpl

#include "HtmlLines.moc"
