#include "printing/render/report_layout.h"

#include "printing/detail_rows.h"
#include "printing/print_errors.h"
#include "printing/render/paged_report.h"
#include "printing/render/row_band.h"
#include "store/data_session.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <optional>

namespace kivar {

namespace {

// A page as the template sees it: its rows, and the device pages it takes
// (more than one only for a report of formulas longer than a page).
struct LogicalPage {
    qint64 offset = 0;
    int rows = 0;
    int devicePages = 1;
};

constexpr qreal kSlack = 0.01;  // rounding left over when heights are added

} // namespace

struct ReportLayout::Impl {
    const PrintJob& job;
    DataSession* db;
    WorkProgress progress;
    qint64 totalRows = 0;
    // The device every page is measured against: a PDF writer that is never painted on.
    QBuffer nowhere;
    std::unique_ptr<QPdfWriter> reference;
    qreal width = 0;
    qreal height = 1;
    QStringList columns;
    bool hayFilas = false;
    std::optional<RowBand> band;
    QList<LogicalPage> logical;
    QList<QPair<int, int>> devicePages;  // per device page: its logical page and its slice

    // The rows last read, to go on from there when the next page follows.
    std::unique_ptr<DetailRows> reader;
    qint64 readerAt = -1;
    // The document of the logical page last laid out.
    QTextDocument doc;
    int docPage = -1;
    // The frame of the pages between the first and the last, which differ in
    // their number alone: laid out once, its number changed in place.
    QTextDocument middle;
    QList<int> numberAt;  // where the page number stands in its text
    int numberLength = 0;
    enum { Untried, Ready, Unfit } middleState = Untried;

    Impl(const PrintJob& j, DataSession* d, const WorkProgress& p) : job(j), db(d), progress(p)
    {
        nowhere.open(QIODevice::WriteOnly);
        reference = std::make_unique<QPdfWriter>(&nowhere);
        reference->setResolution(kResolution);
        setReportPageLayout(*reference);
        const QRect area = reference->pageLayout().paintRectPixels(kResolution);
        width = area.width();
        height = area.height();
        prepare(doc);
        if (job.detail) columns = job.detail->names();
    }

    void prepare(QTextDocument& d) const { prepareReportDocument(d, *reference, width); }

    bool hasDetail() const { return job.detail && db; }

    QString render(const ReportPage& page) const { return job.layout->render(job.formulas, job.titulo, columns, page); }

    QList<QStringList> rows(qint64 offset, int n)
    {
        QList<QStringList> out;
        if (!hasDetail() || n <= 0) return out;
        if (!reader || readerAt != offset) {
            reader = std::make_unique<DetailRows>(*db, *job.detail, job.selection, offset);
            readerAt = offset;
        }
        QStringList cells;
        while (out.size() < n && reader->next(cells)) out << cells;
        readerAt += out.size();
        return out;
    }

    ReportPage pageOf(int i, QList<QStringList> pageRows) const
    {
        return {std::move(pageRows), i + 1, int(logical.size()), hayFilas, i == logical.size() - 1};
    }

    int devicePagesOf(const QTextDocument& d) const
    {
        return std::max(1, int(std::ceil(d.size().height() / height - 1e-6)));
    }

    // Tells how many rows were read, now and then; throws PrintCancelled when told to stop.
    void readSoFar(qint64 read)
    {
        if (progress && read % 1000 == 0 && !progress(read, totalRows)) throw PrintCancelled{};
    }

    void plan()
    {
        hayFilas = hasDetail() && !rows(0, 1).isEmpty();
        if (hayFilas) band = RowBand::measure(*this->job.layout, job.formulas, job.titulo, columns, *reference, width);
        if (band) planBands();
        else planDocuments();
        for (int i = 0; i < logical.size(); ++i)
            for (int s = 0; s < logical[i].devicePages; ++s) devicePages << qMakePair(i, s);
    }

    // The greedy fill of pages with rows of known heights: as many rows as
    // fit on each page, the totals only under the last row; when the last
    // row fits only without them, the totals go on a page of their own.
    void planBands()
    {
        const auto room = [&](bool first, bool last) { return height - band->frameHeight(first, last) + kSlack; };
        const DetailExtent extent = DetailRows::extent(*db, *job.detail, job.selection);
        const bool uniform = band->singleLine(extent);
        qint64 total = totalRows = extent.rows;
        std::unique_ptr<DetailRows> stream;
        if (!uniform) stream = std::make_unique<DetailRows>(*db, *job.detail, job.selection);
        QStringList cells;
        qint64 read = 0;
        const auto nextHeight = [&]() -> std::optional<qreal> {
            if (uniform) return read < total ? std::optional<qreal>(band->pitch()) : std::nullopt;
            if (!stream->next(cells)) return std::nullopt;
            readSoFar(read);
            return band->rowHeight(cells);
        };

        qint64 offset = 0;
        QList<qreal> heights;  // the rows of the page being filled
        qreal used = 0;
        for (std::optional<qreal> h = nextHeight(); h; h = nextHeight(), ++read) {
            const bool first = logical.isEmpty();
            if (!heights.isEmpty() && used + *h > room(first, false)) {
                logical << LogicalPage{offset, int(heights.size()), 1};
                offset += heights.size();
                heights.clear();
                used = 0;
            }
            heights << *h;
            used += *h;
        }
        total = read;
        const bool first = logical.isEmpty();
        if (used <= room(first, true)) {
            logical << LogicalPage{offset, int(heights.size()), 1};
        } else if (heights.size() > 1 && heights.last() <= room(false, true)) {
            logical << LogicalPage{offset, int(heights.size()) - 1, 1};
            logical << LogicalPage{offset + heights.size() - 1, 1, 1};
        } else {
            logical << LogicalPage{offset, int(heights.size()), 1};
            logical << LogicalPage{total, 0, 1};
        }
    }

