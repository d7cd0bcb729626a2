// The import log on a full disk, in a child process whose file size limit is
// low (SIGXFSZ ignored, as the programs do): a long log whose temporary file
// cannot grow says so, naming the file and the cause, and stops growing in
// memory; saving it leaves no file behind and says which file and why.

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

TEST(ImportLogFullDisk, ALogThatCannotGoToDiskSaysSoAndStopsGrowing)
{
    struct Caso {
        const char* nombre;
        rlim_t limite;          // the largest file the child may write
        const char* tmpdir;     // nullptr: as it is
        const char* donde;      // what the message names
        const char* causa;
    };
    const Caso casos[] = {
        {"its file cannot grow", 1 << 20, nullptr, nullptr, "el archivo alcanzó el tamaño máximo permitido"},
        // Qt's own temporary folder is then empty, and a file would go to "/".
        {"no temporary folder", RLIM_INFINITY, "/no-existe/tmp", "/no-existe/tmp", "la carpeta temporal no existe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // 150,000 messages (about 8 MB) go past what the log keeps in memory.
        // The child checks the text itself: it may not write a file that large.
        const int code = inLimitedChild(c.limite, [&] {
            if (c.tmpdir) ::setenv("TMPDIR", c.tmpdir, 1);
            LogImportacion log;
            for (int i = 0; i < 150000; ++i) log.agrego(messages(i, i + 1));
            log.encabezado(QStringLiteral("- RESULTADO\n"));
            const QString texto = log.texto();
            // The messages kept come first, in order; then why the rest are
            // not, naming the file or folder and the cause, and how many they are.
            const QString aviso = "Error: no se pudo seguir guardando el registro de la importación en "
                                  + (c.donde ? QString::fromUtf8(c.donde) : QDir::tempPath());
            const qsizetype enAviso = texto.indexOf(aviso);
            if (enAviso < 0) return 10;
            const QString guardados = texto.mid(12, enAviso - 12);
            const int kept = int(guardados.count(QLatin1Char('\n')));
            if (kept == 0 || !texto.startsWith("- RESULTADO\n") || guardados != messages(0, kept)) return 11;
            if (texto.size() > (5 << 20)) return 12;
            const QString resto = texto.mid(enAviso);
            if (!resto.contains(QString::fromUtf8(c.causa) + ". Los mensajes siguientes no se conservan.\n")) return 13;
            if (!resto.endsWith(QStringLiteral("(%1 mensaje(s) más no se conservaron.)\n").arg(150000 - kept)
                                + "- - - - - - - - - - - - -   FIN   - - - - - - - - - - - - -"))
                return 14;
            return log.omitidos() == 150000 - kept ? 0 : 15;
        });
        EXPECT_EQ(code, 0);
    }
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
