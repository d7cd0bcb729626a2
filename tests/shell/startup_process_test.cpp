// Runs the real program headless against a temporary installation.

#include "shell/exit_codes.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "support/run_program.h"
#include "support/running_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct KivarRun {
    // Keeps -1 when the program did not end, the same value runProgram gives for that case.
    int exitCode = -1;
    QStringList lines;  // standard error, one message a line
    // Falls back to an empty string because QStringList::last() must not be called on an empty
    // list; a silent run then fails the comparison in the test.
    QString last() const { return lines.isEmpty() ? QString() : lines.last(); }
};

QProcessEnvironment kivarEnvironment(const QString& home)
{
    QProcessEnvironment env = installationEnvironment(home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KIVAR_NOTIFIER", "stderr");
    return env;
}

// Only the notifier's lines: Qt may add its own diagnostics.
QStringList notifierLines(const QString& err)
{
    // Static, so the pattern is compiled once. It wants the kind at the very start and a space
    // after it; a continuation line without such a prefix is dropped, so a message has to fit on
    // one line to be compared whole.
    static const QRegularExpression message(QStringLiteral("^(ERROR|WARNING|MESSAGE|CONFIRM) "));
    QStringList lines;
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
        if (message.match(line).hasMatch()) lines << line;
    return lines;
}

// A run that ends by itself: a start that fails.
KivarRun runKivar(const QString& home, const QStringList& args)
{
    // Only for starts expected to fail: a successful start keeps running and would use up the time
    // limit given here.
    const ProgramRun run = runProgram("kivar", args, kivarEnvironment(home), 30000);
    KivarRun r;
    // ADD_FAILURE records the failure without returning, so it can be used in a function that
    // returns a value; FAIL() could not. The caller still gets a KivarRun, with no lines.
    if (run.exitCode == -1) {
        ADD_FAILURE() << "kivar did not end";
        return r;
    }
    r.exitCode = run.exitCode;
    r.lines = notifierLines(run.err);
    return r;
}

} // namespace

// An empty command line given as such (one empty argument) is refused as
// the host always saw it refused; no argument at all shows the taxpayers.
TEST(StartupProcess, EmptyCommandLineEndsWithTheOrlemMessage)
{
    ShellInstallation inst;
    const KivarRun r = runKivar(inst.dir(), {""});
    EXPECT_EQ(r.exitCode, ExitCode::NoCommandLine);
    EXPECT_EQ(r.last(), QStringLiteral("ERROR El ingreso al sistema se debe realizar por medio del módulo ORLEM."));
}

// The options a Linux user expects are answered without a screen or an
// installation; an unknown one is refused with the usage, never taken for a CUIT.
TEST(StartupProcess, HelpVersionAndUnknownOptions)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("KIVAR_HOME", "/nonexistent/kivar");
    struct Case {
        QStringList args;
        int exitCode;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "uso: kivar [C.U.I.T.]", ""},
        {{"-h"}, 0, "uso: kivar [C.U.I.T.]", ""},
        {{"--version"}, 0, "kivar " KIVAR_VERSION_STRING "\n", ""},
        {{"--cuit=30500010912"}, ExitCode::NoCommandLine, "", "kivar: opción desconocida: --cuit=30500010912\nuso: kivar"},
        {{"-x", "30500010912"}, ExitCode::NoCommandLine, "", "kivar: opción desconocida: -x\n"},
        // Qt's own options are not Qt's here: refused like any other.
        {{"-platform", "bogus", "30500010912"}, ExitCode::NoCommandLine, "", "kivar: opción desconocida: -platform\n"},
        {{"-style", "fusion", "30500010912"}, ExitCode::NoCommandLine, "", "kivar: opción desconocida: -style\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram("kivar", c.args, env, 30000);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // What is not expected in a stream is not there at all.
        const auto said = [](const QString& stream, const char* expected) {
            return *expected ? stream.startsWith(QString::fromUtf8(expected)) : stream.isEmpty();
        };
        EXPECT_TRUE(said(run.out, c.out)) << "[" << run.out.toStdString() << "]";
        EXPECT_TRUE(said(run.err, c.err)) << "[" << run.err.toStdString() << "]";
    }
    // After "--" the rest is the command line, whatever it begins with.
    ShellInstallation inst;
    const KivarRun r = runKivar(inst.dir(), {"--", "-30500010912"});
    EXPECT_EQ(r.exitCode, ExitCode::AgentNotFound);
    EXPECT_EQ(r.last(), QStringLiteral("ERROR Imposible localizar los datos del contribuyente -30500010912"));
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
    // Declared after the installation, so it is destroyed first and the database is closed before
    // its folder goes.
    DataSession first;
    // Open() returns 0 on success. This has to be an ASSERT: without the database held, the start
    // below could succeed and never end by itself.
    ASSERT_EQ(first.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(r.exitCode, ExitCode::InUse);
    // The first check ties the message to the shared constant, the second pins the wording itself,
    // so a changed constant is noticed too.
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE ") + StartupText::inUse);
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE No se pudo iniciar el sistema porque otro usuario está utilizando la "
                                       "base de datos. Posiblemente el sistema ya esté ejecutándose."));
}

TEST(StartupProcess, WrongPasswordCannotOpenTheDatabases)
{
    // The installation is made with another password, while kivarEnvironment() still passes
    // kPassword to the program.
    ShellInstallation inst(false, QStringLiteral("otra clave"));
    const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(r.exitCode, ExitCode::CannotOpen);
    EXPECT_EQ(r.last(), QStringLiteral("MESSAGE No se pudo abrir la base de datos del sistema. | No se pudo abrir la base "
                                       "de datos %1: la contraseña no es válida. | La aplicación se cerrará.")
                            .arg(appDbPath(inst.dir())));
}

