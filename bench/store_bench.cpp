// Store benchmark: N retention rows of one declaration (default 1,000,000),
// then the operations a user waits for on such a declaration: its exact
// total, the next row number, the delete of the whole declaration and a copy
// into a new sequence. Run by hand: build/kivar_bench_store [rows].

#include "declarations/declaration_copy.h"
#include "declarations/declaration_store.h"
#include "store/data_session.h"
#include "store/form_kit.h"
#include "store/transaction.h"

#include "bench_declaration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace kivar;

namespace {
double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }
}

// Exits with 0 when the stored total matches, 1 when the database does not open and 2 when the
// total differs, so a script can tell them apart.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("kivar.db");
    DataSession::Create(path, "bench", DatabaseKind::App);
    DataSession db;
    if (db.Open(path, "bench", true, false) != 0) return 1;

    const DeclarationKey key{"30500010912", 2001, 5, 0, 0, 1, true};
    bench::addDeclarationRow(db, key);

    QElapsedTimer t;
    t.start();
    // Summed as the rows are made, independently of the database, to check SumMoney's result
    // against.
    Money expected;
    {
        Transaction tx(db);
        Record r;
        key.writeTo(r);
        for (int i = 1; i <= rows; ++i) {
            // Row 1 gives 7920 cents. The cast keeps the product from overflowing 32 bits at large
            // row counts.
            const Money amount = Money::fromRaw(1 + (int64_t(i) * 7919) % 1000000);  // 0,01 .. 10.000,00
            expected += amount;
            r.setValue("nroRet", i);
            r.setValue("cuitAgRet", "20123456786");
            r.setValue("fechaRet", QDate(2001, 5, 1 + i % 28));
            r.setValue("sucursal", i % 10000);
            r.setValue("emision", i);
            r.setValue("importe", QVariant::fromValue(amount));
            db.Insert("retenciones", r);
        }
        // Within the timed span, so the insert figure includes the commit.
        tx.commit();
    }
    std::printf("insert %d rows in one transaction: %.2f s\n", rows, seconds(t));
    // Run after the load so that the planner's statistics describe the full table, and outside the
    // timings.
    db.Execute("ANALYZE");

    // Selects the whole declaration by its key; the total and the largest row number use the same
    // condition.
    const Condition where = condicionDDJJ(key);
    t.restart();
    const Money total = FormKit::SumMoney(db, "retenciones", "importe", where);
    std::printf("total of the declaration: %.3f s (%s, %s)\n", seconds(t), qPrintable(total.toPlainString()),
                total == expected ? "exact" : "WRONG");

    t.restart();
    const QVariant next = FormKit::MaxValue(db, "nroRet", "retenciones", 0, where);
    std::printf("largest row number: %.4f s (%d)\n", seconds(t), next.toInt());

    t.restart();
    // Must precede the delete, since it reads the original rows.
    const auto copied = kivar::copioDDJJ(db, key, "1", true);
    std::printf("copy with detail to sequence 1: %.2f s (%s)\n", seconds(t), copied.refusal ? "refused" : "ok");

    t.restart();
    // Unless the copy was refused, the table now also holds the rows of sequence 1, so this
    // deletes one declaration from among others.
    eliminarDDJJ(db, key);
    std::printf("delete the original declaration: %.2f s\n", seconds(t));
    // Compares exact Money values, so a difference of one cent is enough to fail.
    return total == expected ? 0 : 2;
}
