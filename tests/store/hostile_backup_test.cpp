// Backups that are not what the program makes: each is refused before the
// installation changes, says which file and why, and leaves the backup
// folder as it was (nothing written beside its files).

#include "store/backup_fixture.h"
#include "store/form_kit.h"
#include "support/file_contents.h"

#include <QTemporaryDir>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Runs `sql` on the database at `path` as anyone could, outside the program.
void alter(const QString& path, const char* sql, bool keepLog = false)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of making an empty database that
    // a test would then take for a spoilt copy.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Closing the last connection normally moves the log into the database and deletes the -wal
    // file. This setting skips that step, so what `sql` wrote in write-ahead-log mode stays in the
    // log.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    // sqlite3_exec runs statements parted by semicolons in order and stops at the first that
    // fails, so callers can pass several in one string. `error` stays null on success, which
    // sqlite3_free accepts.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Reads the 100 bytes of the SQLite file header. Bytes 18 and 19 are the write and read format
// versions: 1 for a rollback journal, 2 for a write-ahead log. A file that can't be opened gives
// an empty array, so callers check the file before indexing into it.
QByteArray header(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

// Takes a good backup and then marks the installation, so the two differ. A restore that went
// through when it had to be refused would therefore show up as a changed digest.
struct HostileBackup : InstallationBackup {
    void SetUp() override
    {
        InstallationBackup::SetUp();
        ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
        mark(inst.path("kivar.db"), QStringLiteral("después"));
    }
    // A fresh copy of the good backup to spoil.
    QString copyOfBackup(const QTemporaryDir& into) const
    {
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        for (const QString& f : {QStringLiteral("kivar.db"), QStringLiteral("Sistema.db")})
            EXPECT_TRUE(QFile::copy(QDir(backup).filePath(f), QDir(into.path()).filePath(f)));
        return into.path();
    }
};

TEST_F(HostileBackup, RestoreRefusesWhatTheProgramDoesNotMakeAndChangesNothing)
{
    // `said` and `file` are looked for separately in the error output, so a case fails if the
    // reason is right but the path is not, or the other way round.
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> spoil;
        const char* file;  // the file the message names
        const char* said;
    };
    const QList<Case> cases{
        {"trigger", [](const QString& d) {
             // The file is still a well-formed database after this, so an integrity check alone
             // would pass it; the refusal has to come from looking at the schema.
             alter(d + "/kivar.db", "CREATE TRIGGER borrar AFTER INSERT ON retenciones BEGIN DELETE FROM ddjj; END");
         }, "kivar.db", "contiene el disparador «borrar», que el programa no crea"},
        {"trigger in Sistema.db", [](const QString& d) {
             alter(d + "/Sistema.db", "CREATE TRIGGER t AFTER UPDATE ON MsgConfig BEGIN DELETE FROM Regimenes; END");
         }, "Sistema.db", "el disparador «t»"},
        {"view", [](const QString& d) { alter(d + "/kivar.db", "CREATE VIEW todo AS SELECT * FROM ddjj"); },
         "kivar.db", "la vista «todo»"},
        {"extra table", [](const QString& d) { alter(d + "/kivar.db", "CREATE TABLE extra (x)"); },
         "kivar.db", "la tabla «extra», que el programa no crea"},
        {"extra index", [](const QString& d) { alter(d + "/kivar.db", "CREATE INDEX otro ON ddjj (genero)"); },
         "kivar.db", "el índice «otro»"},
        {"missing column", [](const QString& d) { alter(d + "/kivar.db", "ALTER TABLE pagCuentas DROP COLUMN fecha"); },
         "kivar.db", "la tabla «pagCuentas» no tiene la definición que le da el programa"},
        {"missing index", [](const QString& d) { alter(d + "/kivar.db", "DROP INDEX retenciones_ix2"); },
         "kivar.db", "le falta el índice «retenciones_ix2»"},
        {"missing table", [](const QString& d) { alter(d + "/Sistema.db", "DROP TABLE perComp"); },
         "Sistema.db", "le falta la tabla «perComp»"},
        {"fifo", [](const QString& d) {
             // Opening a FIFO for reading normally blocks until a writer appears, so the kind of
             // file has to be found out before the database is opened.
             QFile::remove(d + "/kivar.db");
             ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/kivar.db").constData(), 0600), 0);
         }, "kivar.db", "es una tubería (FIFO)"},
        {"fifo as its log", [](const QString& d) {
             // Both databases are good here; only the log's name is taken, and the message must
             // name the log's path rather than stop at Sistema.db.
             ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/Sistema.db-wal").constData(), 0600), 0);
         }, "Sistema.db-wal", "es una tubería (FIFO)"},
        {"symlink", [](const QString& d) {
             // The database moves one level up, into the case's own temporary root, and goes away
             // with it. The link leads to an intact database, so being a link is the only ground
             // for refusal.
             QFile::rename(d + "/kivar.db", d + "/../otra.db");
             ASSERT_TRUE(QFile::link(d + "/../otra.db", d + "/kivar.db"));
         }, "kivar.db", "es un enlace simbólico"},
        {"folder", [](const QString& d) {
             QFile::remove(d + "/kivar.db");
             ASSERT_TRUE(QDir(d).mkdir("kivar.db"));
         }, "kivar.db", "es una carpeta"},
        {"hot journal", [](const QString& d) {
             // The 8 bytes from the hex string and 4088 of filler make a journal of 4096 bytes.
             // The database itself is untouched.
             writeFile(d + "/kivar.db-journal", QByteArray::fromHex("d9d505f920a163d7") + QByteArray(4088, '\x01'));
         }, "kivar.db", "diario de transacción sin terminar"},
    };
    const QByteArray app = digest(inst.path("kivar.db")), sys = digest(inst.path("Sistema.db"));
    const auto installation = folderState(inst.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // The copy sits in a subfolder because the symlink case needs a parent folder it can write
        // to.
        QDir(root.path()).mkdir("copia");
        const QString dir = root.path() + "/copia";
        for (const QString& f : {QStringLiteral("kivar.db"), QStringLiteral("Sistema.db")})
            ASSERT_TRUE(QFile::copy(QDir(backup).filePath(f), QDir(dir).filePath(f)));
        c.spoil(dir);
        // Taken after spoiling, so the last comparison of the loop shows only what the restore
        // itself did to the folder.
        const auto spoilt = folderState(dir);
        EXPECT_EQ(batch.run(inst.dir(), {"restore", dir}), 1);
        EXPECT_TRUE(batch.err.contains(QString::fromUtf8(c.said))) << batch.err.toStdString();
        EXPECT_TRUE(batch.err.contains(QDir(dir).filePath(c.file))) << batch.err.toStdString();
        EXPECT_EQ(digest(inst.path("kivar.db")), app);
        EXPECT_EQ(digest(inst.path("Sistema.db")), sys);
        // The digests cover the two databases; this also catches a work file left beside them.
        EXPECT_EQ(folderState(inst.dir()), installation);
        EXPECT_EQ(folderState(dir), spoilt);
    }
}