// Each database that cannot be opened is named with the reason, on the path
// start-up takes for it: the host database fails the agent's lookup, the
// other two the opening of the databases.
TEST(StartupProcess, ADatabaseThatCannotBeOpenedIsNamedWithItsCause)
{
    struct Case {
        const char* name;
        // Runs on a fresh installation before the program starts.
        std::function<void(const QString& home)> damage;
        int exitCode;
        QString said;  // HOME: the installation folder, HOST: the host database
    };
    // Returns the damage step to run later. It captures bare pointers, which is fine for the
    // string literals passed below because they live as long as the program.
    const auto copy = [](const char* from, const char* to) {
        return [from, to](const QString& home) {
            // QFile::copy() does not overwrite an existing file, so the target has to go first.
            QFile::remove(QDir(home).filePath(to));
            QFile::copy(QDir(home).filePath(from), QDir(home).filePath(to));
        };
    };
    const auto empty = [](const char* name) {
        // Cuts the file to zero bytes but leaves it in place, so the cause told is an empty file
        // and not a missing one.
        return [name](const QString& home) { QFile(QDir(home).filePath(name)).resize(0); };
    };
    const QList<Case> cases{
        {"no host", [](const QString& home) { QFile::remove(hostDbPath(home)); }, ExitCode::AgentNotFound,
         "ERROR No se pudo abrir la base de datos HOST: el archivo no existe."},
        {"host is app", [](const QString& home) {
             // The copy helper builds both paths from names inside the installation folder; here
             // hostDbPath() and appDbPath() give them instead.
             QFile::remove(hostDbPath(home));
             QFile::copy(appDbPath(home), hostDbPath(home));
         }, ExitCode::AgentNotFound,
         "ERROR No se pudo abrir la base de datos HOST: el archivo es la base de datos de la aplicación (kivar.db), "
         "no la base de datos de contribuyentes (wexa.db)."},
        {"system over app", copy("Sistema.db", "kivar.db"), ExitCode::CannotOpen,
         "MESSAGE No se pudo abrir la base de datos del sistema. | No se pudo abrir la base de datos HOME/kivar.db: el "
         "archivo es la base de datos del sistema (Sistema.db), no la base de datos de la aplicación (kivar.db). | "
         "La aplicación se cerrará."},
        {"app over system", copy("kivar.db", "Sistema.db"), ExitCode::CannotOpen,
         "MESSAGE No se pudo abrir la base de datos del sistema. | No se pudo abrir la base de datos HOME/Sistema.db: el "
         "archivo es la base de datos de la aplicación (kivar.db), no la base de datos del sistema (Sistema.db). | "
         "La aplicación se cerrará."},
        {"empty app", empty("kivar.db"), ExitCode::CannotOpen,
         "MESSAGE No se pudo abrir la base de datos del sistema. | No se pudo abrir la base de datos HOME/kivar.db: el "
         "archivo está vacío. | La aplicación se cerrará."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new installation for each case, because the damage is permanent and would add up.
        ShellInstallation inst;
        c.damage(inst.dir());
        const KivarRun r = runKivar(inst.dir(), {kAgentCuit});
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The replacement works on a copy, as the case is const. With the installation in /tmp/x,
        // "HOME/kivar.db" becomes "/tmp/x/kivar.db". Both sides are turned into std::string so
        // that a failure prints readable text.
        EXPECT_EQ(r.last().toStdString(), QString(c.said).replace("HOST", hostDbPath(inst.dir())).replace("HOME", inst.dir()).toStdString());
    }
    // A zero-length database stays zero-length.
    ShellInstallation inst;
    QFile(appDbPath(inst.dir())).resize(0);
    // The result is not needed: what counts is the file afterwards. A program that did not end is
    // still reported by runKivar().
    runKivar(inst.dir(), {kAgentCuit});
    EXPECT_EQ(QFileInfo(appDbPath(inst.dir())).size(), 0);
}

// The started program waits for its user, holding the installation; its
// normal shutdown is driven in-process (DesktopProgram). Whatever the locale
// it is started under, it reads and writes with its own conventions and
// says nothing of regional settings.
TEST(StartupProcess, SuccessfulStartKeepsRunningOnTheInstallation)
{
    for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "es_AR.UTF-8"}) {
        ShellInstallation inst;
        QProcessEnvironment env = kivarEnvironment(inst.dir());
        env.insert("LC_ALL", QString::fromLatin1(locale));
        // Whatever the umask, what the program writes is its user's alone.
        RunningProgram kivar(QStringLiteral(KIVAR_BINARY_DIR "/kivar"), {kAgentCuit}, env, [] { ::umask(0); });
        const bool started = kivar.waitUntilHolding(appDbPath(inst.dir()) + QStringLiteral(".lock"));
        const int endedWith = kivar.exitCode();
        const QStringList lines = notifierLines(kivar.stop());
        EXPECT_TRUE(started) << locale << " ended with " << endedWith << ": " << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.isEmpty()) << locale << ": " << lines.join('\n').toStdString();
        if (std::string(locale) != "C.UTF-8") continue;
        const QFileInfo icon(inst.inst.path("Ag de Recaudación - Provincia de Tarsia.ico"));
        EXPECT_TRUE(icon.exists());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(icon.filePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // Once it has ended, the application database is free.
        DataSession app;
        EXPECT_EQ(app.Open(appDbPath(inst.dir()), kPassword, true, false), 0);
    }
}
