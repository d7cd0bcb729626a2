// Differences since the filed copy, benchmarked beside the writer: the
// records of a declaration of N retention rows (default 1,000,000) written to
// a file, the same records kept as its filed copy, then 1,000 rows changed,
// 1,000 added and 1,000 deleted, and the differences found (the records made
// again in memory and compared with the filed ones); also what keeping the
// filed copy adds to a generation. Run by hand:
// build/kivar_bench_filed_diff [rows]

#include "submission_declaration.h"

#include "presentation/filed_diff.h"
#include "presentation/submission_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace kivar;

namespace {

double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    bench::SubmissionDeclaration decl(rows);
    if (!decl.ready) return 1;
    RunContext& ctx = decl.ctx;

    // The filing: the records as the generation keeps them.
    CopiaPresentada filed;
    filed.formulario = *ctx.formNumber;
    filed.key = decl.key;
    filed.fechaHora = QDateTime::currentDateTime();
    filed.archivo = QStringLiteral("004512F5012.dat");
    filed.verificador = ctx.verificationNumber;
    filed.cantReg = escribirRegistros(ctx, decl.dir.filePath("z.txt"), {}, &filed.registros);
    QElapsedTimer kept;
    kept.start();
    filed.huella = huellaDeclaracion(ctx.appDb, decl.key);
    confirmoPresentacion(ctx.appDb, reservoPresentacion(ctx.appDb, filed, QString()));
    std::printf("filed copy kept (%lld bytes of records): %.2f s\n", (long long)filed.registros.bytes.size(), seconds(kept));

    const int changed = std::min(1000, rows / 3);
    ctx.appDb.Execute(QStringLiteral("UPDATE retenciones SET importe=importe+1 WHERE nroRet<=?"), {changed});
    ctx.appDb.Execute(QStringLiteral("DELETE FROM retenciones WHERE nroRet>?"), {rows - changed});
    ctx.appDb.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
        "INSERT INTO retenciones (cuit, año, periodo, secuencia, quincena, nroReg, retencion, nroRet, cuitAgRet, "
        "fechaRet, sucursal, emision, importe) "
        "SELECT ?, 2001, 5, 0, 0, 1, 1, ? + i, '20123456786', '2001-05-20', 1, i, 5 FROM n"),
        {changed, decl.key.cuit, rows});

    QElapsedTimer mark;
    mark.start();
    const bool modificada = modificadaDesdePresentacion(ctx.appDb, decl.key);
    std::printf("the browser's mark (%s): %.4f s\n", modificada ? "modificada" : "sin cambios", seconds(mark));
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const int written = escribirRegistros(ctx, decl.dir.filePath("z.txt"));
        const double writerS = seconds(t);
        t.start();
        const DiferenciasPresentacion d = diferenciasDesdePresentacion(ctx, decl.key);
        const double diffS = seconds(t);
        std::printf("round %d: writer %d records %.2f s; differences %.2f s (%lld changed, %lld added, %lld deleted, "
                    "%lld other records); ratio %.2f\n",
                    round + 1, written, writerS, diffS, (long long)d.cambiadas.size(), (long long)d.agregadas.size(),
                    (long long)d.quitadas.size(), (long long)d.registros.size(), diffS / writerS);
        std::fflush(stdout);
    }
    return 0;
}
