// A database file the store refuses is left byte for byte as it was, and the
// refusal says which file and why; the engine's failures are told in Spanish.

#include "store/data_session.h"
#include "store/transaction.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kivar;
using kivar::test::kPassword;

namespace {

// The marker keeps a file that cannot be read from passing for an empty one, which is one of the
// cases below.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. That ends only this
// helper; the caller goes on with the failure recorded. The file is flushed and closed when `f`
// goes.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a complete database of the given kind and changes only its version number, so a refusal
// can come from nothing but the number.
void setSchemaVersion(const QString& path, DatabaseKind kind, int version)
{
    DataSession::Create(path, kPassword, kind);
    DataSession s;
    ASSERT_EQ(s.Open(path, kPassword, false, false), 0);
    s.SetSchemaVersion(version);
}

// Makes `path` impossible to write, also for root (whose rights ignore the
// file's mode); undone when the guard goes.
struct WriteProtected {
    QString path;
    // Tells whether the protection took hold; the test skips itself when it did not.
    bool done = false;
    explicit WriteProtected(const QString& p) : path(p)
    {
        // Mode bits are enough for an ordinary user. Root needs the immutable attribute, which
        // some file systems do not support; a chattr that fails or cannot be started gives a
        // result other than 0, and `done` stays false.
        if (geteuid() != 0) done = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        else done = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    // Runs whether or not the protection took. An immutable file cannot be deleted, so without
    // this the temporary installation could not be removed.
    ~WriteProtected()
    {
        if (geteuid() == 0) QProcess::execute("chattr", {"-i", path});
        else QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

TEST(RefusedFiles, StayAsTheyWereAndTheRefusalSaysWhichFileAndWhy)
{
    // `make` puts the file at the path it is given, `asked` is the kind the opening requests, and
    // `number` and `why` are the error returned and the end of its message.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        DatabaseKind asked;
        int number;
        QString why;
    };
    const QList<Case> cases{
        {"empty", [](const QString& p) { writeBytes(p, {}); }, DatabaseKind::App, DbErrorNumber::BadFormat,
         "el archivo está vacío"},
        {"text", [](const QString& p) { writeBytes(p, QByteArray(300, 'x')); }, DatabaseKind::App,
         DbErrorNumber::BadFormat, "el archivo no es una base de datos del sistema"},
        {"foreign sqlite",
         [](const QString& p) {
             writeBytes(p, {});
             // Needs the sqlite3 command: if it cannot run, the file stays empty, the refusal
             // gives the reason of the first case, and this one fails.
             QProcess::execute("sqlite3", {p, "CREATE TABLE t(a); INSERT INTO t VALUES (1);"});
         },
         DatabaseKind::App, DbErrorNumber::BadFormat, "el archivo no es una base de datos del sistema"},
        {"system as app", [](const QString& p) { DataSession::Create(p, kPassword, DatabaseKind::System); },
         DatabaseKind::App, DbErrorNumber::BadFormat,
         "el archivo es la base de datos del sistema (Sistema.db), no la base de datos de la aplicación (kivar.db)"},
        {"app as host", [](const QString& p) { DataSession::Create(p, kPassword, DatabaseKind::App); },
         DatabaseKind::Host, DbErrorNumber::BadFormat,
         "el archivo es la base de datos de la aplicación (kivar.db), no la base de datos de contribuyentes (wexa.db)"},
        {"newer app", [](const QString& p) { setSchemaVersion(p, DatabaseKind::App, currentSchemaVersion(DatabaseKind::App) + 1); }, DatabaseKind::App,
         DbErrorNumber::BadFormat, "la base de datos pertenece a una versión más nueva del programa"},
        {"newer host", [](const QString& p) { setSchemaVersion(p, DatabaseKind::Host, currentSchemaVersion(DatabaseKind::Host) + 1); }, DatabaseKind::Host,
         DbErrorNumber::BadFormat, "la base de datos pertenece a una versión más nueva del programa"},
        {"other password", [](const QString& p) { DataSession::Create(p, "otra", DatabaseKind::App); },
         DatabaseKind::App, DbErrorNumber::BadPassword, "la contraseña no es válida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempInstallation inst;
        // The name is kivar.db whatever the file holds, so the kind named in the refusal has to
        // come from the contents: "system as app" is told it is Sistema.db under this name.
        const QString path = inst.path("kivar.db");
        c.make(path);
        const QByteArray before = bytesOf(path);
        for (bool exclusive : {true, false}) {
            DataSession db;
            // Only the contributors' database is asked for read-only. The others are opened for
            // writing, where a refusal that came too late could already have changed the file.
            const bool readOnly = c.asked == DatabaseKind::Host;
            EXPECT_EQ(db.Open(path, kPassword, exclusive, readOnly, c.asked), c.number);
            const QString said = QStringLiteral("No se pudo abrir la base de datos %1: %2.").arg(path, c.why);
            EXPECT_EQ(db.OpenError().toStdString(), said.toStdString());
            // What is later asked of the closed session says the same.
            try {
                db.Execute("SELECT 1");
                // Reached only when the statement above does not throw.
                ADD_FAILURE() << "a refused database ran a statement";
            } catch (const DbError& e) {
                EXPECT_EQ(e.description().toStdString(), said.toStdString());
            }
        }
        // Compared after both openings, exclusive and shared, once their sessions are gone, so
        // anything written on closing would show as well.
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST(RefusedFiles, TheRightKindAndVersionOpen)
{
    test::TempInstallation inst;
    DataSession::Create(inst.path("Sistema.db"), kPassword, DatabaseKind::System);
    DataSession db;
    // The counterpart of the refusals: the same call with the matching kind returns 0 and leaves
    // no error text.
    EXPECT_EQ(db.Open(inst.path("Sistema.db"), kPassword, true, false, DatabaseKind::System), 0);
    EXPECT_TRUE(db.OpenError().isEmpty());
}

TEST(RefusedFiles, AWriteProtectedFileIsRefusedInsteadOfOpenedForReadingOnly)
{
    test::TempInstallation inst;
    const QString path = inst.path("kivar.db");
    DataSession::Create(path, kPassword, DatabaseKind::App);
    const QByteArray before = bytesOf(path);
    // Declared after `inst` and before `db`, so on leaving the session goes first, then the
    // protection, and the folder last. The original bytes are read before this point.
    WriteProtected guard(path);
    if (!guard.done) GTEST_SKIP() << "the file cannot be write-protected here";
    DataSession db;
    // Writing is asked for (the fourth argument is false), so the opening must fail rather than
    // fall back to reading.
    EXPECT_EQ(db.Open(path, kPassword, true, false, DatabaseKind::App), DbErrorNumber::General);
    EXPECT_EQ(db.OpenError(), QStringLiteral("No se pudo abrir la base de datos %1: el archivo es de solo lectura.").arg(path));
    // Reading is what such a file still allows.
    EXPECT_EQ(db.Open(path, kPassword, false, true, DatabaseKind::App), 0);
    db.Close();
    EXPECT_EQ(bytesOf(path), before);
}

TEST(EngineFailures, AFullDatabaseSaysWhichFileAndLeavesItAsItWas)
{
    test::TempInstallation inst;
    const QString path = inst.path("kivar.db");
    DataSession::Create(path, kPassword, DatabaseKind::App);
    DataSession db;
    ASSERT_EQ(db.Open(path, kPassword, true, false), 0);
    const qint64 sizeBefore = QFileInfo(path).size();
    // The file may not grow: the next pages find the "disk" full.
    db.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(sizeBefore / 4096));
    try {
        // Lives inside the try block, so a failed insert destroys it uncommitted before the
        // handler runs; the checks at the end then see the database without any of its rows.
        Transaction tx(db);
        // A thousand rows with 200 characters in one column are at least 200,000 bytes, some 49
        // pages, more than the free room in the existing pages can take.
        for (int i = 0; i < 1000; ++i)
            db.Insert("retenciones", {{"cuit", QString(11, QChar('2'))}, {"nroRet", i}, {"cuitAgRet", QString(200, 'x')}});
        tx.commit();
        FAIL() << "the rows were stored beyond the limit";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("No se pudo escribir en la base de datos %1: el disco está lleno.").arg(path));
    }
    EXPECT_EQ(QFileInfo(path).size(), sizeBefore);
    // Asked on the same session, which shows that it still answers after the failure and that no
    // row of the partial load stayed.
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) AS n FROM retenciones").value("n").toInt(), 0);
}
