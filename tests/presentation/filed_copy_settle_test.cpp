// A delivery stopped between storing its filed copy as pending and making it
// delivered is settled by the file itself: delivered (and the declaration
// marked) when the file is at its path with its SHA-256; removed when it is
// missing, another file, or on removable volumes.

#include "presentation/filed_copy.h"
#include "presentation/submission_encoding.h"
#include "store/form_kit.h"
#include "submission_fixture.h"
#include "support/file_contents.h"
#include "support/run_program.h"
#include "support/running_program.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// Each test gets a fresh temporary folder for the delivered file, and the submission fixture
// supplies the session, the declaration key and the installation.
struct Settle : ::testing::Test, SubmissionFixture {
    QTemporaryDir out;

    // The SHA-256 is taken from the bytes passed in, not from the disk, so a test can leave
    // something else at the path and get a mismatch.
    CopiaPresentada copia(const QByteArray& delivered)
    {
        CopiaPresentada c;
        c.formulario = FormNumber::PresentationAndDeposit;
        c.key = decl;
        c.fechaHora = QDateTime::currentDateTime();
        c.archivo = "004512F5011.dat";
        c.sha256 = QString::fromLatin1(QCryptographicHash::hash(delivered, QCryptographicHash::Sha256).toHex());
        c.registros.bytes = "01...\n";
        return c;
    }
    // A declaration that is not found reads as not generated, since the lookup falls back to
    // false.
    bool generated() { return FormKit::Lookup(ctx.appDb, "ddjj", "genero", condicionDDJJ(decl), false).toBool(); }
    int rows(const char* where) { return FormKit::Count(ctx.appDb, "presentaciones", Condition{where, {}}); }
};

TEST_F(Settle, APendingCopyIsDeliveredByItsFileAndRemovedWithout)
{
    useDeclaration(decl);
    const QByteArray bytes = "HEAD10 01 01 000001\nencoded";
    const QString path = out.filePath("004512F5011.dat");
    struct Case {
        const char* what;
        QByteArray atPath;  // empty: no file there
        QString destino;
        bool delivered;
    };
    // Only one thing differs per case. One extra byte is enough to change the hash, and the last
    // case leaves the right file on disk, so only its empty destination can cause the removal.
    const QList<Case> cases{
        {"the whole file at its path", bytes, path, true},
        {"no file", {}, path, false},
        {"another file of that name", bytes + "x", path, false},
        {"removable volumes", bytes, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows, mark and file from the previous case are cleared first, because the counts below
        // cover the whole table.
        ctx.appDb.Execute("DELETE FROM presentaciones");
        ctx.appDb.Execute("UPDATE ddjj SET genero=0");
        QFile::remove(path);
        if (!c.atPath.isEmpty()) writeFile(path, c.atPath);
        reservoPresentacion(ctx.appDb, copia(bytes), c.destino);
        EXPECT_EQ(rows("entregada=0"), 1);
        EXPECT_FALSE(ultimaPresentacion(ctx.appDb, decl, false));  // pending: not filed
        // The result counts settled copies, whichever way they went: it is 1 for a removed copy as
        // well as for a delivered one.
        EXPECT_EQ(completoPresentacionesPendientes(ctx.appDb), 1);
        EXPECT_EQ(rows("entregada=0"), 0);
        // Together with the check above, a 0 here means the row is gone, not left pending.
        EXPECT_EQ(rows("entregada=1"), c.delivered ? 1 : 0);
        EXPECT_EQ(generated(), c.delivered);
        EXPECT_EQ(ultimaPresentacion(ctx.appDb, decl, false).has_value(), c.delivered);
    }
}

// Each program settles what a stopped delivery left as it opens the
// installation, before it does anything else.
TEST_F(Settle, EachProgramSettlesAtOpening)
{
    useDeclaration(decl);
    const QByteArray bytes = "HEAD10 01 01 000001\nencoded";
    const QString path = out.filePath("004512F5011.dat");
    // Written once for both programs, as nothing in the loop removes it.
    writeFile(path, bytes);
    const QString home = inst.dir();
    const QList<std::pair<const char*, std::function<QString()>>> programs{
        {"kivar-batch", [&] {
             BatchRunner batch;
             // A plain listing is enough: the settling comes from opening the installation, not
             // from the command asked for.
             batch.run(home, {"ddjj-list", kCuit, "--reg", QString::number(kMensual), "--kind", "ret"});
             return batch.err;
         }},
        {"kivar", [&] {
             QProcessEnvironment env = installationEnvironment(home);
             env.insert("QT_QPA_PLATFORM", "offscreen");
             env.insert("KIVAR_NOTIFIER", "stderr");
             RunningProgram kivar(QStringLiteral(KIVAR_BINARY_DIR "/kivar"), {kCuit}, env);
             // The lock file shows that the installation has been opened, so the program is not
             // stopped too early. EXPECT is used because ASSERT cannot return from a lambda that
             // yields a value.
             EXPECT_TRUE(kivar.waitUntilHolding(home + QStringLiteral("/kivar.db.lock"), 500));
             return kivar.stop();
         }},
    };
    for (const auto& [program, run] : programs) {
        SCOPED_TRACE(program);
        ctx.appDb.Execute("DELETE FROM presentaciones");
        ctx.appDb.Execute("UPDATE ddjj SET genero=0");
        reservoPresentacion(ctx.appDb, copia(bytes), path);
        // The test's own session is closed while the program works on the database, then reopened
        // to read what it left. That reopening is an ASSERT because the counts after it need an
        // open session.
        ctx.appDb.Close();
        const QString said = run();
        ASSERT_EQ(ctx.appDb.Open(inst.path("kivar.db"), kPassword, false, false), 0);
        EXPECT_EQ(rows("entregada=0"), 0) << said.toStdString();
        EXPECT_EQ(rows("entregada=1"), 1);
        EXPECT_TRUE(generated());
    }
}

} // namespace
