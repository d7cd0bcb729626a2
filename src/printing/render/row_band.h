#pragma once
// The detail rows of a page drawn straight onto it, as the template lays out
// one row: each cell's text at the place, in the font, alignment and shading
// the template gives it. The page around the rows (its frame) stays a
// document laid out from the template with no rows; the rows go into the
// room between the table's heading and what follows it.
//
// measure() learns the row from the template itself, by laying out a page
// with two sample rows; it gives nothing for a layout whose rows are more
// than one paragraph in one font per cell, which is then laid out whole.

#include "printing/formula.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTextOption>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QTextDocument;
class QTextLayout;
class QTextTableCell;

namespace kivar {

class ReportTemplate;
struct DetailExtent;

// Sets `doc` up as every report page is laid out: against `device`, at
// `width`, with no margin, in the reports' default font.
void prepareReportDocument(QTextDocument& doc, QPaintDevice& device, qreal width);

class RowBand {
public:
    // The band of `layout`'s rows, laid out against `device` at `width`.
    static std::optional<RowBand> measure(const ReportTemplate& layout, const QList<Formula>& formulas,
                                          const QString& titulo, const QStringList& columns, QPaintDevice& device,
                                          qreal width);

    // Height of the frame (the page without rows) of a first and/or last page.
    qreal frameHeight(bool first, bool last) const { return kinds_[first][last].frame; }
    // The height of a row whose every cell takes one line.
    qreal pitch() const { return pitch_; }
    // Whether every row within `extent` takes one line.
    bool singleLine(const DetailExtent& extent) const;
    qreal rowHeight(const QStringList& cells) const;

    // Paints the page whose frame is `frame` (laid out as the band was) with `rows`.
    void paint(QPainter& painter, const QTextDocument& frame, const QList<QStringList>& rows, bool first,
               bool last) const;

private:
    struct Cell {
        QString pattern;     // the cell's text, the columns' marks in place of their values
        QList<int> columns;  // the columns whose marks it holds
        QFont font;
        QBrush pen;
        QTextOption option;
        QPointF origin;      // where its text is drawn, from the row's top-left corner
        QPointF linePos;
        qreal lineWidth = 0;
        qreal lineHeight = 0;
        qreal fixedWidth = 0;  // the pattern's width without its marks
        qreal widest = 0;      // the widest character of the font
        qreal widestDigit = 0; // the widest of 0-9 . , - /
        std::shared_ptr<QHash<char16_t, qreal>> advances;  // of the characters met so far
        QRectF area;           // its shading, from the row's top-left corner
        QBrush even, odd;
    };
    struct Kind {
        qreal frame = 0;  // the frame's height
        qreal top = 0;    // where the rows start
    };

    struct Sample;
    // The sample rows of a page laid out with two of them.
    static std::optional<Sample> sampleOf(const QTextDocument& doc);
    // The band's cells read from the sample rows, each checked to draw as
    // the document lays it out; false when a cell cannot be drawn here.
    bool readCells(const Sample& s, const QStringList& columns, const QTextDocument& doc);
    std::optional<Cell> cellOf(const Sample& s, const QTextTableCell& cellA, const QTextTableCell& cellB,
                               const QStringList& columns, const QTextDocument& doc) const;
    QString text(const Cell& cell, const QStringList& cells) const;
    // Lays `text` out as `cell` shows it; the extra height of its lines after the first.
    qreal layOut(const Cell& cell, const QString& text, QTextLayout& layout) const;
    bool mayWrap(const Cell& cell, const QString& text) const;

    QList<Cell> cells_;
    Kind kinds_[2][2];
    qreal pitch_ = 0;
    QPaintDevice* device_ = nullptr;
};

} // namespace kivar
