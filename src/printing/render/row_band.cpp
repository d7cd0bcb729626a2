/*
 * Draws a report's detail rows directly, without a text document for each page. measure() lays out
 * the template with two sample rows of marks and takes from them the geometry and style of each
 * cell, or gives nothing when the bands could not reproduce the document. Planning then asks
 * singleLine() or rowHeight() for heights, and paint() puts the rows between the two parts of a
 * frame. rowHeight() and paint() share text() and layOut(), so a planned height agrees with the
 * painted one. The device given to measure() is kept by pointer and must outlive the band.
 */
#include "printing/render/row_band.h"

#include "printing/detail_rows.h"
#include "printing/report_template.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kivar {

namespace {

constexpr qreal kTolerance = 0.5;  // layout units: a fraction of a point

// What stands for column `i`'s value in the sample rows: one character of
// the private use area, so that no sample cell is wider than its column.
constexpr char16_t kFirstMark = 0xE000;
// Column 0 is U+E000 and column 2 is U+E002; hasMark() knows the 1024 characters from U+E000 to
// U+E3FF.
QString mark(int i) { return QString(QChar(char16_t(kFirstMark + i))); }
bool hasMark(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= kFirstMark && c.unicode() < kFirstMark + 0x400; });
}

// A value as the page's text holds it once read from the HTML.
QString shown(QString value)
{
    // A line feed becomes a line separator, which breaks the line but stays inside the paragraph,
    // as the one-paragraph cells need: "a\r\nb" becomes two lines of one text.
    value.remove(QLatin1Char('\r'));
    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return value;
}

struct Laid {
    QTextDocument doc;
    Laid(QPaintDevice& device, qreal width, const QString& html)
    {
        prepareReportDocument(doc, device, width);
        doc.setHtml(html);
    }
    qreal height() const { return doc.size().height(); }
};

// The one paragraph of `cell`, or an invalid block when it holds more.
QTextBlock onlyBlock(const QTextTableCell& cell)
{
    const QTextBlock first = cell.firstCursorPosition().block();
    return first == cell.lastCursorPosition().block() ? first : QTextBlock();
}

// The one character format of `block`, or nothing when its text mixes formats.
std::optional<QTextCharFormat> onlyFormat(const QTextBlock& block)
{
    std::optional<QTextCharFormat> format;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (format && *format != f) return std::nullopt;
        format = f;
    }
    // A paragraph without text has no fragments, so its block's format stands in and an empty cell
    // still qualifies.
    if (!format) format = block.charFormat();
    return format;
}

} // namespace

// Shared by the samples measured here and the documents ReportLayout paints; a setting changed for
// one alone would make the measured positions wrong for the other. The device fixes the resolution
// at which point sizes become layout units, and the document margin is 0 because the page layout
// already has its own.
void prepareReportDocument(QTextDocument& doc, QPaintDevice& device, qreal width)
{
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    doc.setTextWidth(width);
}

// Where the two sample rows lie in a laid-out page: their table, the first
// one's row, its height, and the pitch of the rows with the padding above
// and below a row's text and where the first row starts.
struct RowBand::Sample {
    QTextTable* table = nullptr;
    // Stays -1 until a mark is found.
    int rowA = -1;
    qreal height = 0;
    qreal pitch = 0;
    qreal pad = 0;
    qreal top = 0;
};

// Finds the sample rows by their marks. Gives nothing when a mark lies outside a table or in a
// second one, when no row stands above the samples, or when the first column of either row holds
// several paragraphs.
std::optional<RowBand::Sample> RowBand::sampleOf(const QTextDocument& doc)
{
    // The sample rows: two consecutive rows of one table, every mark in them.
    Sample s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!hasMark(b.text())) continue;
        QTextTable* t = QTextCursor(b).currentTable();
        if (!t || (s.table && t != s.table)) return std::nullopt;
        s.table = t;
        const int row = t->cellAt(b.position()).row();
        if (s.rowA < 0 || row < s.rowA) s.rowA = row;
    }
    // With a heading in row 0 and the samples in rows 1 and 2, rowA is 1 and the table needs at
    // least 3 rows.
    if (!s.table || s.rowA < 1 || s.rowA + 1 >= s.table->rows()) return std::nullopt;
    QAbstractTextDocumentLayout* docLayout = doc.documentLayout();
    const QTextBlock firstA = onlyBlock(s.table->cellAt(s.rowA, 0));
    const QTextBlock firstB = onlyBlock(s.table->cellAt(s.rowA + 1, 0));
    if (!firstA.isValid() || !firstB.isValid()) return std::nullopt;
    const QRectF rectA = docLayout->blockBoundingRect(firstA);
    s.height = rectA.height();
    s.pitch = docLayout->blockBoundingRect(firstB).top() - rectA.top();
    // Whatever separates the texts of two rows is split evenly above and below. A text 40 high
    // with a pitch of 52 gives a pad of 6; if that text starts at 106, the row starts at 100.
    s.pad = (s.pitch - rectA.height()) / 2;
    s.top = rectA.top() - s.pad;
    return s;
}

