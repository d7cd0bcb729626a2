// While a session runs, Sistema.db is held as kivar.db is: another process
// can neither write nor read it, and the session still reads Regimenes
// through the application database.

#include "shell/startup.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

TEST(HeldSystemDatabase, NoOtherProcessWritesItWhileASessionRuns)
{
    QTemporaryDir root;
    const QString home = root.path() + "/kivar";
    const QProcessEnvironment env = installationEnvironment(home, kPassword);
    ASSERT_EQ(runProgram("kivar-batch", {"init", home, "--demo"}, env).exitCode, 0);
    const QString cuit = "20123456786";
    const QString layout = runProgram("kivar-batch", {"import-layout", cuit, "--kind", "ret", "--pos", "1-1"}, env).err;
    ASSERT_TRUE(layout.contains("Se esperan")) << layout.toStdString();

    RunContext ctx;
    ctx.installDir = home;
    ctx.password = kPassword;
    ASSERT_FALSE(iniciarSistema(ctx, cuit).has_value());
    // The engine's own client, writing the file directly, and a verb that stores a layout.
    const ProgramRun sql = runFile("/usr/bin/sqlite3", {home + "/Sistema.db", "UPDATE importacion SET desde = desde"}, env);
    EXPECT_NE(sql.exitCode, 0);
    EXPECT_TRUE(sql.err.contains("locked")) << sql.err.toStdString();
    const ProgramRun verb = runProgram("kivar-batch", {"coef", "10/05/2001", "10/06/2001"}, env);
    EXPECT_NE(verb.exitCode, 0) << verb.out.toStdString();
    EXPECT_FALSE(ctx.appDb.OpenRecordset("SELECT idReg FROM Regimenes").isEmpty());
    ctx.systemDb.Execute("UPDATE importacion SET desde = desde");  // the session itself writes it

    ctx.appDb.Close();
    ctx.systemDb.Close();
    ctx.hostDb.Close();
    EXPECT_EQ(runFile("/usr/bin/sqlite3", {home + "/Sistema.db", "UPDATE importacion SET desde = desde"}, env).exitCode, 0);
}
