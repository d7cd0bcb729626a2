// The program's settings file and system folder, found from where the
// program is: beside it in the build tree, in PREFIX/etc/kivar and
// PREFIX/lib/kivar once installed; KIVAR_DB_PASSWORD and KIVAR_SYSDIR override.

#include "shell/exit_codes.h"
#include "shell/installation.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "store/data_session.h"
#include "support/file_contents.h"
#include "support/run_program.h"
#include "support/scoped_variable.h"
#include "support/thrown_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

class ProgramSettings : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with the fixture, so no settings file or installation
    // tree carries over to the next.
    QTemporaryDir root;
    // Takes the variable out of the environment while a test runs; a password set in the caller's
    // shell would otherwise override the file and hide what the file gives.
    const ScopedVariable noPassword{"KIVAR_DB_PASSWORD", std::nullopt};
    // Takes bytes rather than a QString so that cases can hold broken UTF-8, and returns the full
    // path for the reader.
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("kivar.conf"))
    {
        const QString path = QDir(root.path()).filePath(name);
        writeFile(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(ProgramSettings, ThePasswordIsTheValueOfItsKeyAndTheVariableOverridesIt)
{
    // The line is cut at its first equals sign and both parts are trimmed: the blanks around key
    // and value and the CR go, while the inner blank and the second = stay in "contraseña
    // ñandú=1".
    const QString path = file("# comentario\n\n  clave_bases_de_datos =  contraseña ñandú=1  \r\n"
                              "otra_clave=otro valor\n   # otro comentario = no es clave\n");
    EXPECT_EQ(databasePassword(path), QStringLiteral("contraseña ñandú=1"));
    const QHash<QString, QString> all = readSettingsFile(path);
    // Two keys, since the indented comment with an equals sign in it does not count as a third.
    EXPECT_EQ(all.size(), 2);
    EXPECT_EQ(all.value("otra_clave"), "otro valor");

    const ScopedVariable password("KIVAR_DB_PASSWORD", QStringLiteral("de la variable"));
    EXPECT_EQ(databasePassword(path), "de la variable");
    // With the variable set the file is not needed, so a missing one is no error.
    EXPECT_EQ(databasePassword(QDir(root.path()).filePath("no-existe.conf")), "de la variable");
}

TEST_F(ProgramSettings, AFileThatGivesNoPasswordIsRefusedNamingIt)
{
    struct Bad {
        QByteArray bytes;  // empty: no file at all
        const char* expected;
    };
    const Bad bad[] = {
        {{}, "Falta el archivo de configuración"},
        {"# sin clave\n", "falta una línea clave_bases_de_datos = CONTRASEÑA"},
        {"clave_bases_de_datos =\n", "falta una línea clave_bases_de_datos = CONTRASEÑA"},
        {"clave_bases_de_datos pluv\n", "línea 1: falta el signo ="},
        {"\n= pluv\n", "línea 2: falta la clave"},
        {"clave_bases_de_datos=a\nclave_bases_de_datos=b\n", "línea 2: la clave clave_bases_de_datos está repetida"},
        {"clave_bases_de_datos=\xf1\n", "no está escrito en UTF-8"},
    };
    for (const Bad& b : bad) {
        const QString path = QDir(root.path()).filePath("kivar.conf");
        // Clears the previous case's file, so an entry with empty bytes is a missing file wherever
        // it stands in the table.
        QFile::remove(path);
        if (!b.bytes.isEmpty()) file(b.bytes);
        const QString message = thrownDescription([&] { databasePassword(path); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)) && message.contains(QString::fromUtf8(b.expected)))
            << b.bytes.toStdString() << " -> " << message.toStdString();
        // Two of the malformed lines hold pluv where the password would be; the message may give
        // the line number but must not repeat that word.
        EXPECT_FALSE(message.contains("pluv")) << message.toStdString();
    }
    // A file that cannot be read: here a folder in its place.
    ASSERT_TRUE(QDir(root.path()).mkdir("carpeta.conf"));
    const QString folder = QDir(root.path()).filePath("carpeta.conf");
    const QString message = thrownDescription([&] { databasePassword(folder); });
    EXPECT_TRUE(message.contains("No se pudo leer el archivo de configuración " + folder)) << message.toStdString();
    EXPECT_TRUE(message.contains("KIVAR_DB_PASSWORD")) << message.toStdString();
}

// The start-up of either program ends at once, naming the file it looked in
// (this test program has none beside it).
TEST_F(ProgramSettings, AStartWithoutPasswordSaysWhichFileAndOpensNothing)
{
    RunContext ctx;
    ctx.installDir = root.path();
    const auto failure = iniciarSistema(ctx, QStringLiteral("30500010912"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->exitCode, ExitCode::CannotOpen);
    // The folder in the middle depends on where the test program was built, so just the two ends
    // of the path are checked.
    EXPECT_TRUE(failure->text.startsWith("Falta el archivo de configuración /") && failure->text.contains("/kivar.conf."))
        << failure->text.toStdString();
    EXPECT_FALSE(ctx.hostDb.IsOpen());
}

TEST_F(ProgramSettings, InstalledTheFilesAreFoundFromThePrefixInTheBuildTreeBesideTheProgram)
{
    // No bin folder is made here: the answers come from the path given and from whether
    // share/kivar exists beside it.
    const QString prefix = root.path() + "/opt";
    // A build tree: nothing beside bin/ says the program is installed.
    EXPECT_EQ(settingsFileFor(prefix + "/bin"), prefix + "/bin/kivar.conf");
    EXPECT_EQ(systemDirFor(prefix + "/bin"), prefix + "/bin");
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/kivar"));
    EXPECT_EQ(settingsFileFor(prefix + "/bin"), prefix + "/etc/kivar/kivar.conf");
    EXPECT_EQ(systemDirFor(prefix + "/bin"), prefix + "/lib/kivar");
    EXPECT_EQ(systemDirFor(prefix + "/bin/"), prefix + "/lib/kivar");

    // A system tree (an unpacked package): ROOT/usr/bin with the settings in ROOT/etc.
    const QString system = root.path() + "/raiz";
    ASSERT_TRUE(QDir().mkpath(system + "/usr/share/kivar"));
    EXPECT_EQ(settingsFileFor(system + "/usr/bin"), system + "/etc/kivar/kivar.conf");
    EXPECT_EQ(systemDirFor(system + "/usr/bin"), system + "/usr/lib/kivar");
    // The path is normalised before its parent is taken; otherwise the parent of usr/bin/../bin
    // would read usr/bin/.. and would not be recognised as a usr folder.
    EXPECT_EQ(settingsFileFor(system + "/usr/bin/../bin"), system + "/etc/kivar/kivar.conf");
}

TEST_F(ProgramSettings, TheSystemFolderVariableOverridesTheProgramsPlace)
{
    const ScopedVariable sysdir("KIVAR_SYSDIR", root.path() + "/sistema");
    EXPECT_EQ(systemDir(), root.path() + "/sistema");
}

// kivar-batch run from a folder without its settings file, and no variable:
// init says which file is missing and makes nothing.
TEST_F(ProgramSettings, ABatchRunWithoutSettingsFileSaysWhichAndMakesNothing)
{
    const QString bin = root.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    // The program looks beside its own executable, so a copy in a new folder finds no settings
    // file there, whatever the build tree holds.
    ASSERT_TRUE(QFile::copy(KIVAR_BINARY_DIR "/kivar-batch", bin + "/kivar-batch"));
    QProcessEnvironment env = installationEnvironment({});
    env.insert("KIVAR_DATA_DIR", KIVAR_SOURCE_DIR "/data");
    const QString home = root.path() + "/kivar";
    const ProgramRun run = runFile(bin + "/kivar-batch", {"init", home}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Falta el archivo de configuración " + bin + "/kivar.conf")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("KIVAR_DB_PASSWORD")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home));

    writeFile(bin + "/kivar.conf", "clave_bases_de_datos = pluv\n");
    const ProgramRun made = runFile(bin + "/kivar-batch", {"init", home}, env);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    DataSession made_db;
    // Opening with pluv shows that init took the password from the file just written.
    EXPECT_EQ(made_db.Open(appDbPath(home), "pluv", false, true), 0) << made_db.OpenError().toStdString();
}
