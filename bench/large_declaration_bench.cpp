// A declaration of N retentions (default 1,000,000) written and read through
// the store's bulk inserter, cursor and windowed grid model, each beside the
// plain sqlite3 C API loop doing the same work. Every stage runs in a process
// of its own so that its peak memory (getrusage) is its own.
// Run by hand: build/kivar_bench_large [rows] [folder]

#include "store/declaration_key.h"
#include "store/bulk_inserter.h"
#include "store/cursor.h"
#include "store/data_session.h"
#include "store/recordset.h"
#include "store/ui/windowed_table_model.h"

#include "bench_stage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace kivar;
using namespace kivar::bench;

namespace {

// The plain loops bind these same values by hand (cuit, 2001, 5, 0, 0, 1 and 1 for the final
// true), so a change here has to be made in them as well.
const DeclarationKey kKey{"30500010912", 2001, 5, 0, 0, 1, true};
const char* kPassword = "bench";
// The order is a contract with insertBulk, whose setters address columns by zero-based position: 7
// is nroRet and 12 is importe. The first seven are the key columns. insertPlain lists the same
// order, but its bind positions start at 1, so nroRet is 8 there.
const char* kColumns[] = {"cuit", "año", "periodo", "secuencia", "quincena", "nroReg", "retencion", "nroRet",
                          "cuitAgRet", "fechaRet", "sucursal", "emision", "importe"};

// Set by main, like gDir, before the first stage runs; the stages take no row count or folder of
// their own.
int gRows = 1000000;
QString gDir;

// The values of row i, the same for both writers.
struct RowValues {
    // Eleven digits and the terminator; date likewise holds ten characters and one more.
    char cuit[12];
    char date[11];
    qint64 branch, issue, cents;
};
// Depends on i alone, so both writers store equal rows without sharing a list of them. Row 1 gives
// 20000000001, 2001-05-02, branch 1, issue 1 and 7920 cents; row 31 wraps to 2001-05-01. The day
// stays within 1 to 31, which May has.
RowValues rowValues(int i)
{
    RowValues v{};
    std::snprintf(v.cuit, sizeof v.cuit, "%011lld", (long long)(20000000000LL + i));
    std::snprintf(v.date, sizeof v.date, "2001-05-%02d", 1 + i % 31);
    v.branch = i % 10000;
    v.issue = i;
    // Widened before multiplying, since 1,000,000 * 7919 does not fit in 32 bits. The result runs
    // from 1 to 1,000,000 cents.
    v.cents = 1 + (qint64(i) * 7919) % 1000000;
    return v;
}

QString dbPath(const char* name) { return gDir + QLatin1Char('/') + QLatin1String(name); }

void createDatabase(const char* name)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    DataSession::Create(dbPath(name), kPassword, DatabaseKind::App);
}

// A stage on the store: Qt's core and the database open as the program opens it.
struct StoreStage {
    // Member order matters: QCoreApplication keeps a reference to argc, so argc must exist first,
    // and db, declared last, is closed while the application object still exists.
    int argc = 0;
    QCoreApplication app{argc, nullptr};
    DataSession db;
    explicit StoreStage(const char* name)
    {
        if (db.Open(dbPath(name), kPassword, true, false) != 0) std::abort();
    }
};

// --------------------------------------------------------------- writing

void insertPlain(const char* name)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath(name)).constData(), &db);
    QElapsedTimer t;
    // Starts once the file is open and is read after COMMIT, so the time covers preparing,
    // inserting and committing.
    t.start();
    // Without an explicit transaction SQLite would commit after each INSERT, and the loop would
    // measure commits rather than inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO retenciones (cuit,\"año\",periodo,secuencia,quincena,nroReg,retencion,nroRet,"
                       "cuitAgRet,fechaRet,sucursal,emision,importe) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    // The seven key values are bound once: sqlite3_reset keeps bindings, so the loop rebinds only
    // parameters 8 to 13.
    sqlite3_bind_text(st, 1, "30500010912", 11, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, 2001);
    sqlite3_bind_int(st, 3, 5);
    sqlite3_bind_int(st, 4, 0);
    sqlite3_bind_int(st, 5, 0);
    sqlite3_bind_int(st, 6, 1);
    sqlite3_bind_int(st, 7, 1);
    for (int i = 1; i <= gRows; ++i) {
        const RowValues v = rowValues(i);
        sqlite3_bind_int(st, 8, i);
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because v lives
        // until after the step of its own iteration, and both texts are bound again before the
        // next step.
        sqlite3_bind_text(st, 9, v.cuit, 11, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, v.date, 10, SQLITE_STATIC);
        sqlite3_bind_int64(st, 11, v.branch);
        sqlite3_bind_int64(st, 12, v.issue);
        sqlite3_bind_int64(st, 13, v.cents);
        if (sqlite3_step(st) != SQLITE_DONE) std::abort();
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    report("insert: sqlite3 C API loop", seconds(t));
    sqlite3_close(db);
}

