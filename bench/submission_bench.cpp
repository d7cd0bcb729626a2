// Submission writer benchmark: the records of a declaration of N retention
// rows (default 1,000,000) written by the writer, side by side with a plain
// SELECT-to-file dump of the same rows in a fixed layout, then encoded by
// brenx. Run by hand: build/kivar_bench_submission [rows]
// (KIVAR_SYSDIR must name the folder holding brenx; the build folder does).

#include "submission_declaration.h"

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
    // The column numbers passed to the cursor below follow the order of this SELECT, so the two
    // have to change together.
    Cursor c(db, QStringLiteral("SELECT cuitAgRet, fechaRet, sucursal, emision, importe FROM retenciones%1 ORDER BY nroRet")
                     .arg(where.whereClause()),
             where.params);
    qint64 n = 0;
    while (c.next()) {
        // These are views that own no text, so they are used up before the cursor moves on. They
        // need not end in a null byte either, which is why the CUIT is printed with an explicit
        // length.
        const QByteArrayView cuit = c.utf8(0), fecha = c.utf8(1);
        // The date is cut from its yyyy-mm-dd text at offsets 0, 5 and 8, which drops the dashes.
        // Row 1 of this benchmark has agent 20123456786, date 2001-05-02, branch 1, number 1 and a
        // raw amount of 2, giving 04, 20123456786, 20010502, 0001, 00000001 and 000000002 run
        // together: 42 characters and a newline.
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
    bench::SubmissionDeclaration decl(rows);
    if (!decl.ready) return 1;
    RunContext& ctx = decl.ctx;
    QTemporaryDir& dir = decl.dir;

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