    // One document per page, its rows found by laying it out: the way for
    // layouts whose rows are more than plain table rows, and for reports of
    // formulas only.
    void planDocuments()
    {
        const auto layOut = [&](const ReportPage& page) {
            doc.setHtml(render(page));
            docPage = -1;
            return devicePagesOf(doc);
        };
        if (!hayFilas) {
            logical << LogicalPage{0, 0, layOut({{}, 1, 0, false, true})};
            return;
        }
        totalRows = DetailRows::extent(*db, *job.detail, job.selection).rows;
        qint64 offset = 0;
        QList<QStringList> waiting = rows(0, 41);
        bool ended = waiting.size() < 41;
        const auto fill = [&](int n) {
            if (!ended && waiting.size() < n) {
                const QList<QStringList> more = rows(offset + waiting.size(), n - int(waiting.size()));
                ended = waiting.size() + more.size() < n;
                waiting << more;
            }
            return int(waiting.size());
        };
        const auto fits = [&](int k, bool last) {
            return layOut({waiting.mid(0, k), int(logical.size()) + 1, 0, true, last}) == 1;
        };
        const auto lastFor = [&](int n) { return fill(n + 1) == n; };
        int guess = 40;
        while (fill(1) > 0) {
            int k = std::min(guess, fill(guess + 1));
            bool shrunk = false;
            while (k > 1 && !fits(k, lastFor(k))) {
                --k;
                shrunk = true;
            }
            if (k == 1 && lastFor(1) && !fits(1, true)) {
                logical << LogicalPage{offset, 1, 1};
                logical << LogicalPage{offset + 1, 0, 1};
                return;
            }
            while (!shrunk && fill(k + 1) > k && fits(k + 1, lastFor(k + 1))) ++k;
            logical << LogicalPage{offset, k, 1};
            offset += k;
            waiting.remove(0, k);
            guess = k;
            if (progress && !progress(offset, totalRows)) throw PrintCancelled{};
        }
    }

    void paintDocumentPage(QPainter& painter, int page, int slice)
    {
        if (docPage != page) {
            const LogicalPage& l = logical[page];
            doc.setHtml(render(pageOf(page, rows(l.offset, l.rows))));
            docPage = page;
        }
        painter.save();
        painter.translate(0, -slice * height);
        doc.drawContents(&painter, QRectF(0, slice * height, width, height));
        painter.restore();
    }

    // Whether the middle pages' frames are one text but for the page number, and that text laid out.
    bool prepareMiddle()
    {
        const int probe = 987654321;
        const auto html = [&](int number) {
            ReportPage p = pageOf(1, {});
            p.pagina = number;
            return render(p);
        };
        const QString base = html(probe);
        const QString probeText = QString::number(probe);
        for (const int n : {2, 10})
            if (html(n) != QString(base).replace(probeText, QString::number(n))) return false;
        prepare(middle);
        middle.setHtml(base);
        for (QTextCursor c = middle.find(probeText); !c.isNull(); c = middle.find(probeText, c))
            numberAt << c.selectionStart();
        numberLength = int(probeText.size());
        return true;
    }

    void numberMiddle(int number)
    {
        const QString text = QString::number(number);
        for (qsizetype i = numberAt.size() - 1; i >= 0; --i) {
            QTextCursor c(&middle);
            c.setPosition(numberAt[i]);
            c.setPosition(numberAt[i] + numberLength, QTextCursor::KeepAnchor);
            c.insertText(text);
        }
        for (qsizetype i = 0; i < numberAt.size(); ++i) numberAt[i] += int(i) * int(text.size() - numberLength);
        numberLength = int(text.size());
    }

    const QTextDocument& frameOf(int page)
    {
        if (page > 0 && page < logical.size() - 1 && middleState != Unfit) {
            if (middleState == Untried) middleState = prepareMiddle() ? Ready : Unfit;
            if (middleState == Ready) {
                numberMiddle(page + 1);
                return middle;
            }
        }
        doc.setHtml(render(pageOf(page, {})));
        docPage = -1;
        return doc;
    }

    void paintBandPage(QPainter& painter, int page)
    {
        const LogicalPage& l = logical[page];
        const QTextDocument& frame = frameOf(page);
        band->paint(painter, frame, rows(l.offset, l.rows), page == 0, page == logical.size() - 1);
    }
};

ReportLayout::ReportLayout(const PrintJob& job, DataSession* db, const WorkProgress& progress)
    : impl_(std::make_unique<Impl>(job, db, progress))
{
    try {
        impl_->plan();
    } catch (const DbError& e) {
        throw PrintError(PrintErrorNumber::DatabaseFailed, e.description());
    }
}

ReportLayout::~ReportLayout() = default;

int ReportLayout::pageCount() const { return int(impl_->devicePages.size()); }

QSizeF ReportLayout::pageSize() const { return {impl_->width, impl_->height}; }

void ReportLayout::paintPage(QPainter& painter, int index)
{
    if (index < 0 || index >= pageCount()) return;
    const auto [page, slice] = impl_->devicePages[index];
    try {
        if (impl_->band) impl_->paintBandPage(painter, page);
        else impl_->paintDocumentPage(painter, page, slice);
    } catch (const DbError& e) {
        throw PrintError(PrintErrorNumber::DatabaseFailed, e.description());
    }
}

} // namespace kivar
