// A backup written onto a disk filled to several levels, and a return into
// an installation whose disk is filled so: each either ends whole or says
// which file could not be written, and leaves nothing of its own behind.

#include "store/backup_fixture.h"
#include "support/small_disk.h"

#include <QFileInfo>

using namespace kivar;
using namespace kivar::test;

namespace {

// Measures the two databases of a marked installation and derives from their sizes both the disk
// to mount and the free space left on it, so the levels follow the databases if they grow.
struct BackupFullDisk : InstallationBackup {
    qint64 app = 0, sys = 0, diskSize = 0;
    void SetUp() override
    {
        InstallationBackup::SetUp();
        app = QFileInfo(inst.path("kivar.db")).size();
        sys = QFileInfo(inst.path("Sistema.db")).size();
        // Room for both databases twice, plus 1 MiB. With app at 100 KiB and sys at 60 KiB this is
        // 1344 KiB, and the levels are 0, 4, 30, 110 and 1344 KiB; the first four are below the
        // 160 KiB that the two files take.
        diskSize = 2 * (app + sys) + 1024 * 1024;
    }
    // Free bytes left: none, part of the first file, part of the second, all it takes.
    QList<qint64> levels() const { return {0, 4096, sys / 2, sys + app / 2, diskSize}; }
};

TEST_F(BackupFullDisk, ABackupIsWholeOrNothing)
{
    int whole = 0, refused = 0;
    for (const qint64 level : levels()) {
        SCOPED_TRACE(QStringLiteral("%1 bytes libres").arg(level).toStdString());
        // A new disk for each level, so nothing from the round before takes up space or shows in
        // entries().
        SmallDisk disk(diskSize);
        if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
        disk.leaveFree(level);
        const QString target = disk.filePath("copia");
        if (batch.run(inst.dir(), {"backup", target}) == 0) {
            ++whole;
            EXPECT_EQ(disk.entries(), QStringList{"copia"});
            for (const char* f : {"kivar.db", "Sistema.db"})
                EXPECT_EQ(contents(QDir(target).filePath(f)), contents(inst.path(f)));
        } else {
            ++refused;
            EXPECT_TRUE(batch.err.contains(QDir::toNativeSeparators(target))) << batch.err.toStdString();
            EXPECT_TRUE(batch.err.contains("el disco está lleno")) << batch.err.toStdString();
            EXPECT_EQ(disk.entries(), QStringList());
        }
    }
    // Only the last level has room for both files; a second success would mean a backup was
    // reported as done in less space than its sources occupy.
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(refused, levels().size() - 1);
}

// The return keeps the current data in respaldos/ first: its disk holds the
// installation, the returned files and that copy.
TEST_F(BackupFullDisk, ARestoreIsWholeOrChangesNothing)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    app = QFileInfo(inst.path("kivar.db")).size();
    const qint64 restoreDisk = 3 * (app + sys) + 1024 * 1024;
    // Free bytes left: none, part of the returned files, all of them and part of the safety copy, all it takes.
    const QList<qint64> restoreLevels{0, 4096, sys / 2, sys + app / 2, app + sys + sys / 2, app + 2 * sys + app / 2, restoreDisk};
    int whole = 0, refused = 0;
    for (const qint64 level : restoreLevels) {
        SCOPED_TRACE(QStringLiteral("%1 bytes libres").arg(level).toStdString());
        SmallDisk disk(restoreDisk);
        if (!disk.mounted()) GTEST_SKIP() << "no se puede montar un tmpfs";
        const QString home = disk.filePath("kivar");
        ASSERT_TRUE(QDir().mkpath(home));
        for (const QString& f : {QStringLiteral("kivar.db"), QStringLiteral("Sistema.db"), QStringLiteral("kivar.db.lock")})
            ASSERT_TRUE(QFile::copy(inst.path(f), QDir(home).filePath(f)));
        disk.leaveFree(level);
        const auto before = folderState(home);
        const ProgramRun r = runProgram("kivar-batch", {"restore", backup}, installationEnvironment(home));
        if (r.exitCode == 0) {
            ++whole;
            for (const char* f : {"kivar.db", "Sistema.db"})
                EXPECT_EQ(digest(QDir(home).filePath(f)), digest(QDir(backup).filePath(f)));
            EXPECT_EQ(folderState(home).keys(), QStringList(before.keys()) << "respaldos");
        } else {
            ++refused;
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains("No se pudo escribir") && r.err.contains(QDir::toNativeSeparators(home) + "/"))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("el disco está lleno")) << r.err.toStdString();
            EXPECT_EQ(folderState(home), before);
        }
    }
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(refused, restoreLevels.size() - 1);
}

} // namespace
