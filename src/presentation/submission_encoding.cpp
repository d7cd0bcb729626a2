/*
 * Turns a records file into its encoded form and back by running an external encoder inside a
 * private work folder. To encode, codificarArchivo puts a header line before the records, runs the
 * encoder, and copies its output without that header; decodificarArchivo runs the reverse and
 * checks any header against the records it counts. Failures are thrown as Error, and results are
 * written through CheckedFile and committed last, so a run that throws earlier leaves no finished
 * file.
 */
#include "presentation/submission_encoding.h"

#include "presentation/submission_field.h"
#include "shell/installation.h"
#include "store/checked_file.h"
#include "store/db_error.h"
#include "store/engine_error.h"
#include "store/form_kit.h"
#include "store/work_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kivar {

namespace {

constexpr int kEncodingError = 3000;
constexpr qint64 kChunk = 1024;
constexpr int kMaxRecords = 999999;  // the header counts records in six digits

[[noreturn]] void fail(const QString& text) { throw Error(kEncodingError, text); }

QString fileName(const QString& path) { return QDir::toNativeSeparators(path); }

QString numero(int value, int length)
{
    return FormatField(value, QStringLiteral("NUMERO"), length, 0);
}

// Removes the files when the scope ends, whatever happened.
struct RemoveOnExit {
    // Paths that were never created may be listed too: removing a missing file only returns false.
    QStringList paths;
    ~RemoveOnExit()
    {
        for (const auto& p : paths) QFile::remove(p);
    }
};

void writeWithHeader(const GenerationFiles& files, const QString& header)
{
    QFile records(files.records());
    if (!records.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se pudo leer el archivo de registros %1: %2")
                 .arg(fileName(files.records()), records.errorString()));
    CheckedFile out(files.withHeader(), Existing::Replace);
    out.create();
    // Latin-1 makes one byte of each character, so the line takes header length + 1 bytes, the
    // amount copiarSinCabecera later skips.
    out.append(header.toLatin1() + '\n');
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = records.read(buffer, sizeof buffer);
        if (got < 0)
            fail(QStringLiteral("No se pudo leer el archivo de registros %1: %2")
                     .arg(fileName(files.records()), records.errorString()));
        if (got == 0) break;
        out.append(QByteArrayView(buffer, got));
    }
    out.commit();
}

void runEncoder(const QString& encoder, const QStringList& args, const KeepAlive& keepAlive)
{
    const QFileInfo info(encoder);
    if (!info.exists() || !info.isExecutable())
        fail(QStringLiteral("No se encontró el programa codificador %1.").arg(fileName(encoder)));
    QProcess process;
    process.setProgram(encoder);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted())
        fail(QStringLiteral("No se pudo ejecutar el programa codificador %1: %2").arg(fileName(encoder), process.errorString()));
    // waitForFinished returns false both when its 100 ms run out and when the process has already
    // ended. The state test tells them apart; without it, the second case would loop forever.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning) break;
        if (keepAlive) keepAlive();
    }
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // Tested before the exit code, which means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("El programa codificador %1 terminó de forma anormal.").arg(fileName(encoder)));
    // With code 2 and "bad block" on standard error the message ends "(código 2): bad block"; with
    // nothing there it ends "(código 2).".
    if (process.exitCode() != 0)
        fail(QStringLiteral("El programa codificador %1 falló (código %2)%3")
                 .arg(fileName(encoder))
                 .arg(process.exitCode())
                 .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said));
}

// The work folders of generations are named after their process; those of
// generations that were killed are removed by the next one.
const QString kWorkFolderPrefix = QStringLiteral("kivar-gen-");

} // namespace

