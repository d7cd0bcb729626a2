// The program started in-process as its main() starts it, over the
// installation the environment names, and closed as the user closes it.

#include "agent/ui/frm_datos_emp.h"
#include "shell/exit_codes.h"
#include "shell/ui/desktop_program.h"
#include "support/scoped_variable.h"
#include "support/scripted_notifier.h"

#include "../shell_fixture.h"

#include <QFileInfo>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

TEST(DesktopProgram, StartsOnTheInstallationOfTheEnvironmentAndClosesNormally)
{
    ShellInstallation inst;
    const ScopedVariable home("KIVAR_HOME", inst.dir());
    const ScopedVariable password("KIVAR_DB_PASSWORD", kPassword);
    ScriptedNotifier notifier;
    DesktopProgram program(notifier);
    int closed = 0;
    QObject::connect(&program.window(), &MDI::cerrado, [&] { ++closed; });

    ASSERT_EQ(program.start(kAgentCuit), ExitCode::Ok) << notifier.texts().join('\n').toStdString();
    // The start ends by handing over to the agent data form.
    auto* agentForm = program.window().findChild<frmDatosEmp*>();
    ASSERT_NE(agentForm, nullptr);
    EXPECT_TRUE(agentForm->isVisible());
    for (const QString& t : notifier.texts())
        EXPECT_TRUE(t.startsWith(QStringLiteral("ERROR DE CONFIGURACION DE WINDOWS"))) << t.toStdString();

    RunContext& ctx = program.context();
    EXPECT_EQ(ctx.installDir, inst.dir());
    EXPECT_EQ(ctx.agentCuit, kAgentCuit);
    EXPECT_TRUE(ctx.appDb.IsOpen());
    EXPECT_TRUE(program.window().isVisible());
    EXPECT_TRUE(program.window().isMaximized());
    EXPECT_EQ(program.window().windowTitle(), QStringLiteral("Agentes de Recaudación - Provincia de Tarsia - ") + kAgentName);
    EXPECT_TRUE(QFileInfo::exists(inst.inst.path("Ag de Recaudación - Provincia de Tarsia.ico")));

    EXPECT_TRUE(program.window().close());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ctx.appDb.IsOpen());
    EXPECT_FALSE(ctx.systemDb.IsOpen());
    EXPECT_FALSE(ctx.hostDb.IsOpen());
    // The program let go of the application database.
    DataSession next;
    EXPECT_EQ(next.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
}

TEST(DesktopProgram, AFailedStartEndsWithItsStatusAndNoWindow)
{
    ShellInstallation inst(false, QStringLiteral("otra clave"));
    const ScopedVariable home("KIVAR_HOME", inst.dir());
    const ScopedVariable password("KIVAR_DB_PASSWORD", kPassword);
    ScriptedNotifier notifier;
    DesktopProgram program(notifier);
    EXPECT_EQ(program.start(kAgentCuit), ExitCode::CannotOpen);
    EXPECT_FALSE(program.window().isVisible());
    ASSERT_FALSE(notifier.texts().isEmpty());
    EXPECT_TRUE(notifier.texts().last().startsWith(QStringLiteral("No se pudo abrir la base de datos del sistema.")))
        << notifier.texts().last().toStdString();
}
