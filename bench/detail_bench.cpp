// Detail benchmark: what accepting one retention costs on a small
// declaration and on a large one (default 1,000,000 rows): the checks, the
// total limit, the next number and the store; then the fortnight totals and
// a walk over every row. Run by hand: build/kivar_bench_detail [rows].

#include "detail/detail_table.h"
#include "detail/retention_rules.h"
#include "store/data_session.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace kivar;

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Processor time of the process in milliseconds: on a busy machine the wall
// time says more about the neighbours than about this program.
double cpuMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

// getrusage gives the high-water mark, in kilobytes on Linux, and it never goes down; read at the
// end of main, it covers the load as well as the timed steps.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Loads rows numbered 1 to `rows` in one transaction. One Record is reused: the key columns are
// written once, the rest overwritten on each turn.
void fill(DataSession& db, const DeclarationKey& key, int rows)
{
    Transaction tx(db);
    Record r;
    key.writeTo(r);
    for (int i = 1; i <= rows; ++i) {
        r.setValue("nroRet", i);
        r.setValue("cuitAgRet", "20123456786");
        // The day stays within 1 to 28, valid in every month: i = 27 gives 28, i = 28 gives 1.
        r.setValue("fechaRet", QDate(key.año, key.periodo, 1 + i % 28));
        r.setValue("sucursal", 1 + i % 9000);
        r.setValue("emision", i);
        r.setValue("importe", QVariant::fromValue(Money::fromRaw(1)));
        db.Insert("retenciones", r);
    }
    tx.commit();
    // Run after the commit, so the planner's statistics count the rows just loaded.
    db.Execute("ANALYZE");
}

// Median milliseconds of accepting `n` new rows through agregoRetencion.
double medianAdd(DataSession& db, const ContextoDetalle& c, int n)
{
    QList<double> times;
    for (int i = 0; i < n; ++i) {
        // Branch 9999 lies outside the 1 to 9000 that fill uses, so no voucher repeats a loaded
        // one. The large declaration goes through here twice: first with numbers from 90000000,
        // then, with totals kept, from 90001000, clear of the rows already stored.
        const Retencion r{"27000000006", QDate(c.key.año, c.key.periodo, 10), 9999, 90000000 + i + (c.totales ? 1000 : 0), Money::fromRaw(100)};
        QElapsedTimer t;
        t.start();
        const Aceptacion a = agregoRetencion(db, c, r);
        times << ms(t);
        // A refused row is only reported; its time still enters the median.
        if (a.refusal) std::fprintf(stderr, "refused: %s\n", qPrintable(a.refusal->text));
    }
    std::sort(times.begin(), times.end());
    // For 20 times this is index 10, the upper of the two middle values; n must be at least 1.
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // Declared before the session, so the folder is removed only after `db` is destroyed.
    QTemporaryDir dir;
    const QString path = dir.filePath("kivar.db");
    DataSession::Create(path, "bench", DatabaseKind::App);
    DataSession db;
    if (db.Open(path, "bench", true, false) != 0) return 1;

    // The two keys differ only in the period, so both declarations share one table and one
    // database.
    const ContextoDetalle small{"30500010912", {"30500010912", 2001, 5, 0, 2, 1, true}};
    const ContextoDetalle large{"30500010912", {"30500010912", 2001, 6, 0, 2, 1, true}};
    QElapsedTimer t;
    t.start();
    fill(db, small.key, 10);
    fill(db, large.key, rows);
    std::printf("load %d rows: %.0f ms\n", rows, ms(t));

    std::printf("accept one row, declaration of 10 rows: %.2f ms (median of 20)\n", medianAdd(db, small, 20));
    std::printf("accept one row, declaration of %d rows, total summed per row: %.2f ms (median of 20)\n", rows,
                medianAdd(db, large, 20));
    t.restart();
    double cpu = cpuMs();
    // Taken after the previous step, so the totals include the rows it added.
    TotalesDetalle kept = totalesDetalle(db, tablaRetenciones(), large.key);
    std::printf("fortnight totals of %d rows, once when the form opens: %.0f ms (cpu %.0f ms)\n", kept.filas, ms(t),
                cpuMs() - cpu);
    ContextoDetalle withTotals = large;
    withTotals.totales = &kept;
    std::printf("accept one row, declaration of %d rows, totals kept by the form: %.2f ms (median of 20)\n", rows,
                medianAdd(db, withTotals, 20));

    t.restart();
    const int next = siguienteNumero(db, tablaRetenciones(), large.key);
    std::printf("next nroRet (%d): %.2f ms\n", next, ms(t));
    t.restart();
    // Voucher 1/5 is new: fill gave number 5 to branch 6. The outcome is ignored, only the time
    // counts.
    QString msg, campo;
    retencionCorrecta(db, large, {"27000000006", QDate(2001, 6, 3), 1, 5, Money::fromRaw(1)}, false, 0, msg, campo);
    std::printf("retencionCorrecta on the large declaration: %.2f ms\n", ms(t));
    t.restart();
    cpu = cpuMs();
    qint64 walked = 0;
    // The callback only counts, leaving the walk itself as the cost measured.
    recorroFilas(db, tablaRetenciones(), large.key, [&](const Record&) { ++walked; });
    std::printf("walk every row (%lld): %.0f ms (cpu %.0f ms)\n", walked, ms(t), cpuMs() - cpu);
    std::printf("peak memory: %ld MB\n", peakKb() / 1024);
    return 0;
}