// The comma expression clears out abandoned folders before the new one is created, all within the
// initializer of dir_.
GenerationFiles::GenerationFiles(const QString& fileStem)
    : dir_((removeAbandonedWorkFolders(QDir::tempPath(), kWorkFolderPrefix + QStringLiteral("*-*")),
            QDir::tempPath() + QLatin1Char('/') + workFolderTemplate(kWorkFolderPrefix))),
      stem_(fileStem)
{
    // Must stay the first statement: any later call could overwrite errno before the message uses
    // it.
    const int error = errno;  // of the folder's creation, which Qt keeps only as text
    if (!dir_.isValid())
        fail(QStringLiteral("No se pudo crear la carpeta de trabajo en %1: %2.")
                 .arg(fileName(QDir::tempPath()), error != 0 ? writeFailureCause(error) : dir_.errorString()));
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString GenerationFiles::records() const { return dir_.filePath(QStringLiteral("z.txt")); }
QString GenerationFiles::withHeader() const { return dir_.filePath(QStringLiteral("z2.txt")); }
QString GenerationFiles::encoderOutput() const { return dir_.filePath(stem_ + QStringLiteral(".aux")); }
QString GenerationFiles::encoded() const { return dir_.filePath(stem_ + QStringLiteral(".dat")); }

// The total comes first in the parameters but second in the line: cabecera(1, 1, 25) gives "HEAD10
// 01 01 000025", 19 characters. A number too wide for its field makes FormatField throw, so the
// length is constant.
QString cabecera(int cantDiscos, int nroDisco, int cantReg)
{
    return QStringLiteral("HEAD10 ") + numero(nroDisco, 2) + QLatin1Char(' ') + numero(cantDiscos, 2) +
           QLatin1Char(' ') + numero(cantReg, 6);
}

QString cabeceraArchivo(int cantReg) { return cabecera(1, 1, cantReg); }

QString encoderPath() { return QDir(systemDir()).filePath(QStringLiteral("brenx")); }

void codificarArchivo(const GenerationFiles& files, int cantReg, const QString& encoder, const KeepAlive& keepAlive)
{
    // Declared before the count check so that the records file is removed even when that check
    // throws. The encoded file is not listed, as it is the result.
    RemoveOnExit cleanup{{files.records(), files.withHeader(), files.encoderOutput()}};
    if (cantReg > kMaxRecords)
        fail(QStringLiteral("El archivo de presentación tendría %1 registros y admite hasta %2: no se puede generar.")
                 .arg(cantReg).arg(kMaxRecords));
    const QString header = cabeceraArchivo(cantReg);
    writeWithHeader(files, header);
    // Whatever copiarSinCabecera finds afterwards must come from this run, not from an earlier
    // one.
    QFile::remove(files.encoderOutput());
    runEncoder(encoder, {QStringLiteral("/E"), files.withHeader(), files.encoderOutput()}, keepAlive);
    copiarSinCabecera(files.encoderOutput(), files.encoded(), header);
}

void decodificarArchivo(const QString& encoded, const QString& out, const QString& encoder)
{
    QFile input(encoded);
    if (!QFileInfo(encoded).isFile() || !input.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se encontró el archivo %1.").arg(fileName(encoded)));
    // A delivered volume starts with its header line; the bare encoded file
    // (the block alone) has none.
    const bool withHeader = input.peek(4) != "BRX1";
    input.close();
    GenerationFiles work;
    try {
        runEncoder(encoder, {QStringLiteral("/D"), encoded, work.records()}, {});
    } catch (const Error& e) {
        // Rethrown with the name of the file being decoded, since the encoder's own error names
        // only the program.
        fail(QStringLiteral("No se pudo decodificar el archivo %1. %2").arg(fileName(encoded), e.description()));
    }
    QFile decoded(work.records());
    if (!decoded.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName(work.records()), decoded.errorString()));
    // readLine keeps the line feed, which is why the later comparison adds one to the expected
    // header. Taking the line here also keeps it out of both the count and the output.
    const QByteArray header = withHeader ? decoded.readLine() : QByteArray();
    CheckedFile target(out);
    target.create();
    qint64 records = 0;
    char buffer[64 * 1024];
    for (qint64 got; (got = decoded.read(buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            fail(QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName(work.records()), decoded.errorString()));
        // Records are counted by their line feeds, so it does not matter where a buffer boundary
        // cuts one.
        records += std::count(buffer, buffer + got, '\n');
        target.append(QByteArrayView(buffer, got));
    }
    // The header travels outside the encoder's check: it must be the one of
    // a whole file of exactly the records that came back.
    if (withHeader && (records > kMaxRecords || header != cabeceraArchivo(int(records)).toLatin1() + '\n'))
        fail(QStringLiteral("No se pudo decodificar el archivo %1: su línea de cabecera está dañada o no corresponde a "
                            "un archivo completo de %2 registros.")
                 .arg(fileName(encoded)).arg(records));
    // Comes after the header check, so a file with a mismatched header never appears as `out`.
    target.commit();
}

void copiarSinCabecera(const QString& aux, const QString& dat, const QString& header)
{
    // A 19-character header gives n = 20. An output of 2100 bytes then leaves r = 2080, copied in
    // reads of 1024, 1024 and 32; one of exactly 20 bytes gives an empty `dat`.
    const qint64 n = header.toLatin1().size() + 1;
    QFile in(aux);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("El programa codificador no produjo el archivo %1: %2").arg(fileName(aux), in.errorString()));
    const qint64 r = in.size() - n;
    if (r < 0)
        fail(QStringLiteral("El archivo %1 que produjo el programa codificador es más corto que la cabecera (%2 bytes).")
                 .arg(fileName(aux))
                 .arg(in.size()));
    QFile::remove(dat);
    CheckedFile out(dat);
    out.create();
    in.seek(n);
    char buffer[kChunk];
    qint64 written = 0;
    while (written < r) {
        const qint64 want = std::min(kChunk, r - written);
        const qint64 got = in.read(buffer, want);
        // The amount asked for never goes past the size measured above, so a short read is a
        // failure and not the end of the file.
        if (got != want)
            fail(QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName(aux), in.errorString()));
        out.append(QByteArrayView(buffer, got));
        written += got;
    }
    // The commit precedes the deletion of `aux`: if it throws, the encoder's output has not been
    // removed by this function.
    out.commit();
    in.close();
    QFile::remove(aux);
}

} // namespace kivar
