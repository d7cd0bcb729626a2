#pragma once
// A report's pages painted on a printer or written as a PDF, every page from
// the one layout the preview shows (ReportLayout).

#include "printing/print_job.h"
#include "printing/render/report_layout.h"

#include <QPageLayout>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace kivar {

class DataSession;

// Told after each page painted (`done` of `total`); answers false to stop
// (PrintCancelled).
using PageProgress = WorkProgress;

// Paints `layout`'s pages `from` to `to` (from 1; 0 for the last) on
// `device`, which must be on its first, empty page; returns the pages
// painted. Throws PrintError: `beginFailure` when the device cannot be
// painted on, 20533 when the rows cannot be read; PrintCancelled, after
// `abandon` (a printer's abort(), so that no page of it is printed).
struct PaintRange {
    int from = 1;
    int to = 0;
};
int paintReport(ReportLayout& layout, QPagedPaintDevice& device, int beginFailure = 20530,
                const PageProgress& progress = {}, PaintRange range = {}, const std::function<void()>& abandon = {});

// Paints page `index` (from 0) of `layout` on `painter`, which paints on a
// device of `dpi` dots per inch, from the paint area's top-left corner.
void paintReportPage(ReportLayout& layout, QPainter& painter, int index, qreal dpiX, qreal dpiY);

// Writes `layout` (or `job`, laid out here) as the PDF file `path`
// (owner-only), which appears only when complete (CheckedFile). Refuses an
// existing `path` (20514); 20529 when the disk is full, 20530 on any other
// write failure; PrintCancelled leaves nothing behind.
void writeReportPdf(ReportLayout& layout, const QString& title, const QString& path, const PageProgress& progress = {});
void writeReportPdf(const PrintJob& job, DataSession* db, const QString& path, const PageProgress& progress = {});

// A4 with the margins every report uses.
QPageLayout reportPageLayout();
// Pages of `device` in reportPageLayout().
void setReportPageLayout(QPagedPaintDevice& device);

} // namespace kivar
