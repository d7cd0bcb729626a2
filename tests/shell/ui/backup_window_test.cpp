// "Copia de seguridad…" and "Restaurar copia…" of the main window, with the
// folder dialogs answered by the test.

#include "shell/exit_codes.h"
#include "shell/ui/mdi.h"
#include "support/recording_launcher.h"
#include "support/scripted_notifier.h"

#include "../shell_fixture.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Stands in for the folder dialogs. Both kinds draw on one queue of answers, in the order the
// dialogs open, and an exhausted queue gives an empty string, which the window takes as the user
// giving up.
struct ScriptedChooser : FolderChooser {
    QStringList answers;
    QStringList proposed;  // what each dialog offered
    QString newFolder(QWidget*, const QString&, const QString& offered) override { return answer(offered); }
    QString existingFolder(QWidget*, const QString&, const QString& start) override { return answer(start); }
    QString answer(const QString& offered)
    {
        proposed << offered;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

// Starts a main window over a fresh installation for each test. The window is declared last so
// that it is destroyed first, while the context, chooser and notifier it works with still exist.
struct BackupWindow : ::testing::Test {
    ShellInstallation inst;
    ScriptedNotifier notifier;
    RecordingLauncher launcher;
    ScriptedChooser chooser;
    RunContext ctx;
    QTemporaryDir copies;
    std::unique_ptr<MDI> mdi;

    void SetUp() override
    {
        ctx.installDir = inst.dir();
        ctx.password = kPassword;
        ctx.notifier = &notifier;
        ctx.launcher = &launcher;
        mdi = std::make_unique<MDI>(ctx);
        mdi->setFolderChooser(&chooser);
        ASSERT_EQ(mdi->cargar(kAgentCuit, false), ExitCode::Ok);
        // Drops whatever the start reported, so the tests can count just the messages of their own
        // menu actions.
        notifier.clear();
    }
    // The name has to be the objectName of an existing action, because the pointer found is used
    // directly.
    void menu(const char* name) { mdi->findChild<QAction*>(name)->trigger(); }
    // Writes through the program's own open connection, so it works just while the application
    // database is open. A later value takes the place of the earlier one.
    void mark(const QString& value)
    {
        ctx.appDb.Execute(QStringLiteral("INSERT OR REPLACE INTO kivarMeta VALUES ('marca', ?)"), {value});
    }
    // Reads the mark from a database file through a separate session. If the file does not open,
    // the error text is returned in place of the mark, so a failed comparison prints the cause.
    QString marca(const QString& path)
    {
        DataSession db;
        if (db.Open(path, kPassword, false, true) != 0) return db.OpenError();
        const Recordset r = db.OpenRecordset(QStringLiteral("SELECT valor FROM kivarMeta WHERE clave='marca'"));
        return r.isEmpty() ? QString() : r.value(0, "valor").toString();
    }
};

TEST_F(BackupWindow, ABackupGoesWhereTheUserSaidWhileTheProgramRuns)
{
    mark("lunes");
    // Just a path at this point: the folder does not exist until the backup makes it.
    const QString target = copies.filePath("copia");
    chooser.answers = {target};
    menu("mnuCopiaSeguridad");
    ASSERT_EQ(notifier.texts(), QStringList{"Copia de seguridad guardada en " + target}) << notifier.last().toStdString();
    EXPECT_EQ(marca(target + "/kivar.db"), "lunes");
    EXPECT_TRUE(QFileInfo::exists(target + "/Sistema.db"));
    EXPECT_TRUE(ctx.appDb.IsOpen());
    EXPECT_FALSE(mdi->shutdownDone());
    const QString offered = chooser.proposed.first();
    EXPECT_TRUE(QFileInfo(offered).fileName().startsWith("kivar-copia-" + QDateTime::currentDateTime().toString("yyyyMMdd-")))
        << offered.toStdString();

    // A folder that holds files is refused and kept; giving up does nothing.
    chooser.answers = {target};
    notifier.clear();
    menu("mnuCopiaSeguridad");
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_TRUE(notifier.last().contains("ya existe y no es una carpeta vacía")) << notifier.last().toStdString();
    notifier.clear();
    // The refused attempt used up the only answer, so this dialog returns an empty string.
    menu("mnuCopiaSeguridad");
    EXPECT_TRUE(notifier.log.isEmpty());
}

TEST_F(BackupWindow, ARestoreAsksKeepsTheCurrentDataAndEndsTheProgram)
{
    mark("lunes");
    const QString target = copies.filePath("copia");
    chooser.answers = {target};
    menu("mnuCopiaSeguridad");
    // From here the copy says lunes and the live database martes, which lets the end of the test
    // tell which data went where.
    mark("martes");

    // "No": nothing changes, the program goes on.
    chooser.answers = {target};
    notifier.clear();
    notifier.answers = {false};
    menu("mnuRestaurarCopia");
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Confirm);
    EXPECT_EQ(notifier.lastTitle, "ATENCION !!!");
    EXPECT_TRUE(notifier.last().contains("Copia de seguridad de " + target + ", del ")) << notifier.last().toStdString();
    EXPECT_TRUE(notifier.last().contains("Datos actuales:")) << notifier.last().toStdString();
    EXPECT_TRUE(ctx.appDb.IsOpen());
    // Refusing must come before any safety copy is made, so even its parent folder is absent.
    EXPECT_FALSE(QFileInfo::exists(inst.dir() + "/respaldos"));

    // "Sí": the current data kept, the copy returned, the program ended.
    chooser.answers = {target};
    notifier.clear();
    notifier.answers = {true};
    menu("mnuRestaurarCopia");
    // Two messages are expected: the question, then the closing report.
    ASSERT_EQ(notifier.log.size(), 2) << notifier.texts().join('\n').toStdString();
    // The end of the folder name varies, so it is looked up by its fixed beginning.
    const QStringList kept = QDir(inst.dir() + "/respaldos").entryList({"antes-de-restaurar-*"}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    const QString safety = inst.dir() + "/respaldos/" + kept.first();
    EXPECT_TRUE(notifier.last().contains("Los datos anteriores se guardaron en " + safety)) << notifier.last().toStdString();
    EXPECT_TRUE(notifier.last().contains("al iniciarlo de nuevo abrirá los datos restaurados"));
    EXPECT_TRUE(mdi->shutdownDone());
    EXPECT_FALSE(ctx.appDb.IsOpen());
    EXPECT_EQ(marca(inst.dir() + "/kivar.db"), "lunes");
    // Finding martes here proves the current data was saved before the copy overwrote it.
    EXPECT_EQ(marca(safety + "/kivar.db"), "martes");
}

TEST_F(BackupWindow, ARefusedCopyLeavesTheProgramRunning)
{
    // A folder without databases is refused before the question is asked: the single message is an
    // error naming Sistema.db, and no confirmation is logged.
    QTemporaryDir empty;
    chooser.answers = {empty.path()};
    menu("mnuRestaurarCopia");
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_TRUE(notifier.last().contains("Sistema.db")) << notifier.last().toStdString();
    EXPECT_TRUE(ctx.appDb.IsOpen());
    EXPECT_FALSE(mdi->shutdownDone());
}

} // namespace
