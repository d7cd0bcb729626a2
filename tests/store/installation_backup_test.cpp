#include "store/backup_fixture.h"
#include "store/installation_backup.h"
#include "support/kill_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace kivar;
using namespace kivar::test;

namespace {

TEST_F(InstallationBackup, RestoresTheDeclarationsAfterTheInstallationIsDamaged)
{
    const QString before = contents(inst.path("kivar.db"));
    const QString systemBefore = contents(inst.path("Sistema.db"));
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    EXPECT_EQ(contents(QDir(backup).filePath("kivar.db")), before);
    EXPECT_EQ(contents(QDir(backup).filePath("Sistema.db")), systemBefore);
    // Only the two databases, and no work folder beside the copy.
    EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"Sistema.db", "kivar.db"}));
    EXPECT_EQ(QDir(backup + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"lunes"});

    mark(inst.path("kivar.db"), QStringLiteral("después"));
    damage(inst.path("kivar.db"), 4096);
    damage(inst.path("Sistema.db"), 0);
    QFile journal(inst.path("kivar.db-journal"));  // a stale journal must not be played into the copy
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(2048, '\x01'));
    journal.close();

    ASSERT_EQ(batch.run(inst.dir(), {"restore", backup}), 0) << batch.err.toStdString();
    EXPECT_EQ(digest(inst.path("kivar.db")), digest(QDir(backup).filePath("kivar.db")));
    EXPECT_EQ(contents(inst.path("kivar.db")), before);
    EXPECT_EQ(contents(inst.path("Sistema.db")), systemBefore);
    EXPECT_FALSE(QFile::exists(inst.path("kivar.db-journal")));
    EXPECT_TRUE(QDir(inst.dir()).entryList({".*restaurando"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QFile::permissions(inst.path("kivar.db")) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// A copy that is not ours, or not whole, is refused and the installation is
// left byte for byte as it was.
TEST_F(InstallationBackup, RestoreRefusesACopyThatIsNotOursOrNotIntact)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    const QByteArray app = digest(inst.path("kivar.db"));
    const QByteArray sys = digest(inst.path("Sistema.db"));

    struct Case {
        const char* name;
        std::function<void(const QString& dir)> spoil;
        const char* said;
    };
    const QList<Case> cases{
        {"kinds swapped",
         [](const QString& dir) {
             QFile::rename(dir + "/kivar.db", dir + "/x");
             QFile::rename(dir + "/Sistema.db", dir + "/kivar.db");
             QFile::rename(dir + "/x", dir + "/Sistema.db");
         },
         "no la base de datos"},
        {"file missing", [](const QString& dir) { QFile::remove(dir + "/kivar.db"); }, "no existe"},
        {"damaged", [](const QString& dir) { damage(dir + "/kivar.db", 8192); }, "kivar.db"},
        {"not a database", [](const QString& dir) { damage(dir + "/kivar.db", 0); }, "no es una base de datos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir spoilt;
        for (const QString& f : {QStringLiteral("kivar.db"), QStringLiteral("Sistema.db")})
            ASSERT_TRUE(QFile::copy(QDir(backup).filePath(f), QDir(spoilt.path()).filePath(f)));
        c.spoil(spoilt.path());
        EXPECT_EQ(batch.run(inst.dir(), {"restore", spoilt.path()}), 1);
        EXPECT_TRUE(batch.err.contains(QString::fromUtf8(c.said))) << batch.err.toStdString();
        EXPECT_EQ(digest(inst.path("kivar.db")), app);
        EXPECT_EQ(digest(inst.path("Sistema.db")), sys);
    }

    // Another password: the copy belongs to another installation.
    const ProgramRun other = runProgram("kivar-batch", {"restore", backup}, installationEnvironment(inst.dir(), "otra"));
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.err.contains("contraseña")) << other.err.toStdString();
    EXPECT_EQ(digest(inst.path("kivar.db")), app);
}

TEST_F(InstallationBackup, BothRefuseWhileTheProgramRuns)
{
    DataSession running;  // holds the instance lock as the program does
    ASSERT_EQ(running.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    EXPECT_EQ(batch.run(inst.dir(), {"backup", backup}), 1);
    EXPECT_TRUE(batch.err.contains("en uso")) << batch.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(QDir(backup + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    running.Close();

    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    ASSERT_EQ(running.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    const QByteArray app = digest(inst.path("kivar.db"));
    EXPECT_EQ(batch.run(inst.dir(), {"restore", backup}), 1);
    EXPECT_TRUE(batch.err.contains("en uso")) << batch.err.toStdString();
    EXPECT_EQ(digest(inst.path("kivar.db")), app);
}

TEST_F(InstallationBackup, BackupNeverWritesIntoAFolderThatHoldsFiles)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    const QByteArray first = digest(QDir(backup).filePath("kivar.db"));
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    EXPECT_EQ(batch.run(inst.dir(), {"backup", backup}), 1);
    EXPECT_TRUE(batch.err.contains("ya existe")) << batch.err.toStdString();
    EXPECT_EQ(digest(QDir(backup).filePath("kivar.db")), first);
}

// A target that is a link is refused, whether it leads to a folder or
// nowhere, and nothing is written where it leads.
TEST_F(InstallationBackup, BackupRefusesATargetThatIsALink)
{
    QTemporaryDir elsewhere;
    const QString parent = QDir::cleanPath(backup + "/..");
    ASSERT_TRUE(QDir().mkpath(parent));
    for (const QString& to : {elsewhere.path(), elsewhere.path() + "/nada"}) {
        SCOPED_TRACE(to.toStdString());
        QFile::remove(backup);
        ASSERT_TRUE(QFile::link(to, backup));
        EXPECT_EQ(batch.run(inst.dir(), {"backup", backup}), 1);
        EXPECT_TRUE(batch.err.contains(QDir::toNativeSeparators(QDir::cleanPath(backup)) + ": es un enlace simbólico")) << batch.err.toStdString();
        EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{"lunes"});
    }
}

// The work folder of a copy holds whole databases: the next copy removes
// those of copies that were killed, never one whose process still runs.
TEST_F(InstallationBackup, ACopyRemovesTheWorkFoldersOfCopiesThatWereKilled)
{
    const QString parent = QDir::cleanPath(backup + "/..");
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString left = QStringLiteral(".martes.parcial-%1-AbC123").arg(gone);
    const QString running = QStringLiteral(".lunes.parcial-%1-XyZ789").arg(QCoreApplication::applicationPid());
    for (const QString& name : {left, running}) {
        ASSERT_TRUE(QDir().mkpath(parent + "/" + name));
        ASSERT_TRUE(QFile::copy(inst.path("kivar.db"), parent + "/" + name + "/kivar.db"));
    }
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), (QStringList{running, "lunes"}));
    QDir(parent + "/" + running).removeRecursively();

    // Copies killed at random instants, then one that ends.
    auto [kills, random] = killPlan();
    const QProcessEnvironment env = installationEnvironment(inst.dir());
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runProgram("kivar-batch", {"backup", parent + "/medida"}, env).exitCode, 0);
    const qint64 micros = clock.nsecsElapsed() / 1000;
    QStringList made{"lunes", "medida", "ultima"};
    for (int k = 0; k < kills; ++k) {
        const QString name = QStringLiteral("cortada%1").arg(k);
        ASSERT_GE(killAtRandom({"backup", parent + "/" + name}, env, micros, random), 0);
        if (QFileInfo::exists(parent + "/" + name)) {
            made << name;  // renamed into place before the kill: whole
            EXPECT_EQ(contents(parent + "/" + name + "/kivar.db"), contents(inst.path("kivar.db")));
        }
    }
    ASSERT_EQ(batch.run(inst.dir(), {"backup", parent + "/ultima"}), 0) << batch.err.toStdString();
    made.sort();
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), made);
}

