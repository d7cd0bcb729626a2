// A file that grows or shrinks while the program copies it, changed by the
// power cut library right after the copy's first read: the backup of an
// installation, the reports and help a new installation takes, and the
// copy of a submission's records. Each copy is refused, naming the file,
// and leaves nothing where it would have gone; the file itself keeps what
// the change made of it and nothing more.

#include "store/backup_fixture.h"
#include "store/checked_file.h"
#include "store/filing_installation.h"
#include "support/file_contents.h"
#include "support/kill_harness.h"
#include "support/power_cut.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

constexpr qint64 kCopyPiece = 1 << 20;  // the copy reads a file in pieces of this size

QString changedWhileCopied(const QString& path) { return QStringLiteral("El archivo %1 cambió mientras se copiaba: ").arg(path); }

// What the change of the library left of a file that held `before`.
void expectOnlyTheChange(const QString& path, const QByteArray& before, long by)
{
    const QByteArray now = fileContents(path);
    if (by > 0) {
        EXPECT_EQ(now.size(), before.size() + by) << path.toStdString();
        EXPECT_TRUE(now.startsWith(before)) << path.toStdString();
    } else {
        EXPECT_EQ(now, before.left(before.size() + by)) << path.toStdString();
    }
}

struct SizeChange {
    const char* file;
    long by;  // bytes appended; negative, cut off the end
};

// The engine's online backup copies the pages the database's header counts:
// bytes appended to the file are left out and the copy passes every check;
// pages cut off make the backup fail, telling the copy is damaged. Both are
// refused as a file that changed, named.
TEST_F(InstallationBackup, ADatabaseThatChangesSizeWhileCopiedIsRefused)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    for (const SizeChange& c : {SizeChange{"kivar.db", 65536}, SizeChange{"kivar.db", 1}, SizeChange{"kivar.db", -4096},
                            SizeChange{"Sistema.db", 4096}, SizeChange{"Sistema.db", -4096}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.by));
        QTemporaryDir tmp;
        const QString root = QDir(tmp.path()).canonicalPath();
        const QString home = root + "/i";
        copyTree(inst.dir(), home);
        const QString file = QDir(home).filePath(c.file);
        const QByteArray before = fileContents(file);
        const QString target = root + "/copias/lunes";
        // Opened three times by the checks before the copy; the fourth opening is the copy's.
        const ProgramRun r = runProgram("kivar-batch", {"backup", target},
                                        changingOnRead(installationEnvironment(home), file, c.by, 4));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(changedWhileCopied(file))) << r.err.toStdString();
        EXPECT_FALSE(pathTaken(target));
        EXPECT_EQ(entriesIn(root + "/copias"), QStringList{});
        expectOnlyTheChange(file, before, c.by);
    }
}

// A restore copies the backup's files beside the installation's before it
// checks them: a backup file that changes is refused and the installation
// keeps its own.
TEST_F(InstallationBackup, ABackupFileThatChangesSizeWhileRestoredIsRefused)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    const auto installed = folderState(inst.dir());
    for (const SizeChange& c : {SizeChange{"kivar.db", 4096}, SizeChange{"kivar.db", -1}, SizeChange{"Sistema.db", -4096}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.by));
        QTemporaryDir tmp;
        const QString copy = QDir(tmp.path()).canonicalPath() + "/copia";
        copyTree(backup, copy);
        const QString file = QDir(copy).filePath(c.file);
        const QByteArray before = fileContents(file);
        const ProgramRun r = runProgram("kivar-batch", {"restore", copy}, changingOnRead(installationEnvironment(inst.dir()), file, c.by));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(changedWhileCopied(file))) << r.err.toStdString();
        EXPECT_EQ(folderState(inst.dir()), installed);
        expectOnlyTheChange(file, before, c.by);
    }
}