void insertBulk(const char* name)
{
    StoreStage stage(name);
    DataSession& db = stage.db;
    QElapsedTimer t;
    t.start();
    QStringList columns;
    for (const char* c : kColumns) columns << QString::fromUtf8(c);
    BulkInserter ins(db, "retenciones", columns);
    // The loop sets only positions 7 to 12; the seven key columns are left to this one call.
    ins.setKey(kKey);
    for (int i = 1; i <= gRows; ++i) {
        const RowValues v = rowValues(i);
        ins.setInt(7, i);
        ins.setUtf8(8, QByteArrayView(v.cuit, 11));
        // Built from the same day expression as rowValues, as a QDate instead of its text; change
        // the two together.
        ins.setDate(9, QDate(2001, 5, 1 + i % 31));
        ins.setInt(10, v.branch);
        ins.setInt(11, v.issue);
        ins.setMoney(12, Money::fromRaw(v.cents));
        ins.insert();
    }
    // Inside the timed span, as COMMIT is in insertPlain.
    ins.commit();
    report("insert: BulkInserter", seconds(t));
}

// --------------------------------------------------------------- reading

const char* kSelect = "SELECT nroRet, cuitAgRet, fechaRet, importe FROM retenciones WHERE cuit=? AND \"año\"=? AND "
                      "periodo=? AND secuencia=? AND quincena=? AND nroReg=? AND retencion=? ORDER BY nroRet";

void readPlain(const char* name)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath(name)).constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "30500010912", 11, SQLITE_STATIC);
    const int ints[] = {2001, 5, 0, 0, 1, 1};
    // Parameter 1 is the cuit, so ints[0], the year, goes to parameter 2 and ints[5], retencion,
    // to parameter 7.
    for (int i = 0; i < 6; ++i) sqlite3_bind_int(st, i + 2, ints[i]);
    qint64 cents = 0, rows = 0, textBytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        cents += sqlite3_column_int64(st, 3);
        textBytes += sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2);
    }
    sqlite3_finalize(st);
    // Printed through Money like readCursor's total, so the two lines should show the same rows
    // and amount.
    report("read all: sqlite3 C API loop", seconds(t), QStringLiteral("%1 rows, total %2").arg(rows).arg(
                                                           Money::fromRaw(cents).toPlainString()));
    sqlite3_close(db);
}

void readCursor(const char* name)
{
    StoreStage stage(name);
    DataSession& db = stage.db;
    QElapsedTimer t;
    t.start();
    // kSelect spells out its own WHERE, and only the parameters of the condition are used; their
    // order must match its seven placeholders.
    Cursor c(db, QString::fromUtf8(kSelect), condicionDDJJ(kKey).params);
    Money total;
    qint64 rows = 0, days = 0;
    while (c.next()) {
        ++rows;
        total += c.money(3);
        // Adds unlike quantities on purpose of access alone: it makes each row decode its date and
        // reach its cuit text.
        days += c.date(2).day() + c.utf8(1).size();
    }
    report("read all: Cursor (typed values)", seconds(t),
           QStringLiteral("%1 rows, total %2").arg(rows).arg(total.toPlainString()));
}

void readRecordset(const char* name)
{
    StoreStage stage(name);
    DataSession& db = stage.db;
    QElapsedTimer t;
    t.start();
    const Recordset rs = db.OpenRecordset(QString::fromUtf8(kSelect), condicionDDJJ(kKey).params);
    // No field is read from the recordset, so the time is that of OpenRecordset and the row count.
    report("read all: Recordset (for contrast)", seconds(t), QStringLiteral("%1 rows").arg(rs.recordCount()));
}

// --------------------------------------------------------------- the grid

void firstScreenPlain(const char* name)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath(name)).constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM retenciones WHERE cuit=? AND \"año\"=? AND periodo=? AND "
                           "secuencia=? AND quincena=? AND nroReg=? AND retencion=?", -1, &count, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray page = QByteArray(kSelect) + " LIMIT 40";
    sqlite3_prepare_v2(db, page.constData(), -1, &st, nullptr);
    // Both statements have the same seven placeholders in the same order, so one loop can bind
    // them.
    for (sqlite3_stmt* s : {count, st}) {
        sqlite3_bind_text(s, 1, "30500010912", 11, SQLITE_STATIC);
        const int ints[] = {2001, 5, 0, 0, 1, 1};
        for (int i = 0; i < 6; ++i) sqlite3_bind_int(s, i + 2, ints[i]);
    }
    // Stepped once and not reset, which keeps its single row current until the report reads the
    // count from it.
    sqlite3_step(count);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    report("first screen: C API count + 40 rows", seconds(t),
           QStringLiteral("%1 of %2 rows").arg(rows).arg(sqlite3_column_int64(count, 0)));
    // Both statements go before the connection, because sqlite3_close refuses to close while one
    // is still open.
    sqlite3_finalize(st);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

