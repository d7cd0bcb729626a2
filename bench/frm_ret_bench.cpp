// The retentions window on a declaration of N rows (default 1,000,000), or
// the perceptions window with "per" as third argument: the declaration is
// written with the BulkInserter, then frmRet (frmPer) is opened on it
// offscreen as the browser opens it, and each step a user takes is timed:
// the first screen, scrolling to the last row, accepting two new rows. Peak
// memory (getrusage) is the window's process alone.
// Run by hand: build/kivar_bench_frm_ret [rows] [folder] [ret|per]

#include "detail/detail_table.h"
#include "detail/ui/frm_per.h"
#include "detail/ui/frm_ret.h"
#include "shell/run_context.h"
#include "shell/ui/form_registry.h"
#include "store/bulk_inserter.h"
#include "store/data_session.h"
#include "store/condition.h"
#include "store/notifier.h"
#include "store/ui/entry_controls.h"
#include "store/ui/windowed_table_model.h"

#include "bench_declaration.h"
#include "bench_stage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <functional>

using namespace kivar;
using namespace kivar::bench;

namespace {

bool gPer = false;  // the perceptions window instead of the retentions one
DeclarationKey kKey{"30500010912", 2001, 5, 0, 0, 3, true};
const char* kPassword = "bench";
int gRows = 1000000;
QString gDir;

const TablaDetalle& tabla() { return gPer ? tablaPercepciones() : tablaRetenciones(); }

QString path(const char* name) { return gDir + QLatin1Char('/') + QLatin1String(name); }

// The installation: the reference data the window reads and the declaration with its rows.
void build()
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    DataSession::Create(path("kivar.db"), kPassword, DatabaseKind::App);
    DataSession::Create(path("Sistema.db"), kPassword, DatabaseKind::System);
    DataSession sys;
    if (sys.Open(path("Sistema.db"), kPassword, false, false) != 0) std::abort();
    sys.Insert("Regimenes", {{"idReg", kKey.nroReg}, {"descrip", "Régimen mensual"}, {"ret", true}, {"per", true},
                             {"mensual", true}, {"tributo", false}});
    DataSession db;
    if (db.Open(path("kivar.db"), kPassword, true, false) != 0) std::abort();
    db.LinkTable(sys, "Regimenes");
    addDeclarationRow(db, kKey);
    DeclarationKey empty = kKey;
    empty.periodo = 6;
    addDeclarationRow(db, empty);

    QElapsedTimer t;
    t.start();
    const TablaDetalle& detail = tabla();
    QStringList columns = declarationKeyColumns();
    columns << detail.nro << detail.cuit << detail.fecha << "sucursal" << "emision" << "importe";
    if (gPer) columns << "tipoComprobante" << "letraComprobante" << "baseImp";
    BulkInserter ins(db, detail.tabla, columns);
    ins.setKey(kKey);
    if (gPer) {
        ins.setText(13, QStringLiteral("F"));
        ins.setText(14, QStringLiteral("A"));
    }
    char cuit[12];
    for (int i = 1; i <= gRows; ++i) {
        std::snprintf(cuit, sizeof cuit, "%011lld", (long long)(20000000000LL + i));
        ins.setInt(7, i);
        ins.setUtf8(8, QByteArrayView(cuit, 11));
        ins.setDate(9, QDate(2001, 5, 1 + i % 31));
        ins.setInt(10, i % 10000);
        ins.setInt(11, i);
        // Small amounts, so that the declaration stays under the total limit and a row can be added.
        ins.setMoney(12, Money::fromRaw(1 + i % 97));
        if (gPer) ins.setMoney(15, Money::fromRaw(100 + i % 9700));
        ins.insert();
    }
    ins.commit();
    report("write: BulkInserter", seconds(t), QStringLiteral("%1 rows").arg(gRows));
}

