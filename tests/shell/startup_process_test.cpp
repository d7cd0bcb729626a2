// Runs the real program headless against a temporary installation.

#include "shell/exit_codes.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "support/run_program.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct KivarRun {
    int exitCode = -1;
    QStringList lines;  // standard error, one message a line
    QString last() const { return lines.isEmpty() ? QString() : lines.last(); }
};

KivarRun runKivar(const QString& home, const QStringList& args, bool exitAfterStart = false)
{
    QProcessEnvironment env = installationEnvironment(home, kPassword);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KIVAR_NOTIFIER", "stderr");
    if (exitAfterStart) env.insert("KIVAR_EXIT_AFTER_START", "1");
    else env.remove("KIVAR_EXIT_AFTER_START");
    const ProgramRun run = runProgram("kivar", args, env, 30000);
    KivarRun r;
    if (run.exitCode == -1) {
        ADD_FAILURE() << "kivar did not end";
        return r;
    }
    r.exitCode = run.exitCode;
    // Only the notifier's lines: Qt may add its own diagnostics.
    static const QRegularExpression message(QStringLiteral("^(ERROR|WARNING|MESSAGE|CONFIRM) "));
    for (const QString& line : run.err.split('\n', Qt::SkipEmptyParts))
        if (message.match(line).hasMatch()) r.lines << line;
    return r;
}

} // namespace

TEST(StartupProcess, EmptyCommandLineEndsWithTheOrlemMessage)
{
    ShellInstallation inst;
    const KivarRun r = runKivar(inst.dir(), {});
    EXPECT_EQ(r.exitCode, ExitCode::NoCommandLine);
    EXPECT_EQ(r.last(), QStringLiteral("ERROR El ingreso al sistema se debe realizar por medio del módulo ORLEM."));
}

TEST(StartupProcess, UnknownOrBlankCuitIsNotFoundWithTheTextAsGiven)
{
    ShellInstallation inst;
    struct Case {
        QStringList args;
        QString cuit;
    };
    const Case cases[] = {
        {{"20111111112"}, "20111111112"},
        {{"   "}, "   "},                          // blanks are not an empty command line
        {{"30500010912", "x"}, "30500010912 x"},   // the whole command line
    };
    for (const Case& c : cases) {
        const KivarRun r = runKivar(inst.dir(), c.args);
        EXPECT_EQ(r.exitCode, ExitCode::AgentNotFound) << c.cuit.toStdString();
        EXPECT_EQ(r.last(), QStringLiteral("ERROR Imposible localizar los datos del contribuyente ") + c.cuit);
    }
}

TEST(StartupProcess, SecondInstanceIsRefusedWhileTheApplicationDatabaseIsHeld)
{
    ShellInstallation inst;
    DataSession first;
    ASSERT_EQ(first.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(r.exitCode, ExitCode::InUse);
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE ") + StartupText::inUse);
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE No se pudo iniciar el sistema porque otro usuario está utilizando la "
                                       "base de datos. Posiblemente el sistema ya esté ejecutándose."));
}

TEST(StartupProcess, WrongPasswordCannotOpenTheDatabases)
{
    ShellInstallation inst(false, QStringLiteral("otra clave"));
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(r.exitCode, ExitCode::CannotOpen);
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE No se pudo abrir la base de datos del sistema. | La aplicación se cerrará."));
}

TEST(StartupProcess, MissingHostDatabaseIsReportedAsAnError)
{
    ShellInstallation inst;
    QFile::remove(hostDbPath(inst.dir()));
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(r.exitCode, ExitCode::AgentNotFound);
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_TRUE(r.last().startsWith("ERROR ")) << r.last().toStdString();
}

TEST(StartupProcess, SuccessfulStartClosesEverythingAndExitsZero)
{
    ShellInstallation inst;
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit}, true);
    EXPECT_EQ(r.exitCode, ExitCode::Ok) << r.lines.join('\n').toStdString();
    // Only the regional warnings of this machine may appear.
    for (const QString& line : r.lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("ERROR ERROR DE CONFIGURACION DE WINDOWS"))) << line.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inst.inst.path("Ag de Recaudación - Provincia de Tarsia.ico")));

    // The program let go of the application database.
    DataSession app;
    EXPECT_EQ(app.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
}
