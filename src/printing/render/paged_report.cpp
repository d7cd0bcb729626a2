/*
 * Drives a ReportLayout over a paint device, one page at a time. The PDF route ends in the same
 * page loop a printer would use: it checks the path, points a QPdfWriter at a CheckedFile, paints,
 * and commits last. Write failures are turned into PrintError here, while PrintCancelled passes
 * through uncaught, so commit() is not reached.
 */
#include "printing/render/paged_report.h"

#include "printing/print_errors.h"
#include "printing/render/report_layout.h"
#include "store/checked_file.h"
#include "store/data_session.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace kivar {

void paintReportPage(ReportLayout& layout, QPainter& painter, int index, qreal dpiX, qreal dpiY)
{
    painter.save();
    // Brings layout units to device dots: at 600 dpi the factor is 600 / 300 = 2.
    painter.scale(dpiX / ReportLayout::kResolution, dpiY / ReportLayout::kResolution);
    layout.paintPage(painter, index);
    painter.restore();
}

int paintReport(ReportLayout& layout, QPagedPaintDevice& device, int beginFailure, const PageProgress& progress,
                PaintRange range, const std::function<void()>& abandon)
{
    // With 5 pages, a range from 2 to 0 gives first 2 and last 5, and progress hears a total of 4.
    // A `from` beyond the last page paints nothing and returns 0.
    const int last = range.to <= 0 ? layout.pageCount() : std::min(range.to, layout.pageCount());
    const int first = std::max(1, range.from);
    QPainter painter;
    if (!painter.begin(&device)) throw PrintError(beginFailure, QStringLiteral("No se pudo empezar a imprimir."));
    int painted = 0;
    for (int page = first; page <= last; ++page) {
        if (page > first) device.newPage();
        paintReportPage(layout, painter, page - 1, device.logicalDpiX(), device.logicalDpiY());
        ++painted;
        if (progress && !progress(painted, last - first + 1)) {
            // Must come before end(), which would finish the job normally.
            if (abandon) abandon();
            painter.end();
            throw PrintCancelled{};
        }
    }
    painter.end();
    return painted;
}

QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
}

void setReportPageLayout(QPagedPaintDevice& device) { device.setPageLayout(reportPageLayout()); }

void writeReportPdf(ReportLayout& layout, const QString& title, const QString& path, const PageProgress& progress)
{
    checkOutputFile(path);
    CheckedFile part(path);
    try {
        part.create();
        {
            // The inner block destroys the writer, which writes into `part`, before commit() runs.
            QPdfWriter writer(&part);
            writer.setResolution(ReportLayout::kResolution);
            writer.setTitle(title);
            writer.setCreator(QStringLiteral("kivar"));
            setReportPageLayout(writer);
            paintReport(layout, writer, PrintErrorNumber::FileWriteFailed, progress);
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

void writeReportPdf(const PrintJob& job, DataSession* db, const QString& path, const PageProgress& progress)
{
    // Checked before the layout is built, as that may read many rows.
    checkOutputFile(path);
    ReportLayout layout(job, db);
    writeReportPdf(layout, printJobTitle(job), path, progress);
}

} // namespace kivar
