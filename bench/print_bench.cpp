// Print benchmark: the retention detail of one declaration of N rows
// (default 10,000) written as a PDF, with the time of each part, the
// processor time per page and the peak memory. Run by hand:
//   build/kivar_bench_print [rows] [--no-pdf | --floor]
// --floor writes the same lines, as many to a page, with nothing but
// QPdfWriter and QPainter::drawText: the least any PDF of them costs. Run it
// as its own process so that its peak memory is its own.

#include "detail/detail_print.h"
#include "printing/detail_rows.h"
#include "printing/print_job.h"
#include "printing/render/paged_report.h"
#include "printing/render/report_layout.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/transaction.h"

#include "bench_declaration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <ctime>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace kivar;

namespace {
double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }
// Processor time of the whole process, so waiting is not counted; only the difference between two
// calls is used.
double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The floor: every page's lines drawn as plain text at the columns' places.
int writeFloor(DataSession& db, const PrintJob& job, int rowsPerPage, const QString& out)
{
    QPdfWriter writer(out);
    // Resolution and page layout are fixed before the painter starts, because the line height and
    // column places below are measured in the units they set.
    writer.setResolution(ReportLayout::kResolution);
    setReportPageLayout(writer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    const qreal line = painter.fontMetrics().height() * 1.4;
    const qreal width = writer.width();
    DetailRows rows(db, *job.detail, job.selection);
    QStringList cells;
    int pages = 0;
    // One row is always read ahead, so a page is started only when there is a row for it: 92 rows
    // at 46 a page make two pages, not a blank third.
    bool more = rows.next(cells);
    while (more) {
        // The painter starts on a first page already open, so newPage is needed from the second
        // on. The increment also makes pages the number printed in the heading.
        if (pages++ > 0) writer.newPage();
        qreal y = line;
        painter.drawText(QPointF(0, y), QStringLiteral("Detalle de retenciones efectuadas"));
        painter.drawText(QPointF(width * 0.7, y), QStringLiteral("Página %1").arg(pages));
        y += 2 * line;
        // The next row is fetched after drawing the current one. When the page fills up, that row
        // stays in cells and becomes the first line of the next page.
        for (int i = 0; i < rowsPerPage && more; ++i, more = rows.next(cells)) {
            // Columns are equally wide: with five cells, cell 2 starts at 40% of the width.
            for (int c = 0; c < cells.size(); ++c) painter.drawText(QPointF(width * c / cells.size(), y), cells[c]);
            y += line;
        }
    }
    // Finishes the document before main asks for the file's size.
    painter.end();
    return pages;
}
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // In kilobytes on Linux. It is a high-water mark that never falls, so each peak printed by
    // main includes the stages before it.
    return u.ru_maxrss;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Also true with --floor, which is why main tests floor first.
    const bool pdf = !(argc > 2 && QByteArray(argv[2]) == "--no-pdf");
    const bool floor = argc > 2 && QByteArray(argv[2]) == "--floor";
    const int rowsPerPage = 46;  // as many as the detail's pages hold
    QTemporaryDir dir;
    // QFile::copy does not create folders, so both must exist before the templates are copied. The
    // print job is later prepared from this temporary folder.
    QDir(dir.path()).mkpath("reports/partials");
    const QDir source(QStringLiteral(KIVAR_SOURCE_DIR "/reports"));
    for (const QString& name : source.entryList({"*.html"}, QDir::Files))
        QFile::copy(source.filePath(name), dir.filePath(QStringLiteral("reports/") + name));
    for (const QString& name : QDir(source.filePath("partials")).entryList({"*.html"}, QDir::Files))
        QFile::copy(source.filePath("partials/" + name), dir.filePath(QStringLiteral("reports/partials/") + name));
    const QString path = dir.filePath("kivar.db");
    DataSession::Create(path, "bench", DatabaseKind::App);
    DataSession db;
    if (db.Open(path, "bench", true, false) != 0) return 1;

    const DeclarationKey key{"30500010912", 2001, 5, 0, 0, 1, true};
    bench::addDeclarationRow(db, key);
    {
        Transaction tx(db);
        Record r;
        // The key fields are written once; the loop overwrites only the six others in the same
        // record.
        key.writeTo(r);
        for (int i = 1; i <= rows; ++i) {
            r.setValue("nroRet", i);
            // Always 11 digits: the remainder has at most 8 and is padded to 9, so row 1 gives
            // 20000000001.
            r.setValue("cuitAgRet", QStringLiteral("20%1").arg(i % 100000000, 9, 10, QLatin1Char('0')));
            r.setValue("fechaRet", QDate(2001, 5, 1 + i % 31));
            r.setValue("sucursal", i % 10000);
            r.setValue("emision", i);
            // Widened to 64 bits before the product, which would pass the 32-bit limit from row
            // 271,182 on.
            r.setValue("importe", QVariant::fromValue(Money::fromRaw(1 + (int64_t(i) * 7919) % 1000000)));
            db.Insert("retenciones", r);
        }
        tx.commit();
    }
    // Gathers the statistics SQLite's planner uses, so it has to follow the load.
    db.Execute("ANALYZE");
    std::printf("rows: %d, peak after load: %ld MB\n", rows, peakKb() / 1024);

    DetailTotals totals;
    totals.total = QStringLiteral("(bench)");
    const PrintRequest request = retentionDetailRequest(key, QStringLiteral("Agente SA"), totals);
    const PrintJob job = preparePrintJob(request, dir.path());

    QElapsedTimer t;
    t.start();
    // Reads the rows without drawing, which gives the database's share of the later times.
    DetailRows stream(db, *job.detail, job.selection);
    QStringList cells;
    int n = 0;
    while (stream.next(cells)) ++n;
    std::printf("stream %d rows: %.2f s, peak %ld MB\n", n, seconds(t), peakKb() / 1024);

    t.restart();
    QList<QStringList> page;
    DetailRows first(db, *job.detail, job.selection);
    // The rows are read once and the same page rendered 100 times, so the figure is nearly all
    // template work.
    for (int i = 0; i < 40 && first.next(cells); ++i) page << cells;
    for (int i = 0; i < 100; ++i) job.layout->render(job.formulas, {}, job.detail->names(), {page, 1, 1, true, false});
    std::printf("template, 100 pages of 40 rows: %.3f s\n", seconds(t));

    const QString out = dir.filePath("detalle.pdf");
    if (floor) {
        t.restart();
        // Read before the work and subtracted after it, to leave out the processor time spent on
        // loading.
        const double cpu = processorSeconds();
        const int pages = writeFloor(db, job, rowsPerPage, out);
        const double used = processorSeconds() - cpu;
        std::printf("floor PDF: %d pages, %.2f s, %.2f ms of processor a page, %lld bytes, peak %ld MB\n", pages,
                    seconds(t), 1000 * used / pages, QFileInfo(out).size(), peakKb() / 1024);
    } else if (pdf) {
        t.restart();
        const double cpu = processorSeconds();
        // Neither the timer nor the processor count restarts after this, so the PDF figures below
        // include the layout and the preview page.
        ReportLayout layout(job, &db);
        {
            // What the preview does before its first page is on screen.
            QImage image(1200, 1700, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintReportPage(layout, painter, 0, 1200 / 8.27, 1200 / 8.27);
        }
        std::printf("layout and first page: %d pages, %.3f s\n", layout.pageCount(), seconds(t));
        writeReportPdf(layout, printJobTitle(job), out);
        const double used = processorSeconds() - cpu;
        std::printf("PDF: %d pages, %.2f s, %.2f ms of processor a page, %lld bytes, peak %ld MB\n", layout.pageCount(),
                    seconds(t), 1000 * used / layout.pageCount(), QFileInfo(out).size(), peakKb() / 1024);
    }
    return 0;
}
