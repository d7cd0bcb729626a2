// A return keeps the current data first, as a copy that can itself be
// returned, and says what both hold; a running program's own connections
// serve the copy and the return.

#include "store/backup_fixture.h"
#include "store/installation_backup.h"

#include <QDateTime>

using namespace kivar;
using namespace kivar::test;

namespace {

// Inserts through a session of its own that closes on return, so the next command finds the file
// free. The rows differ only in CUIT, year and month; the other columns are constants.
void addDeclaration(const QString& path, const QString& cuit, int year, int month)
{
    DataSession db;
    ASSERT_EQ(db.Open(path, kPassword, false, false), 0) << db.OpenError().toStdString();
    db.Execute(QStringLiteral("INSERT INTO ddjj (cuit, \"año\", periodo, secuencia, quincena, nroReg, retencion, semana, genero, percibido) "
                              "VALUES (?, ?, ?, 0, 0, 1, 1, 0, 0, 0)"),
               {cuit, year, month});
}

// Gives bare folder names, not paths, so callers put "respaldos/" in front. A missing respaldos
// folder gives an empty list, which is why the tests assert the size before they call first().
QStringList safetyCopies(const QString& installDir)
{
    return QDir(QDir(installDir).filePath("respaldos")).entryList({"antes-de-restaurar-*"}, QDir::Dirs | QDir::Hidden);
}

// The program's way of holding the installation: kivar.db exclusive, Sistema.db under its lock.
struct Held {
    // of() hands out the addresses of these two sessions, so a Held must stay alive and in place
    // for as long as the HeldInstallation made from it is used.
    DataSession app, system;
    // These are EXPECT checks because the fatal ASSERT macros return from the function they stand
    // in, which a constructor does not allow.
    explicit Held(const QString& dir)
    {
        EXPECT_EQ(app.Open(QDir(dir).filePath("kivar.db"), kPassword, true, false, DatabaseKind::App), 0);
        EXPECT_EQ(system.Open(QDir(dir).filePath("Sistema.db"), kPassword, false, false, DatabaseKind::System), 0);
        EXPECT_EQ(system.Hold(), 0);
    }
    HeldInstallation of(const QString& dir) { return {dir, &app, &system}; }
};

// Takes the data through two returns: the backup holds one declaration and the current data three,
// so a copy of the wrong side would show in the comparison. The second return uses the first
// safety copy as its source and must end at the three declarations again.
TEST_F(InstallationBackup, ARestoreKeepsTheCurrentDataFirstAndThatCopyRestoresIt)
{
    addDeclaration(inst.path("kivar.db"), "30500010912", 2026, 10);
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    addDeclaration(inst.path("kivar.db"), "30500010912", 2026, 11);
    addDeclaration(inst.path("kivar.db"), "20111111112", 2027, 1);
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    // Both contents are read before the return, because afterwards the installed files hold the
    // backup and only the safety copy can be compared with these strings.
    const QString current = contents(inst.path("kivar.db"));
    const QString currentSystem = contents(inst.path("Sistema.db"));

    ASSERT_EQ(batch.run(inst.dir(), {"restore", backup}), 0) << batch.err.toStdString();
    // Must stop the test when it fails: first() on the next line needs a non-empty list.
    ASSERT_EQ(safetyCopies(inst.dir()).size(), 1);
    const QString safety = inst.path("respaldos/" + safetyCopies(inst.dir()).first());
    EXPECT_TRUE(batch.out.contains("Los datos anteriores se guardaron en " + QDir::toNativeSeparators(safety)))
        << batch.out.toStdString();
    // Only the day in the folder name is compared; whatever follows it is left open.
    EXPECT_TRUE(QFileInfo(safety).fileName().startsWith(
        "antes-de-restaurar-" + QDateTime::currentDateTime().toString("yyyyMMdd")));
    EXPECT_EQ(contents(QDir(safety).filePath("kivar.db")), current);
    EXPECT_EQ(contents(QDir(safety).filePath("Sistema.db")), currentSystem);
    EXPECT_EQ(contents(inst.path("kivar.db")), contents(QDir(backup).filePath("kivar.db")));

    // The safety copy is a backup like any other: it brings the replaced data back.
    ASSERT_EQ(batch.run(inst.dir(), {"restore", safety}), 0) << batch.err.toStdString();
    EXPECT_EQ(contents(inst.path("kivar.db")), current);
    // The second return made a copy too and did not replace the first, even when both ran within
    // the same second.
    EXPECT_EQ(safetyCopies(inst.dir()).size(), 2);
}

// Refused copies and a "no" leave the installation byte for byte, with no
// safety copy and no respaldos/ folder made for it.
TEST_F(InstallationBackup, ARefusedOrDeclinedRestoreLeavesEverythingAsItWas)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    // Taken after the mark, so the state compared below already differs from the backup and a
    // return carried out by mistake would show.
    const auto before = folderState(inst.dir());

    QTemporaryDir spoilt;
    ASSERT_TRUE(QFile::copy(QDir(backup).filePath("kivar.db"), QDir(spoilt.path()).filePath("kivar.db")));
    ASSERT_TRUE(QFile::copy(QDir(backup).filePath("Sistema.db"), QDir(spoilt.path()).filePath("Sistema.db")));
    // Only Sistema.db is damaged while kivar.db stays a good copy, so the refusal has to come from
    // checking the second file as well, and the message must name it.
    damage(QDir(spoilt.path()).filePath("Sistema.db"), 8192);
    EXPECT_EQ(batch.run(inst.dir(), {"restore", spoilt.path()}), 1);
    EXPECT_TRUE(batch.err.contains("Sistema.db")) << batch.err.toStdString();
    EXPECT_EQ(folderState(inst.dir()), before);