// Gathers all that is needed to draw one table cell in any row, or nothing when a single line,
// pattern and font cannot describe it. Relies on device_ being set already.
std::optional<RowBand::Cell> RowBand::cellOf(const Sample& s, const QTextTableCell& cellA, const QTextTableCell& cellB,
                                             const QStringList& columns, const QTextDocument& doc) const
{
    const QTextBlock a = onlyBlock(cellA);
    const QTextBlock b = onlyBlock(cellB);
    if (cellA.rowSpan() != 1 || !a.isValid() || !b.isValid() || a.text() != b.text() ||
        a.layout()->lineCount() != 1)
        return std::nullopt;
    const std::optional<QTextCharFormat> format = onlyFormat(a);
    if (!format) return std::nullopt;
    Cell cell;
    cell.pattern = a.text();
    // A cell may join several columns with fixed text, or hold none at all; then its pattern is
    // drawn unchanged in every row.
    for (int i = 0; i < columns.size(); ++i)
        if (cell.pattern.contains(mark(i))) cell.columns << i;
    // Font attributes the text leaves unset come from the document's default font; binding the
    // font to device_ keeps its metrics in layout units.
    cell.font = QFont(format->font().resolve(doc.defaultFont()), device_);
    cell.pen = format->foreground();
    cell.option = doc.defaultTextOption();
    cell.option.setAlignment(a.blockFormat().alignment());
    cell.option.setTextDirection(a.textDirection());
    if (a.blockFormat().nonBreakableLines()) cell.option.setWrapMode(QTextOption::NoWrap);
    const QTextLine line = a.layout()->lineAt(0);
    cell.linePos = line.position();
    cell.lineWidth = line.width();
    cell.lineHeight = line.height();
    const QRectF rect = doc.documentLayout()->blockBoundingRect(a);
    // The pitch was measured on the first column, so a cell whose text is taller or shorter than
    // that one's does not fit the band.
    if (std::abs(rect.height() - s.height) > kTolerance) return std::nullopt;
    // Taking off the layout's own offset leaves the point where QTextLayout::draw() must start,
    // since the line positions are added again there. Taking off s.top makes it relative to the
    // row, and paint() adds the row's y.
    cell.origin = rect.topLeft() - a.layout()->boundingRect().topLeft() - QPointF(0, s.top);
    cell.area = QRectF(rect.left() - s.pad, 0, rect.width() + 2 * s.pad, s.pitch);
    // The two samples carry the alternating shades: the first, third and fifth rows of a page take
    // `even`, the others `odd`.
    cell.even = cellA.format().background();
    cell.odd = cellB.format().background();
    const QFontMetricsF metrics(cell.font, device_);
    QString fixed = cell.pattern;
    for (int i : std::as_const(cell.columns)) fixed.remove(mark(i));
    cell.fixedWidth = metrics.horizontalAdvance(fixed);
    cell.widest = metrics.maxWidth();
    // Held by shared pointer so that mayWrap(), which is const, can fill it, and copies of the
    // cell share one cache.
    cell.advances = std::make_shared<QHash<char16_t, qreal>>();
    for (QChar ch : QStringLiteral("0123456789.,-/"))
        cell.widestDigit = std::max(cell.widestDigit, metrics.horizontalAdvance(ch));
    return cell;
}

