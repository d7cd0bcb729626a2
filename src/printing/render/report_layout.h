#pragma once
// The pages of a report, laid out once and painted on demand. The layout is
// made at a fixed resolution, whatever the device, so that the preview, the
// printer and the PDF show the very same pages: the same rows on each page
// and the same "de N".
//
// A detail report whose rows are plain table rows (each cell one paragraph
// in one font) is laid out as bands: the page's frame (everything but the
// rows) is a small document, and the rows are drawn straight into the room
// the frame leaves for them. When every row is known to take one line, the
// pages follow from the row count alone, without reading a row. Any other
// report is laid out as one document per page.

#include "printing/print_job.h"

#include <QList>
#include <QSizeF>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace kivar {

class DataSession;

// Told as the work goes (`done` of `total`); answers false to stop it.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;

// Thrown when a WorkProgress stopped the work: nothing is printed or kept.
struct PrintCancelled {};

class ReportLayout {
public:
    // Dots per inch of the layout's units.
    static constexpr int kResolution = 300;

    // Lays out `job` (`db` holds its rows; null for a report of formulas only),
    // telling `progress` the rows read when it has to read them. Throws
    // PrintError: 20525 when the template cannot be rendered, 20533 when the
    // rows cannot be read; PrintCancelled.
    ReportLayout(const PrintJob& job, DataSession* db, const WorkProgress& progress = {});
    ~ReportLayout();

    int pageCount() const;
    // The paint area of a page (the paper inside the margins), in layout units.
    QSizeF pageSize() const;

    // Paints page `index` (from 0) with `painter` in layout units, its origin
    // at the paint area's top-left corner. Throws PrintError 20533.
    void paintPage(QPainter& painter, int index);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kivar