// The window on `key`: the declaration of N rows, or (the floor, in the
// same run) an empty one of the same installation, which costs the window
// and its reference data alone.
void window(const DeclarationKey& key, bool floorOnly)
{
    int argc = 1;
    char arg0[] = "bench";
    char* argv[] = {arg0, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double baseline = peakMb();

    StderrNotifier notifier;
    FormRegistry registry;
    RunContext ctx;
    QtFormLauncher launcher(ctx, registry);
    ctx.agentCuit = kKey.cuit;
    ctx.installDir = gDir;
    ctx.notifier = &notifier;
    ctx.launcher = &launcher;
    if (ctx.systemDb.Open(path("Sistema.db"), kPassword, false, false) != 0) std::abort();
    if (ctx.appDb.Open(path("kivar.db"), kPassword, true, false) != 0) std::abort();
    traceSlowStatements(ctx.appDb.Handle());
    ctx.setCurrent(key, false);

    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    std::unique_ptr<frmDetalle> window;
    if (gPer) window = std::make_unique<frmPer>(ctx);
    else window = std::make_unique<frmRet>(ctx);
    frmDetalle& form = *window;
    if (!form.prepare({gPer ? "Detalle de percepciones efectuadas" : "Detalle de retenciones efectuadas", true, true}))
        std::abort();
    form.show();
    QApplication::processEvents();
    auto* grid = form.findChild<QTableView*>("grdDatos");
    const char* totalLabel = gPer ? "lblPerSop" : "lblTotal";
    const QString total = form.findChild<QLabel*>(totalLabel)->text();
    report(floorOnly ? "floor: first screen, empty declaration" : "first screen", seconds(t),
           QStringLiteral("cpu %1 s; %2 rows, total %3 (Qt alone %4 MB)")
               .arg(cpuSeconds() - cpu0, 0, 'f', 3).arg(form.modelo()->rowCount()).arg(total).arg(baseline, 0, 'f', 1));
    // KIVAR_BENCH_SHOT=file.png keeps a picture of the first screen.
    if (const QString shot = qEnvironmentVariable("KIVAR_BENCH_SHOT"); !shot.isEmpty()) form.grab().save(shot);

    if (floorOnly) return;
    const auto timed = [&](const char* stage, const std::function<QString()>& step) {
        QElapsedTimer s;
        s.start();
        const double c0 = cpuSeconds();
        const QString note = step();
        QApplication::processEvents();
        report(stage, seconds(s), QStringLiteral("cpu %1 s; ").arg(cpuSeconds() - c0, 0, 'f', 3) + note);
    };
    timed("scroll to the last row", [&] {
        grid->scrollToBottom();
        QApplication::processEvents();
        const int last = grid->rowAt(grid->viewport()->height() - 2);
        return QStringLiteral("row %1 on screen: nº %2").arg(last + 1).arg(
            form.modelo()->record(last < 0 ? form.modelo()->rowCount() - 1 : last).value(tabla().nro).toInt());
    });
    timed("scroll back to the first row", [&] {
        grid->scrollToTop();
        QApplication::processEvents();
        return QStringLiteral("first row on screen: nº %1").arg(form.modelo()->record(grid->rowAt(0)).value(tabla().nro).toInt());
    });
    const auto button = [&](int i) { return form.findChild<QPushButton*>(QStringLiteral("cmdMant(%1)").arg(i)); };
    const auto accept = [&](qint64 emision) {
        return [&, emision] {
            button(0)->click();  // Agregar
            form.findChild<CuitField*>("txtCUIT")->setValue(QStringLiteral("20123456786"));
            form.findChild<DateField*>(gPer ? "txtFechaPer" : "txtFechaRet")->setValue(QDate(2001, 5, 31));
            form.findChild<ValidatedField*>("txtNroSuc")->setValue(qlonglong(1));
            form.findChild<ValidatedField*>("txtNroEm")->setValue(qlonglong(emision));
            const QVariant amount = QVariant::fromValue(Money::fromRaw(1234));
            if (gPer) {
                auto* type = form.findChild<QComboBox*>("cboTipoComprobante");
                type->setCurrentIndex(0);
                emit type->activated(0);
                form.findChild<QComboBox*>("cboLetraComprobante")->setCurrentIndex(0);
                form.findChild<ValidatedField*>("txtBase")->setValue(QVariant::fromValue(Money::fromRaw(100000)));
                form.findChild<ValidatedField*>("txtImporte")->setValue(amount);
            } else {
                form.findChild<ValidatedField*>("txtImpRet")->setValue(amount);
            }
            button(4)->click();  // Aceptar
            return QStringLiteral("%1 rows, total %2, current nº %3")
                .arg(form.modelo()->rowCount())
                .arg(form.findChild<QLabel*>(totalLabel)->text())
                .arg(form.modelo()->record(grid->currentIndex().row()).value(tabla().nro).toInt());
        };
    };
    // The first accepted row sorts the opening order once; the next ones are
    // placed in it.
    timed("accept one new row", accept(99999998));
    timed("accept another row", accept(99999999));
    timed("sort by amount, then back", [&] {
        emit grid->horizontalHeader()->sectionClicked(1);
        QApplication::processEvents();
        emit grid->horizontalHeader()->sectionClicked(0);
        return QString();
    });
    form.close();
}

// What the first screen is made of, each part alone: the leftover import
// rows, the totals, and the grid's first page in the opening order (the
// retained CUIT) beside the row-number order.
void parts()
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    DataSession db;
    if (db.Open(path("kivar.db"), kPassword, true, false) != 0) std::abort();
    const auto timed = [&](const char* stage, const std::function<QString()>& step) {
        QElapsedTimer s;
        s.start();
        const double c0 = cpuSeconds();
        const QString note = step();
        report(stage, seconds(s), QStringLiteral("cpu %1 s; ").arg(cpuSeconds() - c0, 0, 'f', 3) + note);
    };
    timed("part: totals", [&] { return totalesDetalle(db, tabla(), kKey).total.toPlainString(); });
    for (const QString& order : {tabla().cuit, tabla().nro}) {
        timed(order == tabla().cuit ? "part: first page by CUIT" : "part: first page by number", [&] {
            WindowedTableModel model(db, tabla().tabla, {{"CUIT contrib.", tabla().cuit}, {"Nº", tabla().nro}},
                                     condicionDDJJ(kKey), {tabla().nro});
            model.setOrder({order}, true);
            return QStringLiteral("%1 rows, first %2").arg(model.rowCount()).arg(model.index(0, 0).data().toString());
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    gRows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + "/kivar-bench-XXXXXX" : QString());
    gDir = tmp.path();
    gPer = argc > 3 && std::strcmp(argv[3], "per") == 0;
    kKey.retencion = !gPer;
    std::printf("%s on a monthly declaration of %d rows, in %s\n", gPer ? "frmPer" : "frmRet", gRows, qPrintable(gDir));
    runStage(build);
    runStage([] { window(kKey, false); });
    runStage([] {
        DeclarationKey empty = kKey;
        empty.periodo = 6;
        window(empty, true);
    });
    runStage(parts);
    return 0;
}