// A new installation copies the reports and help it is given: a file of
// either, one read in a single piece and one in several, changes.
TEST(ChangedWhileCopied, AReportOrHelpFileThatChangesSizeIsRefusedAndNoInstallationIsMade)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    struct Case {
        const char* file;
        qint64 size;
        long by;
        bool homeExists;  // the installation's folder is there, empty
    };
    for (const Case& c : {Case{"reports/retenciones/ddjj.rpt", 1000, 10, false},
                          Case{"reports/retenciones/ddjj.rpt", 1000, -1, false},
                          Case{"reports/retenciones/ddjj.rpt", 1000, -1000, true},
                          Case{"help/índice.html", kCopyPiece + 1, 1, false}, Case{"help/índice.html", 3 * kCopyPiece, -1, true},
                          Case{"help/índice.html", kCopyPiece, -(kCopyPiece / 2), false}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size) + " " + std::to_string(c.by));
        QTemporaryDir tmp;
        const QString root = QDir(tmp.path()).canonicalPath();
        copyTree(sourceData(), root + "/share/data");
        ASSERT_TRUE(QDir().mkpath(root + "/share/reports/retenciones"));
        ASSERT_TRUE(QDir().mkpath(root + "/share/help"));
        writeFile(root + "/share/reports/retenciones/ddjj.rpt", QByteArray(int(c.file[0] == 'r' ? c.size : 10), 'r'));
        writeFile(root + "/share/help/índice.html", QByteArray(int(c.file[0] == 'h' ? c.size : 10), 'h'));
        const QString file = root + "/share/" + QString::fromUtf8(c.file);
        const QByteArray before = fileContents(file);
        const QString home = root + "/casas/nueva";
        if (c.homeExists) {
            ASSERT_TRUE(QDir().mkpath(home));
        }
        QProcessEnvironment env = installationEnvironment({});
        env.insert("KIVAR_DATA_DIR", root + "/share/data");
        const ProgramRun r = runProgram("kivar-batch", {"init", home}, changingOnRead(env, file, c.by));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(changedWhileCopied(file))) << r.err.toStdString();
        if (c.homeExists) {
            EXPECT_EQ(entriesIn(home), QStringList{});
        } else {
            EXPECT_FALSE(pathTaken(root + "/casas"));
        }
        expectOnlyTheChange(file, before, c.by);
    }
}

// The records of a submission are copied where --records says from the
// generation's work file.
TEST(ChangedWhileCopied, RecordsThatChangeSizeWhileCopiedAreRefusedAndNothingIsDelivered)
{
    if (!powerCutAvailable()) GTEST_SKIP() << "sin la biblioteca del corte de energía (compilación con sanitizadores)";
    Filing base(1);
    QString problem;
    const QString before = reopenedState(base.inst.dir(), problem);
    ASSERT_FALSE(before.isEmpty()) << problem.toStdString();
    for (const long by : {1L, 4096L, -1L, -100L}) {
        SCOPED_TRACE(by);
        QTemporaryDir tmp;
        const QString root = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        ASSERT_TRUE(QDir().mkpath(root + "/out"));
        QProcessEnvironment env = installationEnvironment(base.inst.dir(), kPassword);
        env.insert("TMPDIR", root + "/tmp");
        const QString records = root + "/registros.txt";
        const ProgramRun r =
            runProgram("kivar-batch", base.keyArgs("submission") + QStringList{"--form", "5011", "--out", root + "/out", "--records", records},
                       changingOnRead(env, root + "/tmp/kivar-gen-*/z.txt", by));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("cambió mientras se copiaba: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(root + "/tmp/kivar-gen-")) << r.err.toStdString();
        EXPECT_FALSE(pathTaken(records));
        EXPECT_EQ(entriesIn(root + "/out"), QStringList{});
        EXPECT_EQ(entriesIn(root + "/tmp"), QStringList{});
        EXPECT_EQ(reopenedState(base.inst.dir(), problem), before) << problem.toStdString();
    }
    // Unchanged, the same run delivers the file and its records.
    QTemporaryDir tmp;
    QProcessEnvironment env = installationEnvironment(base.inst.dir(), kPassword);
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/out"));
    const ProgramRun r = runProgram("kivar-batch", base.keyArgs("submission") + QStringList{"--form", "5011", "--out", tmp.path() + "/out",
                                                                                           "--records", tmp.path() + "/registros.txt"},
                                    changingOnRead(env, tmp.path() + "/no-existe", 1));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.path() + "/registros.txt").size() > 0);
}

} // namespace
