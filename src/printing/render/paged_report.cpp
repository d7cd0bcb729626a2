#include "printing/render/paged_report.h"

#include "printing/detail_rows.h"
#include "printing/print_errors.h"
#include "store/checked_file.h"
#include "store/data_session.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cerrno>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

namespace kivar {

namespace {

// The rows of the job, from the first, with room to look ahead.
class RowQueue {
public:
    RowQueue(const PrintJob& job, DataSession* db)
    {
        if (job.detail && db) rows_ = std::make_unique<DetailRows>(*db, *job.detail, job.selection);
    }
    bool hasDetail() const { return bool(rows_); }
    // Reads ahead until `n` rows wait or the rows end; the rows waiting.
    qsizetype fill(qsizetype n)
    {
        QStringList cells;
        while (!ended_ && qsizetype(waiting_.size()) < n) {
            if (rows_ && rows_->next(cells)) waiting_.push_back(cells);
            else ended_ = true;
        }
        return qsizetype(waiting_.size());
    }
    bool ended() const { return ended_; }
    QList<QStringList> take(qsizetype n)
    {
        QList<QStringList> out;
        for (qsizetype i = 0; i < n && !waiting_.empty(); ++i) {
            out << waiting_.front();
            waiting_.pop_front();
        }
        return out;
    }
    QList<QStringList> peek(qsizetype n) const
    {
        QList<QStringList> out;
        for (qsizetype i = 0; i < n && i < qsizetype(waiting_.size()); ++i) out << waiting_[size_t(i)];
        return out;
    }

private:
    std::unique_ptr<DetailRows> rows_;
    std::deque<QStringList> waiting_;
    bool ended_ = false;
};

// One page's document, laid out for the device's paint area.
class PageLayouter {
public:
    PageLayouter(const PrintJob& job, QPagedPaintDevice& device) : job_(job)
    {
        const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
        width_ = area.width();
        height_ = area.height();
        doc_.documentLayout()->setPaintDevice(&device);
        doc_.setDocumentMargin(0);
        doc_.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        doc_.setTextWidth(width_);
        if (job.detail) columns_ = job.detail->names();
    }
    // Lays out `page`; the number of device pages it needs.
    int layOut(const ReportPage& page)
    {
        doc_.setHtml(job_.layout->render(job_.formulas, job_.titulo, columns_, page));
        const qreal h = doc_.size().height();
        return std::max(1, int(std::ceil(h / height_ - 1e-6)));
    }
    // Paints the document last laid out, from the device's current page on.
    void paint(QPainter& painter, QPagedPaintDevice& device, int devicePages, bool& firstPage)
    {
        for (int i = 0; i < devicePages; ++i) {
            if (!firstPage) device.newPage();
            firstPage = false;
            painter.save();
            painter.translate(0, -i * height_);
            doc_.drawContents(&painter, QRectF(0, i * height_, width_, height_));
            painter.restore();
        }
    }

private:
    const PrintJob& job_;
    QTextDocument doc_;
    QStringList columns_;
    qreal width_ = 0;
    qreal height_ = 1;
};

} // namespace

PagedReport::PagedReport(const PrintJob& job, DataSession* db) : job_(job), db_(db) {}

int PagedReport::paint(QPagedPaintDevice& device, int beginFailure)
{
    try {
        PageLayouter layouter(job_, device);

        // Plan: as many rows on each page as fit, the totals only under the last row.
        plan_.clear();
        {
            RowQueue queue(job_, db_);
            const bool hayFilas = queue.fill(1) > 0;
            const auto fits = [&](qsizetype k, bool last) {
                return layouter.layOut({queue.peek(k), int(plan_.size()) + 1, 0, hayFilas, last}) == 1;
            };
            qsizetype guess = 40;
            // Once two pages in a row hold the same number of rows, the pages
            // between them and the last are not laid out again: their rows are
            // of the same kind. The last page is always measured with its totals.
            qsizetype steady = 0;
            do {
                const qsizetype waiting = queue.fill(std::max<qsizetype>(guess, 1) + 1);
                const bool nearEnd = queue.ended() && waiting <= guess + 1;
                if (steady > 0 && !nearEnd) {
                    plan_ << int(steady);
                    queue.take(steady);
                    continue;
                }
                qsizetype k = std::min(std::max<qsizetype>(guess, 1), waiting);
                const auto lastFor = [&](qsizetype n) { return queue.ended() && n == queue.fill(n + 1); };
                if (k == 0) {
                    plan_ << 0;
                    break;
                }
                bool shrunk = false;
                while (k > 1 && !fits(k, lastFor(k))) {
                    --k;
                    shrunk = true;
                }
                if (k == 1 && lastFor(1) && !fits(1, true)) {
                    // The last row fits only without the totals: they go on a page of their own.
                    plan_ << 1;
                    queue.take(1);
                    plan_ << 0;
                    break;
                }
                while (!shrunk && queue.fill(k + 1) > k && fits(k + 1, lastFor(k + 1))) ++k;
                if (plan_.size() >= 2 && k == guess && !lastFor(k)) steady = k;
                plan_ << int(k);
                guess = k;
                queue.take(k);
            } while (queue.fill(1) > 0);
        }

        // Paint, with the page count now known.
        RowQueue queue(job_, db_);
        const bool hayFilas = queue.fill(1) > 0;
        QPainter painter;
        if (!painter.begin(&device))
            throw PrintError(beginFailure, QStringLiteral("No se pudo empezar a imprimir."));
        bool firstPage = true;
        int painted = 0;
        for (int i = 0; i < plan_.size(); ++i) {
            queue.fill(plan_[i]);
            const bool last = i == plan_.size() - 1;
            const int pages = layouter.layOut({queue.take(plan_[i]), i + 1, int(plan_.size()), hayFilas, last});
            layouter.paint(painter, device, pages, firstPage);
            painted += pages;
        }
        painter.end();
        return painted;
    } catch (const DbError& e) {
        throw PrintError(PrintErrorNumber::DatabaseFailed, e.description());
    }
}

void setReportPageLayout(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                     QPageLayout::Millimeter));
}

void writeReportPdf(const PrintJob& job, DataSession* db, const QString& path)
{
    checkOutputFile(path);
    CheckedFile part(path);
    try {
        part.create();
        {
            QPdfWriter writer(&part);
            writer.setResolution(300);
            writer.setTitle(job.titulo.isEmpty() ? job.name : job.titulo);
            writer.setCreator(QStringLiteral("kivar"));
            setReportPageLayout(writer);
            PagedReport(job, db).paint(writer);
        }
        part.commit();
    } catch (const WriteFailure& e) {
        if (e.alreadyExists())
            throw PrintError(PrintErrorNumber::FileExists, QStringLiteral("Archivo: %1").arg(QDir::toNativeSeparators(path)));
        const int err = e.systemError();
        const bool full = err == ENOSPC || err == EFBIG || err == EDQUOT;
        throw PrintError(full ? PrintErrorNumber::DiskFull : PrintErrorNumber::FileWriteFailed, e.description());
    }
}

} // namespace kivar