bool RowBand::readCells(const Sample& s, const QStringList& columns, const QTextDocument& doc)
{
    QTextTable* table = s.table;
    // Steps over merged cells, so each is read once: a cell at column 1 spanning 2 columns is
    // followed by column 3.
    for (int c = 0; c < table->columns(); c = table->cellAt(s.rowA, c).column() + table->cellAt(s.rowA, c).columnSpan()) {
        const std::optional<Cell> cell = cellOf(s, table->cellAt(s.rowA, c), table->cellAt(s.rowA + 1, c), columns, doc);
        if (!cell) return false;
        cells_ << *cell;
    }
    // Cells side by side share their padding: each shade reaches its neighbour's.
    for (int i = 1; i < cells_.size(); ++i) {
        Cell& left = cells_[i - 1];
        Cell& right = cells_[i];
        // A shade ending at 306 and the next starting at 294 both move to 300, leaving neither a
        // gap nor an overlap.
        const qreal middle = (left.area.right() - 2 * s.pad + right.area.left() + 2 * s.pad) / 2;
        left.area.setRight(middle);
        right.area.setLeft(middle);
    }
    // The text drawn here must take the width the document gave it.
    for (int i = 0, c = 0; c < table->columns(); ++i) {
        const QTextTableCell cellA = table->cellAt(s.rowA, c);
        const QTextLine line = onlyBlock(cellA).layout()->lineAt(0);
        QTextLayout probe(QString(), cells_[i].font, device_);
        layOut(cells_[i], cells_[i].pattern, probe);
        if (probe.lineCount() != 1 || std::abs(probe.lineAt(0).naturalTextWidth() - line.naturalTextWidth()) > kTolerance)
            return false;
        c = cellA.column() + cellA.columnSpan();
    }
    return true;
}

// Tries the four kinds of page, by first and last, each with and without the sample rows. The
// cells are read from the first kind tried; the others must have the same pitch and add only their
// own frame height and row start. Any mismatch gives nothing, and ReportLayout falls back to a
// document per page.
std::optional<RowBand> RowBand::measure(const ReportTemplate& layout, const QList<Formula>& formulas,
                                        const QString& titulo, const QStringList& columns, QPaintDevice& device,
                                        qreal width)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << mark(i);
    const int placeholder = 888888;  // a page number as wide as any
    const auto html = [&](bool first, bool last, bool sample) {
        return layout.render(formulas, titulo, columns,
                             {sample ? QList<QStringList>{marks, marks} : QList<QStringList>{},
                              first ? 1 : placeholder, placeholder, true, last});
    };

    RowBand band;
    band.device_ = &device;
    for (const bool first : {true, false})
        for (const bool last : {false, true}) {
            Laid sample(device, width, html(first, last, true));
            const Laid frame(device, width, html(first, last, false));
            const std::optional<Sample> s = sampleOf(sample.doc);
            // A sample page 1200 high with a pitch of 52 needs a frame of 1096. Any other
            // difference means that rows change the page by more than their own height, and adding
            // up heights would then misplace the page breaks.
            if (!s) return std::nullopt;
            // Rows add their height and nothing else: the frame is the sample less its two rows.
            if (std::abs(sample.height() - frame.height() - 2 * s->pitch) > kTolerance || s->pitch <= 0) return std::nullopt;
            if (band.cells_.isEmpty()) {
                band.pitch_ = s->pitch;
                if (!band.readCells(*s, columns, sample.doc)) return std::nullopt;
            } else if (std::abs(s->pitch - band.pitch_) > kTolerance) {
                return std::nullopt;
            }
            band.kinds_[first][last] = {frame.height(), s->top};
        }
    return band;
}

QString RowBand::text(const Cell& cell, const QStringList& cells) const
{
    QString out = cell.pattern;
    // A row with fewer cells than columns leaves the missing values empty.
    for (int i : cell.columns) out.replace(mark(i), i < cells.size() ? shown(cells[i]) : QString());
    return out;
}