void grid(const char* name)
{
    int argc = 1;
    char arg0[] = "bench";
    char* argv[] = {arg0, nullptr};
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Taken before the database and model exist, to tell Qt's own memory from theirs.
    const double baseline = peakMb();
    QElapsedTimer t;
    t.start();
    // Opened after the timer starts, so this first screen includes opening the database, which the
    // other stages leave out.
    DataSession db;
    if (db.Open(dbPath(name), kPassword, true, false) != 0) std::abort();
    // The view's column numbers below follow this list: 1 is importe and 3 is sucursal, whose sort
    // columns are sucursal and emision.
    WindowedTableModel model(db, "retenciones",
                             {{"CUIT contrib.", "cuitAgRet"},
                              {"Importe", "importe", "#,###,###,##0.00", Qt::AlignRight},
                              {"Fecha retención", "fechaRet"},
                              {"Sucursal", "sucursal", "0000", Qt::AlignHCenter, {"sucursal", "emision"}},
                              {"Emisión", "emision", "00000000", Qt::AlignHCenter}},
                             condicionDDJJ(kKey), {"nroRet"});
    model.setOrder({"nroRet"}, true);
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    // Lets the pending show and paint events run, so that drawing the first rows falls within the
    // time.
    QApplication::processEvents();
    const QString first = model.index(0, 1).data().toString();
    report("first screen: WindowedTableModel", seconds(t),
           QStringLiteral("%1 rows, row 1 %2 (Qt baseline %3 MB)").arg(model.rowCount()).arg(first).arg(baseline, 0, 'f', 1));

    // Events are processed before the clock is read, so the repaint a step causes counts towards
    // it. The rows read are a running total; a step's own share is the difference from the line
    // before.
    auto timed = [&](const char* stage, const std::function<void()>& step) {
        QElapsedTimer s;
        s.start();
        step();
        QApplication::processEvents();
        report(stage, seconds(s), QStringLiteral("%1 rows read so far").arg(model.pager().rowsRead()));
    };
    timed("grid: scroll to the last row", [&] { view.scrollToBottom(); });
    timed("grid: jump to the middle", [&] { view.scrollTo(model.index(gRows / 2, 0)); });
    timed("grid: sort by branch and issue (index)", [&] { view.sortByColumn(3, Qt::AscendingOrder); });
    timed("grid: sort by amount (engine sorts)", [&] { view.sortByColumn(1, Qt::DescendingOrder); });
    timed("grid: amount order, last row", [&] { view.scrollToBottom(); });
    // Restores the order in which a middle index again means a middle nroRet, as the next step
    // expects.
    timed("grid: back to row-number order", [&] { model.setOrder({"nroRet"}, true); });
    qint64 kept = 0;
    timed("grid: refresh keeping the middle row", [&] {
        // Indexes start at 0 and nroRet at 1: with 1,000,000 rows, index 499,999 is row number
        // 500,000. The id is taken before the refresh, which returns the index to scroll to.
        kept = model.rowId(gRows / 2 - 1);
        view.scrollTo(model.index(model.refresh(kept), 0));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0 rows, as atoi reports no error.
    gRows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // QTemporaryDir replaces the X's with a unique suffix and removes the folder when main ends;
    // an empty template means the system's temporary folder.
    QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + "/kivar-bench-XXXXXX" : QString());
    gDir = tmp.path();
    std::printf("%d retention rows of one declaration, schema with its indexes, in %s\n", gRows, qPrintable(gDir));
    runStage([] { createDatabase("plain.db"); });
    runStage([] { createDatabase("store.db"); });
    runStage([] { insertPlain("plain.db"); });
    runStage([] { insertBulk("store.db"); });
    // The reading stages and the grid share the file insertBulk filled, so they must follow it;
    // plain.db serves the plain insert alone.
    runStage([] { readPlain("store.db"); });
    runStage([] { readCursor("store.db"); });
    runStage([] { readRecordset("store.db"); });
    runStage([] { firstScreenPlain("store.db"); });
    runStage([] { grid("store.db"); });
    return 0;
}
