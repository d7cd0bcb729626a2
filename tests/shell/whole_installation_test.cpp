// A new installation appears whole or not at all: a run that fails leaves
// nothing, a run that was killed leaves only what the next run clears, and
// what it creates is its owner's alone whatever the umask.

#include "shell/installation.h"
#include "shell/new_installation.h"
#include "store/data_session.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Every entry under `dir` (hidden ones too), relative to it.
QStringList entriesUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList complete(bool demo)
{
    QStringList out{"kivar", "kivar/Sistema.db", "kivar/help", "kivar/help/index.html", "kivar/kivar.db", "kivar/reports"};
    if (demo) out << "wexa.db";
    for (const QString& rel : entriesUnder(QStringLiteral(KIVAR_SOURCE_DIR "/reports"))) out << "kivar/reports/" + rel;
    out.sort();
    return out;
}

ProgramRun init(const QString& home, const std::function<void()>& inChild = {})
{
    QProcessEnvironment env = installationEnvironment({});
    env.insert("KIVAR_DATA_DIR", sourceData());
    return runProgram("kivar-batch", {"init", home, "--demo"}, env, 60000, inChild);
}

void move(const QString& from, const QString& to) { ASSERT_TRUE(QDir().rename(from, to)) << from.toStdString(); }

// The states a killed run can leave, rebuilt from a finished installation:
// the staging folder of the run, some of its files already in place.
struct Interrupted : ::testing::Test {
    QTemporaryDir root;
    QString home = QDir(root.path()).filePath("kivar");
    QString stage;  // the interrupted run's staging folder

    // A finished installation, taken apart into the staging folder of a
    // run that builds the installation folder whole.
    void stageWhole()
    {
        createInstallation(home, kPassword, true, sourceData());
        stage = QDir(root.path()).filePath(".kivar.kivar-nuevo-1a2b");
        ASSERT_TRUE(QDir().mkdir(stage));
        move(home, QDir(stage).filePath("inst"));
        move(hostDbPath(home), QDir(stage).filePath("wexa.db"));
    }
    // The same for a run into a folder that existed: files move in one by one.
    void stageInto()
    {
        stageWhole();
        ASSERT_TRUE(QDir().mkdir(home));
        const QString moved = QDir(root.path()).filePath(".kivar.kivar-nuevo-1a2b");
        stage = QDir(home).filePath(".kivar-nuevo-3c4d");
        move(moved, stage);
        QFile manifest(QDir(stage).filePath("publicar"));
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
        manifest.write("Sistema.db\nhelp\nreports\nkivar.db\n");
    }
    void publishHost() { ASSERT_EQ(::link(QFile::encodeName(QDir(stage).filePath("wexa.db")), QFile::encodeName(hostDbPath(home))), 0); }
    void moveIn(const QString& name) { move(QDir(stage).filePath("inst/" + name), QDir(home).filePath(name)); }

    // The next run clears what was left and builds the installation whole.
    void nextRunSucceeds()
    {
        const ProgramRun r = init(home);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(entriesUnder(root.path()), complete(true));
        DataSession app;
        EXPECT_EQ(app.Open(appDbPath(home), kPassword, true, false, DatabaseKind::App), 0) << app.OpenError().toStdString();
    }
};

} // namespace

TEST_F(Interrupted, WhileBuildingTheFolder) { stageWhole(); nextRunSucceeds(); }
TEST_F(Interrupted, AfterPublishingTheHostDatabase) { stageWhole(); publishHost(); nextRunSucceeds(); }
TEST_F(Interrupted, WhileMovingFilesIntoAnExistingFolder)
{
    stageInto();
    publishHost();
    moveIn("Sistema.db");
    moveIn("help");
    nextRunSucceeds();
}

TEST_F(Interrupted, AfterTheInstallationWasMadeItIsKeptAndTheLeftoverCleared)
{
    stageInto();
    publishHost();
    for (const char* name : {"Sistema.db", "help", "reports", "kivar.db"}) moveIn(name);
    const ProgramRun r = init(home);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Ya existe")) << r.err.toStdString();
    EXPECT_EQ(entriesUnder(root.path()), complete(true));
}

TEST(WholeInstallation, AFileSizeLimitIsReportedAndLeavesNothing)
{
    for (const rlim_t limit : {rlim_t(4096), rlim_t(40000), rlim_t(400000)}) {
        SCOPED_TRACE(limit);
        QTemporaryDir root;
        const QString home = QDir(root.path()).filePath("agentes/kivar");
        const ProgramRun r = init(home, [limit] {
            const rlimit l{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("el archivo alcanzó el tamaño máximo permitido")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(home + "/") || r.err.contains(hostDbPath(home))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("nuevo")) << r.err.toStdString();
        EXPECT_EQ(entriesUnder(root.path()), QStringList{}) << entriesUnder(root.path()).join(' ').toStdString();
        const ProgramRun again = init(home);
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    }
}

TEST(WholeInstallation, EverythingItMakesIsItsOwnersAloneUnderAnyUmask)
{
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath("agentes/kivar");
    const ProgramRun r = init(home, [] { ::umask(0); });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList made = entriesUnder(root.path());
    ASSERT_TRUE(made.contains("agentes/kivar/kivar.db"));
    for (const QString& rel : made) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(root.path()).filePath(rel)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << rel.toStdString();
    }
}
