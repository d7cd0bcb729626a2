/*
 * Shows the pages as one tall column: page i, from 0, starts kGap + i * pageStep() pixels down,
 * and the vertical bar's value is how far the view lies into that column. paintEvent asks
 * pageImage for the pages in view, which answers from a cache or has paintReportPage draw them.
 * setReport and resizeEvent empty that cache, because its images belong to one report at one
 * width.
 */
#include "printing/ui/report_preview.h"

#include "printing/print_errors.h"
#include "printing/render/paged_report.h"
#include "printing/render/report_layout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace kivar {

namespace {
constexpr int kGap = 12;    // pixels around and between pages
constexpr int kKept = 12;   // pages kept painted
} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(p);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ReportPreview::setReport(ReportLayout* layout)
{
    layout_ = layout;
    images_.clear();
    recent_.clear();
    painted_ = 0;
    // Cleared here and not on a resize, so a report that cannot be painted is told once, however
    // often its pages are painted again.
    failedOnce_ = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

int ReportPreview::pageCount() const { return layout_ ? layout_->pageCount() : 0; }

QSize ReportPreview::pageImageSize() const
{
    const QPageLayout page = reportPageLayout();
    const QSizeF paper = page.fullRectPoints().size();
    // The floor of 50 keeps the page step above zero in a tiny window, as currentPage and
    // paintEvent divide by it. A viewport 840 wide gives 816 pixels; paper of 612 x 792 points is
    // then 1056 high, with a step of 1068.
    const int width = std::max(50, viewport()->width() - 2 * kGap);
    return {width, int(width * paper.height() / paper.width())};
}

int ReportPreview::pageStep() const { return pageImageSize().height() + kGap; }

int ReportPreview::currentPage() const
{
    if (pageCount() == 0) return 0;
    return std::min(pageCount(), verticalScrollBar()->value() / pageStep() + 1);
}

void ReportPreview::setCurrentPage(int page)
{
    if (pageCount() == 0) return;
    // The bar limits the value to its range, so a last page may not reach the top: with three
    // pages, a step of 1068 and a viewport 1100 high, page 3 asks for 2136, gets 2116, and
    // currentPage answers 2.
    verticalScrollBar()->setValue((std::clamp(page, 1, pageCount()) - 1) * pageStep());
}

void ReportPreview::updateScrollBars()
{
    const int total = pageCount() * pageStep() + kGap;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, pageStep() / 20));
}

const QImage& ReportPreview::pageImage(int index)
{
    auto it = images_.find(index);
    if (it != images_.end()) return *it;
    const QSize size = pageImageSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image goes into the cache.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QPageLayout page = reportPageLayout();
        // Dots per inch of the image: the paper's width in inches across its pixels.
        const qreal dpi = size.width() / (page.fullRectPoints().width() / 72.0);
        const QRectF area = page.paintRectPoints();
        // Moves the origin to the corner of the printable area; at 96 dpi a margin of 36 points is
        // 48 pixels.
        painter.translate(area.left() * dpi / 72.0, area.top() * dpi / 72.0);
        try {
            paintReportPage(*layout_, painter, index, dpi, dpi);
        } catch (const PrintError& e) {
            if (!failedOnce_) {
                failedOnce_ = true;
                const int number = e.number();
                // Deferred to the event loop because pageImage runs inside paintEvent, where a
                // slot that opens a message box would be unwelcome. The image is cached as far as
                // it got, so the page is not tried again at each repaint.
                QTimer::singleShot(0, this, [this, number] { emit failed(number); });
            }
        }
    }
    ++painted_;
    // Only a page missing from the cache gets here, so an index is listed once. The order is that
    // of painting, not of use: the thirteenth page painted drops the first.
    recent_ << index;
    while (recent_.size() > kKept) images_.remove(recent_.takeFirst());
    return *images_.insert(index, image);
}

void ReportPreview::paintEvent(QPaintEvent*)
{
    if (!layout_) return;
    QPainter painter(viewport());
    const int step = pageStep();
    const int top = verticalScrollBar()->value();
    // Skips the pages above the view: with a step of 1068 and the bar at 2200, (2200 - 12) / 1068
    // starts at index 2.
    const int first = std::max(0, (top - kGap) / step);
    for (int i = first; i < pageCount(); ++i) {
        const int y = kGap + i * step - top;
        if (y > viewport()->height()) break;
        const QImage& image = pageImage(i);
        painter.fillRect(QRect(kGap + 3, y + 3, image.width(), image.height()), QColor(0x50, 0x50, 0x50));
        painter.drawImage(kGap, y, image);
    }
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    // Pages at another width are painted again as they come into view.
    images_.clear();
    recent_.clear();
    updateScrollBars();
    setCurrentPage(page);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void ReportPreview::scrollContentsBy(int, int) { viewport()->update(); }

} // namespace kivar
