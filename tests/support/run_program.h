#pragma once
// Runs one of the project's programs as a user would, and collects what it said.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kivar::test {

struct ProgramRun {
    int exitCode = -1;  // -2 when it crashed, -1 when it did not end in time
    QString out, err;
};

// The environment a program of an installation runs with: its folder (an
// empty home leaves KIVAR_HOME out) and, when `password` is given, that
// database password in place of the program's setting.
QProcessEnvironment installationEnvironment(const QString& home, const std::optional<QString>& password = std::nullopt);
// Runs `program` (a name in the build folder, e.g. "kivar-batch").
// `inChild` runs in the new process before the program starts (a umask, a
// file-size limit...).
ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                      int timeoutMs = 60000, const std::function<void()>& inChild = {});
// The same for any program, by its path.
ProgramRun runFile(const QString& path, const QStringList& args, const QProcessEnvironment& env,
                   int timeoutMs = 60000, const std::function<void()>& inChild = {});

} // namespace kivar::test

namespace kivar::test {

// Creates the host database beside the installation `home` with one taxpayer.
void createHostWithAgent(const QString& home, const QString& cuit);

// kivar-batch run on an installation, as a script runs it; keeps what it printed.
struct BatchRunner {
    QString out, err;
    int run(const QString& home, const QStringList& args);
};

} // namespace kivar::test
