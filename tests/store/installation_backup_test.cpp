#include "shell/new_installation.h"
#include "store/installation_backup.h"
#include "store/data_session.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What a database holds, as text: its tables and the rows of its meta table.
QString contents(const QString& path)
{
    DataSession db;
    if (db.Open(path, kPassword, false, true) != 0) return QStringLiteral("(no abre) ") + db.OpenError();
    QString text;
    const Recordset tables = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
    for (int i = 0; i < tables.recordCount(); ++i) text += tables.value(i, "name").toString() + QLatin1Char('\n');
    const Recordset meta = db.OpenRecordset(QStringLiteral("SELECT clave, valor FROM kivarMeta ORDER BY clave"));
    for (int i = 0; i < meta.recordCount(); ++i)
        text += meta.value(i, "clave").toString() + QLatin1Char('=') + meta.value(i, "valor").toString() + QLatin1Char('\n');
    return text;
}

void mark(const QString& path, const QString& value)
{
    DataSession db;
    ASSERT_EQ(db.Open(path, kPassword, false, false), 0) << db.OpenError().toStdString();
    db.Execute(QStringLiteral("INSERT OR REPLACE INTO kivarMeta VALUES ('marca', ?)"), {value});
}

// Overwrites the bytes of `path` from `offset` on with garbage, keeping its size.
void damage(const QString& path, qint64 offset)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, offset);
    f.seek(offset);
    f.write(QByteArray(int(size - offset), '\xA5'));
}

struct InstallationBackup : ::testing::Test {
    TempInstallation inst;
    QString backup = QDir(inst.dir()).filePath("../copias/lunes");
    BatchRunner batch;

    void SetUp() override
    {
        createInstallation(inst.dir(), kPassword, false, QStringLiteral(KIVAR_SOURCE_DIR "/data"));
        mark(inst.path("kivar.db"), QStringLiteral("antes"));
    }
};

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
