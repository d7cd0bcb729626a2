/*
 * Starts programs with QProcess, waits for them and turns their end into an exit code and two
 * texts. runProgram resolves a name in the build folder and hands over to runFile; BatchRunner
 * adds the installation's environment and keeps the last output for the test.
 */
#include "support/run_program.h"

#include <QCoreApplication>
#include <QProcess>

namespace kivar::test {

QProcessEnvironment installationEnvironment(const QString& home, const std::optional<QString>& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) env.insert("KIVAR_HOME", home);
    // With no password given, an inherited one is removed, so that the program does not pick up
    // that of the test's own environment.
    if (password) env.insert("KIVAR_DB_PASSWORD", *password);
    else env.remove("KIVAR_DB_PASSWORD");
    env.insert("KIVAR_SYSDIR", KIVAR_BINARY_DIR);
    return env;
}

ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs,
                      const std::function<void()>& inChild)
{
    return runFile(QStringLiteral(KIVAR_BINARY_DIR "/") + program, args, env, timeoutMs, inChild);
}

ProgramRun runFile(const QString& path, const QStringList& args, const QProcessEnvironment& env, int timeoutMs,
                   const std::function<void()>& inChild)
{
    // Static because QCoreApplication keeps a reference to argc and uses argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "kivar_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    QProcess p;
    p.setProcessEnvironment(env);
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(path, args);
    ProgramRun r;
    // This is false also when the program could not be started; either way the result keeps exit
    // code -1 and empty texts, whatever was printed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace kivar::test

#include "store/data_session.h"
#include "support/temp_installation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kivar::test {

void createHostWithAgent(const QString& home, const QString& cuit)
{
    const QString host = QDir(home).filePath("../wexa.db");
    DataSession::Create(host, kPassword, DatabaseKind::Host);
    DataSession hostDb;
    ASSERT_EQ(hostDb.Open(host, kPassword, false, false), 0);
    hostDb.Insert("contribs", {{"cuit", cuit}, {"descrip", "Agente SA"}, {"nContrib", 7}, {"tipoPersona", 2}});
}

int BatchRunner::run(const QString& home, const QStringList& args)
{
    const ProgramRun r = runProgram("kivar-batch", args, installationEnvironment(home));
    // A non-fatal check: when it fails, out and err are still replaced by those of this run.
    EXPECT_GE(r.exitCode, 0) << "kivar-batch did not end normally";
    out = r.out;
    err = r.err;
    return r.exitCode;
}

} // namespace kivar::test
