// Submission writer benchmark: the records of a declaration of N retention
// rows (default 1,000,000) written by the writer, side by side with a plain
// SELECT-to-file dump of the same rows in a fixed layout, then encoded by
// brenx. Run by hand: build/kivar_bench_submission [rows]
// (KIVAR_SYSDIR must name the folder holding brenx; the build folder does).

#include "presentation/submission_figures.h"
#include "presentation/submission_writer.h"
#include "shell/run_context.h"
#include "store/cursor.h"
#include "store/form_number.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace kivar;

namespace {

double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The plain dump: one fixed-layout line per row, straight from the engine.
qint64 dump(DataSession& db, const Condition& where, const QString& path)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    Cursor c(db, QStringLiteral("SELECT cuitAgRet, fechaRet, sucursal, emision, importe FROM retenciones%1 ORDER BY nroRet")
                     .arg(where.whereClause()),
             where.params);
    qint64 n = 0;
    while (c.next()) {
        const QByteArrayView cuit = c.utf8(0), fecha = c.utf8(1);
        std::fprintf(f, "04%.*s%.4s%.2s%.2s%04lld%08lld%09lld\n", int(cuit.size()), cuit.data(), fecha.data(),
                     fecha.data() + 5, fecha.data() + 8, (long long)c.int64(2), (long long)c.int64(3),
                     (long long)c.money(4).raw());
        ++n;
    }
    std::fclose(f);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString home = dir.filePath("kivar");
    QDir().mkpath(home);
    DataSession::Create(QDir(home).filePath("kivar.db"), "bench", DatabaseKind::App);
    DataSession::Create(QDir(home).filePath("Sistema.db"), "bench", DatabaseKind::System);
    DataSession::Create(dir.filePath("wexa.db"), "bench", DatabaseKind::Host);
    RunContext ctx;
    if (ctx.appDb.Open(QDir(home).filePath("kivar.db"), "bench", true, false) != 0 ||
        ctx.systemDb.Open(QDir(home).filePath("Sistema.db"), "bench", false, false) != 0 ||
        ctx.hostDb.Open(dir.filePath("wexa.db"), "bench", false, false) != 0)
        return 1;

    const DeclarationKey key{"30500010912", 2001, 5, 0, 0, 1, true};
    ctx.agentCuit = key.cuit;
    ctx.agentName = "Agente de prueba";
    ctx.agentNumber = 7;
    ctx.setCurrent(key, false);
    ctx.formNumber = FormNumber::PresentationWithoutDeposit;
    ctx.conceptCode = ConceptCode::tax;
    ctx.verificationNumber = 4512;
    ctx.fileStem = "genTmpAR";

    Record ddjj;
    key.writeTo(ddjj);
    ddjj.setValue("semana", 0);
    ctx.appDb.Insert("ddjj", ddjj);
    Record liq;
    key.writeTo(liq);
    liq.setValue("fchVenc", QDate(2001, 6, 15));
    liq.setValue("fchDep", QDate(2001, 6, 15));
    liq.setValue("coefInteres", QVariant::fromValue(Coefficient::fromInt(1)));
    ctx.appDb.Insert("liqImpuesto", liq);
    ctx.appDb.Insert("datosEmpresa", {{"cuit", key.cuit}, {"nomApe", "Firmante"}, {"caracterDe", "Presidente"},
                                      {"tipoDoc", 1}, {"nroDoc", "12345678"}});
    ctx.hostDb.Insert("domicilio", {{"ncontrib", 7}, {"domFiscal", true}, {"calle", "Calle"}, {"codProv", 2}});
    // Small amounts so that the declaration's total fits its field.
    ctx.appDb.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
        "INSERT INTO retenciones (cuit, año, periodo, secuencia, quincena, nroReg, retencion, nroRet, cuitAgRet, "
        "fechaRet, sucursal, emision, importe, importando) "
        "SELECT ?, 2001, 5, 0, 0, 1, 1, i, '20123456786', printf('2001-05-%02d', 1 + i % 28), i % 10000, i, "
        "1 + i % 97, 0 FROM n"),
        {rows, key.cuit});
    ctx.appDb.Execute(QStringLiteral("ANALYZE"));

    QElapsedTimer t;
    t.start();
    liquidacionAPresentar(ctx);
    std::printf("record 10 figures: %.2f s\n", seconds(t));
    t.start();
    totalesRegistroDetalle(ctx);
    std::printf("record 06 totals: %.2f s\n", seconds(t));
    for (int round = 0; round < 3; ++round) {
        std::clock_t c = std::clock();
        t.start();
        const qint64 dumped = dump(ctx.appDb, ctx.currentWhere, dir.filePath("dump.txt"));
        const double dumpS = seconds(t);
        const double dumpC = double(std::clock() - c) / CLOCKS_PER_SEC;
        c = std::clock();
        t.start();
        const int written = escribirRegistros(ctx, dir.filePath("z.txt"));
        const double writerS = seconds(t);
        const double writerC = double(std::clock() - c) / CLOCKS_PER_SEC;
        std::printf("  cpu: dump %.2f s, writer %.2f s\n", dumpC, writerC);
        std::printf("round %d: dump %lld rows %.2f s (%lld bytes); writer %d records %.2f s (%lld bytes); ratio %.2f\n",
                    round + 1, dumped, dumpS, QFileInfo(dir.filePath("dump.txt")).size(), written, writerS,
                    QFileInfo(dir.filePath("z.txt")).size(), writerS / dumpS);
    }
    std::fflush(stdout);
    GenerationFiles files;
    QFile::copy(dir.filePath("z.txt"), files.records());
    t.start();
    try {
        codificarArchivo(files, rows + 5);
        std::printf("encoding by brenx: %.2f s (%lld bytes)\n", seconds(t), QFileInfo(files.encoded()).size());
    } catch (const Error& e) {
        std::printf("encoding refused: %s\n", e.description().toUtf8().constData());
    }
    return 0;
}
