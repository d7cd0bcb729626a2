// A folder sync that fails (EIO, from the power cut library): a file that
// already holds its name stays whole and the failure names it; a folder
// made is named; a verb that meets such a failure says so, never that it
// is done, and loses nothing.

#include "store/checked_file.h"
#include "store/filing_installation.h"
#include "support/file_contents.h"
#include "support/kill_harness.h"
#include "support/power_cut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

const QString kDiskFailed = QStringLiteral("falló la lectura o escritura del disco");

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se lee)");
}

// The program's file functions run by the probe with the sync of `folder` failing.
ProgramRun probe(const QStringList& args, const QString& folder)
{
#ifdef KIVAR_FILE_PROBE
    return runFile(QStringLiteral(KIVAR_FILE_PROBE), args, failingFolderSync(QProcessEnvironment::systemEnvironment(), folder));
#else
    (void)args;
    (void)folder;
    return {};
#endif
}

TEST(FailedFolderSync, AFileThatHoldsItsNameStaysWholeAndTheFailureNamesIt)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).canonicalPath();
    const QByteArray content = "línea 1 ñ\nlínea 2 \xe2\x82\xac\n";
    struct Case {
        const char* mode;
        const char* old;  // what was at the name before; null: nothing
    };
    for (const Case& c : {Case{"replace", "el archivo anterior, más largo que el nuevo de sobra\n"}, Case{"replace", nullptr},
                          Case{"new", nullptr}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.old ? " sobre un archivo" : ""));
        const QString path = dir + "/ddjj ñ.txt";
        QFile::remove(path);
        if (c.old) writeWholeFile(path, c.old);
        const ProgramRun r = probe({c.mode, path, QString::fromUtf8(content)}, dir);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("No se pudo escribir el archivo %1: falló la lectura o escritura del disco.").arg(path));
        EXPECT_EQ(bytesOf(path), content);
        EXPECT_EQ(entriesIn(dir), QStringList{"ddjj ñ.txt"});  // no work file beside it
    }
    // Another folder's sync failing leaves this one alone.
    const ProgramRun fine = probe({"replace", dir + "/otro.txt", "x"}, dir + "/sub");
    EXPECT_EQ(fine.exitCode, 0) << fine.err.toStdString();
    EXPECT_EQ(bytesOf(dir + "/otro.txt"), "x");
}

TEST(FailedFolderSync, AFolderMadeThatCannotBeSyncedIsNamed)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    struct Case {
        const char* failing;  // the folder whose sync fails, below the test's folder
        const char* named;    // the folder the message names
    };
    // The new folder's own sync, and the sync of the folder that holds it
    // (an existing one, then one just made).
    for (const Case& c : {Case{"/año/b", "/año/b"}, Case{"/año", "/año"}, Case{"", "/año"}}) {
        SCOPED_TRACE(c.failing);
        QTemporaryDir tmp;
        const QString dir = QDir(tmp.path()).canonicalPath();
        const ProgramRun r = probe({"folders", dir + "/año/b"}, dir + QString::fromUtf8(c.failing));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.trimmed(),
                  QStringLiteral("No se pudo crear la carpeta %1: falló la lectura o escritura del disco.").arg(dir + QString::fromUtf8(c.named)));
    }
    QTemporaryDir tmp;
    const ProgramRun fine = probe({"folders", tmp.path() + "/año/b"}, tmp.path() + "/otra");
    EXPECT_EQ(fine.exitCode, 0) << fine.err.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.path() + "/año/b").isDir());
}

// The submission writes its records and the records with their header over
// the work files of the generation: each folder sync it makes itself fails
// in turn. The database engine's own folder syncs, in the installation's
// folder, are the engine's to check.
TEST(FailedFolderSync, ASubmissionToldTheFailureAndKeptEveryFile)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    Filing base(300);
    QTemporaryDir start;
    const QString tmpl = start.path() + "/r";
    copyInstallation(base.root(), tmpl);
    QDir().mkpath(tmpl + "/out");
    QString problem;
    auto runIn = [&](const QString& root, const QString& shadow, long failing) {
        QProcessEnvironment env = installationEnvironment(root + "/kivar", kPassword);
        QDir().mkpath(root + "/tmp");
        env.insert("TMPDIR", root + "/tmp");
        CutPlan plan;
        plan.failFolderSync = failing;
        return runWithPowerCut(base.keyArgs("submission") + QStringList{"--form", "5011", "--out", root + "/out"}, env, root,
                               shadow, plan);
    };
    QTemporaryDir wholeDir, wholeShadow;
    copyTree(tmpl, wholeDir.path() + "/r");
    const QString before = reopenedState(wholeDir.path() + "/r/kivar", problem);
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();
    const CutRun whole = runIn(wholeDir.path() + "/r", wholeShadow.path(), 0);
    ASSERT_EQ(whole.run.exitCode, 0) << whole.run.err.toStdString();
    ASSERT_FALSE(whole.folderSyncs.isEmpty());
    const QString after = reopenedState(wholeDir.path() + "/r/kivar", problem);
    const QStringList delivered = entriesIn(wholeDir.path() + "/r/out");
    ASSERT_EQ(delivered.size(), 1);
    const QByteArray file = bytesOf(wholeDir.path() + "/r/out/" + delivered[0]);
    const QString saidDone = whole.run.out.trimmed().split(QLatin1Char('\n')).last().section(QLatin1Char('/'), -1);

    int failed = 0;
    for (long n = 1; n <= whole.folderSyncs.size(); ++n) {
        const QString folder = whole.folderSyncs[n - 1];
        if (folder == QDir(wholeDir.path() + "/r/kivar").canonicalPath()) continue;
        ++failed;
        SCOPED_TRACE("falla la sincronización de " + folder.toStdString());
        QTemporaryDir runDir, shadow;
        const QString root = runDir.path() + "/r";
        copyTree(tmpl, root);
        const CutRun r = runIn(root, shadow.path(), n);
        EXPECT_NE(r.run.exitCode, 0) << r.run.out.toStdString();
        EXPECT_TRUE(r.run.err.contains(kDiskFailed)) << r.run.err.toStdString();
        EXPECT_FALSE(r.run.out.contains(saidDone)) << r.run.out.toStdString();
        const QString state = reopenedState(root + "/kivar", problem);
        EXPECT_TRUE(state == before || state == after) << problem.toStdString();
        // What was delivered is the whole file or nothing.
        const QStringList out = entriesIn(root + "/out");
        EXPECT_TRUE(out.isEmpty() || (out == delivered && bytesOf(root + "/out/" + out[0]) == file)) << out.join(", ").toStdString();
    }
    // The work files' folder three times (records, header, their copy), the output folder once.
    EXPECT_GE(failed, 4);
}

} // namespace
