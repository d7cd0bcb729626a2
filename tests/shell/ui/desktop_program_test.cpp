// The program started in-process as its main() starts it, over the
// installation the environment names, and closed as the user closes it.

#include "agent/taxpayer_register.h"
#include "agent/ui/frm_datos_emp.h"
#include "agent/ui/frm_elegir_contribuyente.h"
#include "shell/exit_codes.h"
#include "shell/installation.h"
#include "shell/ui/desktop_program.h"
#include "shell/ui/frm_inicio_mensaje.h"
#include "support/modal_driver.h"
#include "support/scoped_variable.h"
#include "support/scripted_notifier.h"

#include "../shell_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTableWidget>
#include <QTemporaryDir>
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
    // The program's own conventions: no regional warning, whatever the machine's locale.
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();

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
    // Made with another password than the one the environment gives below, so opening the
    // databases fails.
    ShellInstallation inst(false, QStringLiteral("otra clave"));
    const ScopedVariable home("KIVAR_HOME", inst.dir());
    const ScopedVariable password("KIVAR_DB_PASSWORD", kPassword);
    ScriptedNotifier notifier;
    DesktopProgram program(notifier);
    EXPECT_EQ(program.start(kAgentCuit), ExitCode::CannotOpen);
    EXPECT_FALSE(program.window().isVisible());
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(notifier.texts().isEmpty());
    EXPECT_TRUE(notifier.texts().last().startsWith(QStringLiteral("No se pudo abrir la base de datos del sistema.")))
        << notifier.texts().last().toStdString();
}

// Started as a desktop starts it, with no command line: the first start
// offers the installation, then the taxpayers are shown to choose from, and
// the one chosen starts as its CUIT on the command line would.
TEST(DesktopProgram, AFirstStartWithoutCommandLineCreatesTheInstallationThenStartsOnTheTaxpayerChosen)
{
    QTemporaryDir root;
    const QString home = QDir(root.path()).filePath(QStringLiteral("datos/kivar/instalacion"));
    const ScopedVariable homeVar("KIVAR_HOME", home);
    const ScopedVariable password("KIVAR_DB_PASSWORD", kPassword);
    const ScopedVariable data("KIVAR_DATA_DIR", sourceData());

    {
        // Declined: nothing is made, and the program ends without a window.
        ScriptedNotifier notifier;
        notifier.answers = {false};
        DesktopProgram program(notifier);
        EXPECT_EQ(program.startChoosing(), ExitCode::Ok);
        EXPECT_FALSE(program.running());
        ASSERT_EQ(notifier.log.size(), 1);
        EXPECT_EQ(notifier.log.first().kind, MessageKind::Confirm);
        EXPECT_TRUE(notifier.log.first().text.contains(QDir::toNativeSeparators(home)));
        EXPECT_FALSE(QFileInfo::exists(home));
    }
    {
        // Accepted: the installation is made and said; the chooser is empty
        // and leaving it ends the program.
        ScriptedNotifier notifier;
        DesktopProgram program(notifier);
        driveNextModal<frmElegirContribuyente>([](frmElegirContribuyente* chooser) {
            EXPECT_EQ(chooser->findChild<QTableWidget*>(QStringLiteral("lstContribuyentes"))->rowCount(), 0);
            chooser->accion(QStringLiteral("C"));
        });
        EXPECT_EQ(program.startChoosing(), ExitCode::Ok);
        EXPECT_FALSE(program.running());
        EXPECT_TRUE(installationExists(home));
        ASSERT_EQ(notifier.log.size(), 2) << notifier.texts().join('\n').toStdString();
        EXPECT_EQ(notifier.log.at(1).text,
                  QStringLiteral("Instalación creada en %1.\nRegistre ahora el contribuyente con \"Nuevo contribuyente…\".")
                      .arg(QDir::toNativeSeparators(home)));
    }
    // Later starts find it; the taxpayer chosen starts the program.
    Taxpayer t;
    t.cuit = QStringLiteral("30712345671");
    t.descrip = QStringLiteral("Ferretería Los Álamos S.R.L.");
    t.domicilio.calle = QStringLiteral("Belgrano");
    t.domicilio.localidad = QStringLiteral("Villa Ocampo");
    t.domicilio.codProv = 25;
    t.domicilio.codPostal = QStringLiteral("T4612XAB");
    ASSERT_FALSE(agregarContribuyente({home, kPassword}, t));
    ScriptedNotifier notifier;
    DesktopProgram program(notifier);
    driveNextModal<frmElegirContribuyente>([](frmElegirContribuyente* chooser) {
        chooser->accion(QStringLiteral("O"));
        // A new installation greets its user once the agent is open.
        driveNextModal<frmInicioMensaje>([](frmInicioMensaje* welcome) { welcome->reject(); });
    });
    ASSERT_EQ(program.startChoosing(), ExitCode::Ok) << notifier.texts().join('\n').toStdString();
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.context().agentCuit, QStringLiteral("30712345671"));
    EXPECT_EQ(program.window().windowTitle(),
              QStringLiteral("Agentes de Recaudación - Provincia de Tarsia - Ferretería Los Álamos S.R.L."));
    for (const auto& m : notifier.log) EXPECT_NE(m.kind, MessageKind::Confirm) << m.text.toStdString();
    EXPECT_TRUE(program.window().close());
}