// A copy kept in write-ahead-log mode comes back in the rollback journal the
// program uses, with what its log held, and nothing is written beside it.
TEST_F(HostileBackup, RestoreBringsAWriteAheadLogCopyBackInTheProgramsJournal)
{
    createHostWithAgent(inst.dir(), "30500010912");
    // With the log emptied, closing has already put the new row in kivar.db. With the log kept,
    // the row is still in kivar.db-wal, and a restore that took the main file alone would lose it.
    for (const bool logKept : {false, true}) {
        SCOPED_TRACE(logKept ? "log kept beside" : "log emptied");
        QTemporaryDir root;
        const QString dir = copyOfBackup(root);
        // The mode change comes first so that the INSERT goes through the log. The mode is stored
        // in the file header and outlives this connection.
        alter(dir + "/kivar.db", "PRAGMA journal_mode = WAL; INSERT OR REPLACE INTO kivarMeta VALUES ('marca', 'en el registro')",
              logKept);
        // These two checks prove the setup: the log is there or gone as the pass intends, and the
        // header says write-ahead log. Otherwise the rest could pass without testing the
        // conversion.
        ASSERT_EQ(QFile::exists(dir + "/kivar.db-wal"), logKept);
        ASSERT_EQ(header(dir + "/kivar.db").at(18), 2);
        const auto kept = folderState(dir);

        ASSERT_EQ(batch.run(inst.dir(), {"restore", dir}), 0) << batch.err.toStdString();
        EXPECT_EQ(folderState(dir), kept);
        const QByteArray h = header(inst.path("kivar.db"));
        EXPECT_EQ(h.at(18), 1);
        EXPECT_EQ(h.at(19), 1);
        EXPECT_TRUE(contents(inst.path("kivar.db")).contains("marca=en el registro")) << contents(inst.path("kivar.db")).toStdString();
        // QDir::Hidden is needed for the last pattern, whose names begin with a dot.
        EXPECT_EQ(QDir(inst.dir()).entryList({"*-wal", "*-shm", "*-journal", ".*restaura*"}, QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(batch.run(inst.dir(), {"agent-show", "30500010912"}), 0) << batch.err.toStdString();
    }
}

// A copy taken by an earlier version of the program is brought up to the
// current layout beside its place, then checked like any other.
TEST_F(HostileBackup, RestoreBringsAnOlderLayoutUpToDate)
{
    QTemporaryDir root;
    const QString dir = copyOfBackup(root);
    // Both changes are needed together. With the current version number a missing index is a
    // reason to refuse, as the "missing index" case shows; with version 1 it is part of an older
    // layout to be upgraded.
    alter(dir + "/kivar.db", "UPDATE kivarMeta SET valor = '1' WHERE clave = 'schemaVersion'; DROP INDEX retenciones_ix3");
    ASSERT_EQ(batch.run(inst.dir(), {"restore", dir}), 0) << batch.err.toStdString();
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, true), 0) << db.OpenError().toStdString();
    EXPECT_EQ(db.SchemaVersion(), currentSchemaVersion(DatabaseKind::App));
    // The count is 1 only if the upgrade created the dropped index again.
    EXPECT_EQ(db.OpenRecordset("SELECT name FROM sqlite_master WHERE name = 'retenciones_ix3'").recordCount(), 1);
}

} // namespace

// A copy whose kept totals disagree with its rows is restored with the
// totals its rows give.
TEST_F(HostileBackup, ACopyWithDriftedTotalsIsRestoredWithTheTotalsOfItsRows)
{
    QTemporaryDir root;
    const QString dir = copyOfBackup(root);
    // The row agrees with itself (q1 12345 + q2 0 = total 12345, from 3 rows), so only a
    // comparison with the detail rows can show that it is wrong.
    alter(dir + "/kivar.db",
          "INSERT INTO sumasRet (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, filas, total, q1, q2) "
          "VALUES ('30500010912', 2001, 5, 0, 0, 1, 1, 3, 12345, 12345, 0)");
    ASSERT_EQ(batch.run(inst.dir(), {"restore", dir}), 0) << batch.err.toStdString();
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, false, true), 0);
    EXPECT_EQ(FormKit::Count(db, "sumasRet", {}), 0);  // no row of the copy gives those totals
}
