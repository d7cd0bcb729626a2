#pragma once
// Lays a report out page by page and paints it on a printer or a PDF writer.
// Each page is its template rendered with the rows that fit; the rows are
// read twice in key order (once to plan the pages, once to paint them), so
// the page count is known on every page and memory holds one page at a time.

#include "printing/print_job.h"

#include <QList>

class QPagedPaintDevice;

namespace kivar {

class DataSession;

class PagedReport {
public:
    // `db` holds the detail rows; it may be null for a report of formulas only.
    PagedReport(const PrintJob& job, DataSession* db);

    // Paints every page on `device`, which must be on its first, empty page.
    // Returns the number of pages painted. Throws PrintError: `beginFailure`
    // when the device cannot be painted on, 20533 when the rows cannot be read.
    int paint(QPagedPaintDevice& device, int beginFailure = 20530);

    // Rows per planned page, as the last paint laid them out.
    const QList<int>& plan() const { return plan_; }

private:
    const PrintJob& job_;
    DataSession* db_;
    QList<int> plan_;
};

// Writes the job as the PDF file `path` (owner-only), which appears only
// when complete (CheckedFile). Refuses an existing `path` (20514); 20529
// when the disk is full, 20530 on any other write failure.
void writeReportPdf(const PrintJob& job, DataSession* db, const QString& path);

// Pages of `device` in A4 with the margins every report uses.
void setReportPageLayout(QPagedPaintDevice& device);

} // namespace kivar