// A return that runs out of room (here a limit on the size of the files it
// may write) says which file and why, and the installation stays as it was.
TEST_F(InstallationBackup, ARestoreThatRunsOutOfRoomChangesNothing)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    const auto before = folderState(inst.dir());
    const qint64 largest = std::max(QFileInfo(inst.path("kivar.db")).size(), QFileInfo(inst.path("Sistema.db")).size());
    for (const rlim_t limit : {rlim_t(1), rlim_t(largest / 2), rlim_t(largest - 1)}) {
        SCOPED_TRACE(limit);
        const ProgramRun r = runProgram("kivar-batch", {"restore", backup}, installationEnvironment(inst.dir()), 60000,
                                        [limit] {
                                            const struct rlimit l{limit, limit};
                                            ::setrlimit(RLIMIT_FSIZE, &l);
                                        });
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("No se pudo escribir") && r.err.contains(QDir::toNativeSeparators(inst.dir()) + "/"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("tamaño máximo")) << r.err.toStdString();
        EXPECT_EQ(folderState(inst.dir()), before);
    }
}

} // namespace

// A return cut short: before every file was in place the installation keeps
// its own; after, the next opening finishes it. Either way both databases
// come from the same side, and no work file stays.
TEST_F(InstallationBackup, AReturnCutShortIsDroppedOrFinishedOnTheNextOpening)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    mark(inst.path("Sistema.db"), QStringLiteral("después"));
    const QString app = contents(inst.path("kivar.db")), sys = contents(inst.path("Sistema.db"));
    const auto stage = [&](const QString& name) {
        ASSERT_TRUE(QFile::copy(QDir(backup).filePath(name), inst.path("." + name + ".restaurando")));
    };
    const auto leftovers = [&] { return QDir(inst.dir()).entryList({".*restaur*"}, QDir::Files | QDir::Hidden); };

    // Cut while copying: one file staged, no mark.
    stage("Sistema.db");
    completeInterruptedRestore(inst.dir());
    EXPECT_EQ(contents(inst.path("kivar.db")), app);
    EXPECT_EQ(contents(inst.path("Sistema.db")), sys);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // Cut between the renames: Sistema.db already returned, kivar.db staged, the mark written.
    ASSERT_TRUE(QFile::remove(inst.path("Sistema.db")));
    ASSERT_TRUE(QFile::copy(QDir(backup).filePath("Sistema.db"), inst.path("Sistema.db")));
    stage("kivar.db");
    QFile ready(inst.path(".restauracion-lista"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    // The program's own opening finishes it.
    createHostWithAgent(inst.dir(), "30500010912");
    EXPECT_EQ(batch.run(inst.dir(), {"agent-show", "30500010912"}), 0) << batch.err.toStdString();
    EXPECT_EQ(contents(inst.path("kivar.db")), contents(QDir(backup).filePath("kivar.db")));
    EXPECT_EQ(contents(inst.path("Sistema.db")), contents(QDir(backup).filePath("Sistema.db")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}
