// The import log on a full disk, in a child process whose file size limit is
// low (SIGXFSZ ignored, as the programs do): a long log whose temporary file
// cannot grow keeps every message exactly once, and saving it leaves no file
// behind and says which file and why.

#include "import/import_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kivar;

namespace {

// Runs `work` in a child limited to files of `bytes`; its exit code, or -1.
int inLimitedChild(rlim_t bytes, const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

QString messages(int from, int to)
{
    QString m;
    for (int i = from; i < to; ++i) m += QStringLiteral("Error en línea %1: la línea no contiene datos.\n").arg(i);
    return m;
}

TEST(ImportLogFullDisk, ALongLogKeepsEveryMessageOnceWhenItsFileCannotGrow)
{
    // 150,000 messages (about 8 MB) go past what the log keeps in memory;
    // its temporary file may hold only 1 MB of them.
    const int code = inLimitedChild(1 << 20, [] {
        LogImportacion log;
        for (int i = 0; i < 150000; ++i) log.agrego(messages(i, i + 1));
        log.encabezado(QStringLiteral("- RESULTADO\n"));
        const QString texto = log.texto();
        return texto.startsWith(QStringLiteral("- RESULTADO\n") + messages(0, 150000)) ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(ImportLogFullDisk, SavingNamesTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("resultado.txt");
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("resultado anterior\n");
    previous.close();
    const QString said = dir.filePath("dicho.txt");
    const int code = inLimitedChild(64 * 1024, [&] {
        LogImportacion log;
        log.agrego(messages(0, 5000));  // about 280 KB
        QString error;
        if (log.guardo(path, error)) return 1;
        // The message goes out through a file the limit allows.
        QFile out(said);
        if (!out.open(QIODevice::WriteOnly) || out.write(error.toUtf8()) < 0) return 2;
        return 0;
    });
    ASSERT_EQ(code, 0);
    QFile f(said);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString error = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    EXPECT_TRUE(error.contains("tamaño máximo")) << error.toStdString();
    // The file keeps what it held, and no half-written copy stays beside it.
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "resultado anterior\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"dicho.txt", "resultado.txt"}));
}

} // namespace