    int asked = 0;
    // The lambda counts the call and then answers no through the comma operator. A declined return
    // gives an empty string, where a completed one gives the folder of the safety copy.
    EXPECT_EQ(restoreInstallation(backup, HeldInstallation{inst.dir()}, kPassword,
                                  [&](const DataSummary&, const DataSummary&) { return ++asked, false; }),
              QString());
    // Shows that the question was really reached, once, so the unchanged folder below is due to
    // the answer and not to an earlier refusal.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(folderState(inst.dir()), before);
}

TEST_F(InstallationBackup, TheQuestionShowsWhatTheCopyAndTheCurrentDataHold)
{
    addDeclaration(inst.path("kivar.db"), "30500010912", 2026, 9);
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    // December goes in before October, so the last period expected below, 12/2026, is the latest
    // one and not that of the last row inserted.
    addDeclaration(inst.path("kivar.db"), "30500010912", 2026, 12);
    addDeclaration(inst.path("kivar.db"), "20111111112", 2026, 10);

    DataSummary copy, current;
    restoreInstallation(backup, HeldInstallation{inst.dir()}, kPassword, [&](const DataSummary& c, const DataSummary& n) {
        // The summaries are copied out because the references are only sure to be valid during the
        // call; answering no then ends the return without touching the data.
        copy = c, current = n;
        return false;
    });
    EXPECT_EQ(copy.cuits, QStringList{"30500010912"});
    EXPECT_EQ(copy.declarations, 1);
    EXPECT_EQ(std::pair(copy.lastMonth, copy.lastYear), std::pair(9, 2026));
    // The time may differ from now by a minute in either direction, which leaves room for a slow
    // run.
    EXPECT_LE(qAbs(copy.taken.secsTo(QDateTime::currentDateTime())), 60);
    // Three declarations from two CUITs give two entries: a repeated CUIT is listed once, and the
    // list is in ascending order although 20111111112 was inserted last. The extra parentheses
    // keep the macro from splitting the braces at the comma.
    EXPECT_EQ(current.cuits, (QStringList{"20111111112", "30500010912"}));
    EXPECT_EQ(current.declarations, 3);
    EXPECT_EQ(std::pair(current.lastMonth, current.lastYear), std::pair(12, 2026));

    const QString text = restoreQuestionText(backup, copy, current);
    EXPECT_TRUE(text.contains("del " + copy.taken.toString("dd/MM/yyyy HH:mm"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Agentes: 30500010912\n   Declaraciones juradas: 1\n   Último período: 09/2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("Agentes: 20111111112, 30500010912\n   Declaraciones juradas: 3\n   Último período: 12/2026"))
        << text.toStdString();
    // A summary left as constructed stands for data that could not be read, and the question must
    // say so instead of showing zero declarations.
    DataSummary unread;
    EXPECT_TRUE(restoreQuestionText(backup, copy, unread).contains("No se pueden leer")) ;
}

// A damaged installation can still be restored: what cannot be read is kept byte for byte.
TEST_F(InstallationBackup, AnUnreadableInstallationIsKeptByteForByteBeforeTheRestore)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    damage(inst.path("kivar.db"), 0);
    // The digest is taken after the damage and over the raw bytes, since the file can no longer be
    // compared by its contents as a database.
    const QByteArray damaged = digest(inst.path("kivar.db"));
    ASSERT_EQ(batch.run(inst.dir(), {"restore", backup}), 0) << batch.err.toStdString();
    ASSERT_EQ(safetyCopies(inst.dir()).size(), 1);
    EXPECT_EQ(digest(inst.path("respaldos/" + safetyCopies(inst.dir()).first() + "/kivar.db")), damaged);
    EXPECT_EQ(contents(inst.path("kivar.db")), contents(QDir(backup).filePath("kivar.db")));
}

// Through the running program's connections: the copy while they hold the
// files (where reading the files would meet the lock), and a return that
// closes them before the files change.
TEST_F(InstallationBackup, TheRunningProgramCopiesAndRestoresThroughItsOwnConnections)
{
    ASSERT_EQ(batch.run(inst.dir(), {"backup", backup}), 0) << batch.err.toStdString();
    mark(inst.path("kivar.db"), QStringLiteral("después"));
    const QString current = contents(inst.path("kivar.db"));
    Held held(inst.dir());
    EXPECT_EQ(batch.run(inst.dir(), {"backup", backup + "2"}), 1);  // the files are the program's
    EXPECT_TRUE(batch.err.contains("en uso")) << batch.err.toStdString();

    backupInstallation(held.of(inst.dir()), kPassword, backup + "3");
    // Written after the copy and before the return: the copy must still equal the earlier
    // contents, while the safety copy made later must hold this row. It also shows that copying
    // left the connection usable.
    held.app.Execute(QStringLiteral("INSERT OR REPLACE INTO kivarMeta VALUES ('marca', 'abierta')"));
    EXPECT_EQ(contents(backup + "3/kivar.db"), current);
    EXPECT_TRUE(held.app.IsOpen());

    const QString safety = restoreInstallation(backup, held.of(inst.dir()), kPassword,
                                               [](const DataSummary&, const DataSummary&) { return true; });
    // The return closed the caller's own sessions through the pointers it was given, so the
    // program cannot go on using them and has to open the files anew.
    EXPECT_FALSE(held.app.IsOpen());
    EXPECT_FALSE(held.system.IsOpen());
    EXPECT_TRUE(contents(QDir(safety).filePath("kivar.db")).contains("marca=abierta"));
    EXPECT_EQ(contents(inst.path("kivar.db")), contents(QDir(backup).filePath("kivar.db")));
    DataSession next;  // the next start opens the returned data
    EXPECT_EQ(next.Open(inst.path("kivar.db"), kPassword, true, false), 0);
}

} // namespace