// Lays `text` out in the cell's width and returns only the height beyond the first line, which the
// pitch already covers: 3 lines of 40 return 80. The text is set anew on every call, so one
// QTextLayout can serve row after row.
qreal RowBand::layOut(const Cell& cell, const QString& text, QTextLayout& layout) const
{
    layout.setText(text);
    layout.setTextOption(cell.option);
    layout.beginLayout();
    qreal y = cell.linePos.y();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(cell.lineWidth);
        line.setPosition(QPointF(cell.linePos.x(), y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return lines > 1 ? (lines - 1) * cell.lineHeight : 0;
}

// Answers true when in doubt. That costs rowHeight() one layout, while a wrong false would give a
// wrapped row the height of a single line. The cheap tests come first because this runs for each
// cell of each row read.
bool RowBand::mayWrap(const Cell& cell, const QString& text) const
{
    if (text.contains(QChar::LineSeparator)) return true;
    if (cell.option.wrapMode() == QTextOption::NoWrap) return false;
    // No character is wider than the font's widest: a text that short cannot wrap.
    if (text.size() * cell.widest <= cell.lineWidth) return false;
    // Else its characters' advances, with room for kerning, bound its width.
    const QFontMetricsF metrics(cell.font, device_);
    qreal width = 0;
    for (QChar c : text) {
        auto it = cell.advances->find(c.unicode());
        if (it == cell.advances->end()) it = cell.advances->insert(c.unicode(), metrics.horizontalAdvance(c));
        width += *it;
    }
    // Advances adding up to 470 with a widest digit of 12 give 505.5, so on a line of 500 the text
    // is laid out to be sure.
    return width * 1.05 + cell.widestDigit > cell.lineWidth;
}

// Decides from the column extents alone whether every row takes one line, which lets the pages be
// planned without reading rows. Each column counts at its longest and widest: fixed text of 30, 8
// digits of 12 and 10 characters of 50 make 626, too much for a line of 500. Breaks in a value
// rule it out even for cells that do not wrap.
bool RowBand::singleLine(const DetailExtent& extent) const
{
    for (const Cell& cell : cells_) {
        qreal widest = cell.fixedWidth;
        for (int i : cell.columns) {
            if (i >= extent.longest.size() || extent.breaks[i]) return false;
            widest += extent.longest[i] * (extent.digitsOnly[i] ? cell.widestDigit : cell.widest);
        }
        if (cell.option.wrapMode() != QTextOption::NoWrap && widest > cell.lineWidth) return false;
    }
    return true;
}

// The cell with the most lines sets the height: a pitch of 52 and an extra of 80 give 132.
qreal RowBand::rowHeight(const QStringList& cells) const
{
    qreal extra = 0;
    for (const Cell& cell : cells_) {
        const QString t = text(cell, cells);
        if (!mayWrap(cell, t)) continue;
        QTextLayout layout(QString(), cell.font, device_);
        extra = std::max(extra, layOut(cell, t, layout));
    }
    return pitch_ + extra;
}

// Expects the painter in layout units at the paint area's corner. `first` and `last` must be those
// `frame` was rendered with, as they choose where the rows start.
void RowBand::paint(QPainter& painter, const QTextDocument& frame, const QList<QStringList>& rows, bool first,
                    bool last) const
{
    const Kind& kind = kinds_[first][last];
    const qreal width = frame.textWidth();
    painter.save();
    // drawContents() is not const, hence the cast. The rectangle clips the frame at the first row;
    // the rest is drawn after the rows.
    const_cast<QTextDocument&>(frame).drawContents(&painter, QRectF(0, 0, width, kind.top));
    painter.restore();

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    for (const Cell& cell : cells_) layouts.push_back(std::make_unique<QTextLayout>(QString(), cell.font, device_));
    qreal y = kind.top;
    bool odd = false;
    for (const QStringList& row : rows) {
        qreal extra = 0;
        // All cells are laid out before any is painted, because a shade must reach the bottom of
        // the tallest cell in the row.
        for (size_t i = 0; i < layouts.size(); ++i)
            extra = std::max(extra, layOut(cells_[int(i)], text(cells_[int(i)], row), *layouts[i]));
        for (size_t i = 0; i < layouts.size(); ++i) {
            const Cell& cell = cells_[int(i)];
            const QBrush& shade = odd ? cell.odd : cell.even;
            if (shade.style() != Qt::NoBrush)
                painter.fillRect(cell.area.translated(0, y).adjusted(0, 0, 0, extra), shade);
        }
        // Texts follow in a loop of their own, so that no shade covers a neighbour's text.
        for (size_t i = 0; i < layouts.size(); ++i) {
            const Cell& cell = cells_[int(i)];
            painter.setPen(cell.pen.style() == Qt::NoBrush ? QPen(Qt::black) : QPen(cell.pen, 0));
            layouts[i]->draw(&painter, cell.origin + QPointF(0, y));
        }
        y += pitch_ + extra;
        odd = !odd;
    }

    painter.save();
    // Moves the rest of the frame down by the height of the rows painted: 3 rows of 52 move it by
    // 156. Without rows it stays in place and joins the upper part.
    painter.translate(0, y - kind.top);
    const_cast<QTextDocument&>(frame).drawContents(&painter, QRectF(0, kind.top, width, frame.size().height() - kind.top));
    painter.restore();
}

} // namespace kivar
