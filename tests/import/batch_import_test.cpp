// kivar-batch import run as a script runs it: the log on standard output,
// the exit status, and a process killed in the middle of its insertion.

#include "import/import_fixture.h"
#include "support/run_program.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>

#include <sys/stat.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Starts kivar-batch as a separate process on an installation that SetUp prepares, then judges it
// by its output, its exit status and the rows it leaves in the database. SetUp seeds one retention
// and closes both database sessions before a run begins. The tests then read the rows through
// filasGuardadas, which opens the application database, reads and closes it again, so no session
// of the test is open while the program works. Comparing such a reading from before a run with one
// from after shows whether a failed or killed import left a trace.
struct BatchImport : ::testing::Test, ImportFixture {
    BatchRunner batch;

    void SetUp() override
    {
        createHostWithAgent(inst.dir(), kCuit);
        ctx.appDb.Insert("regsInscripto", {{"cuit", kCuit}, {"idReg", kMensual}, {"retencion", true}});
        addDetail(retMensual, 1, QDate(2001, 5, 2), money("1.00"));
        // The last run of the first test aims at this 1999 declaration, to see the program refuse
        // it for lacking the ret branch.
        addDeclaration(key(1999, 5, 0, 0, kMensual, true));
        ctx.appDb.Close();
        ctx.systemDb.Close();
    }
    QStringList args(const QString& file)
    {
        return {"import", kCuit, "--reg", QString::number(kMensual), "--kind", "ret", "--year", "2001",
                "--month", "5", "--seq", "0", "--file", file};
    }
    QStringList filasGuardadas()
    {
        EXPECT_EQ(ctx.appDb.Open(inst.path("kivar.db"), kPassword, true, false), 0) << ctx.appDb.OpenError().toStdString();
        const QStringList f = filas(retMensual);
        ctx.appDb.Close();
        return f;
    }
    // Branch, date and amount are fixed, so em alone tells one voucher from another; lines made
    // with different numbers do not count as repeated.
    static QString linea(int em) { return lineaRet(kOtroCuit, "10/05/2001", "1", QString::number(em), "10.00"); }
};

TEST_F(BatchImport, PrintsTheLogAndExitsByTheResult)
{
    EXPECT_EQ(batch.run(inst.dir(), args(archivo({linea(2), linea(3)}))), 0) << batch.err.toStdString();
    const QStringList log = batch.out.split('\n');
    ASSERT_GE(log.size(), 5);
    EXPECT_TRUE(log[0].startsWith("- Día: "));
    EXPECT_EQ(log[2], " - RESULTADO: La importación ha sido exitosa.");
    EXPECT_EQ(log[3], " -                      Se han importado 2 de 2 registro(s).");
    EXPECT_EQ(log[5], "- - - - - - - - - - - - -   FIN   - - - - - - - - - - - - -");
    EXPECT_EQ(filasGuardadas().size(), 3);

    const QStringList antes = filasGuardadas();
    EXPECT_EQ(batch.run(inst.dir(), args(archivo({linea(4), ""}))), 1);
    EXPECT_TRUE(batch.out.contains(" - RESULTADO: La importación ha fracasado, ningun registro se ha importado.\n\n"
                                   "Error en línea 2: la línea no contiene datos.\n"));
    EXPECT_EQ(filasGuardadas(), antes);

    EXPECT_EQ(batch.run(inst.dir(), args(files.filePath("no-existe.txt"))), 1);
    EXPECT_TRUE(batch.err.contains("No se pudo localizar el archivo especificado.")) << batch.err.toStdString();
    // What lies there but is no file is named for what it is; nothing is read from it.
    const QString fifo = files.filePath("tuberia");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(batch.run(inst.dir(), args(fifo)), 1);
    EXPECT_EQ(batch.err.trimmed(), "WARNING El archivo " + fifo + " no es un archivo común: es una tubería (FIFO). No se "
                                   "puede importar.");
    EXPECT_EQ(batch.run(inst.dir(), args(files.path())), 1);
    EXPECT_EQ(batch.err.trimmed(), "WARNING El archivo " + files.path() + " no es un archivo común: es una carpeta. No "
                                   "se puede importar.");
    EXPECT_EQ(filasGuardadas(), antes);
    // A first-fortnight declaration has no detail of its own to import into.
    EXPECT_EQ(batch.run(inst.dir(), {"import", kCuit, "--reg", QString::number(kMensual), "--kind", "ret", "--year",
                                     "1999", "--month", "5", "--seq", "0", "--file", archivo({linea(5)})}),
              1);
    EXPECT_TRUE(batch.err.contains("no tiene la rama ret")) << batch.err.toStdString();
}

TEST_F(BatchImport, AProcessKilledDuringInsertionLeavesTheDeclarationAsBefore)
{
    const QStringList antes = filasGuardadas();
    QByteArray grande;
    for (int i = 0; i < 300000; ++i) grande += linea(10 + i).toLatin1() + "\r\n";
    const QString path = archivo(grande, "grande.txt");
    QProcess p;
    p.setProcessEnvironment(installationEnvironment(inst.dir()));
    p.start(QStringLiteral(KIVAR_BINARY_DIR) + "/kivar-batch", args(path));
    ASSERT_TRUE(p.waitForStarted());
    // Kill it once it says it is inserting, after it had time to write rows.
    QElapsedTimer t;
    t.start();
    while (!p.readAllStandardError().contains("Insertando") && t.elapsed() < 120000) {
        if (p.state() == QProcess::NotRunning) break;
        p.waitForReadyRead(100);
    }
    // The transaction of the insertion has written once the rollback
    // journal is there, and stays open while it is: the commit removes it.
    const QString journal = inst.path("kivar.db-journal");
    while (!QFileInfo::exists(journal) && p.state() == QProcess::Running && t.elapsed() < 120000) QThread::msleep(2);
    QThread::msleep(300);
    ASSERT_EQ(p.state(), QProcess::Running) << "the import ended before its insertion could be interrupted";
    ASSERT_TRUE(QFileInfo::exists(journal)) << "the import's transaction was not open";
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    // Killed inside its transaction: the journal is left behind, hot, for
    // the next open to roll back.
    EXPECT_GT(QFileInfo(journal).size(), 0);
    // Reopened, the declaration holds what it held before, and nothing flagged.
    EXPECT_EQ(filasGuardadas(), antes);
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    EXPECT_EQ(FormKit::Count(db, "retenciones", {}), 1);
}

} // namespace
