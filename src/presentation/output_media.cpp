#include "presentation/output_media.h"
#include "presentation/submission_field.h"

#include "presentation/submission_encoding.h"
#include "presentation/submission_field.h"
#include "store/form_kit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

constexpr qint64 kChunk = 1024;
const QString kYaExiste =
    QStringLiteral("El archivo ya existe en la unidad destino. Por favor seleccione otro destino.");
const QString kFinalizo = QStringLiteral("El proceso finalizó correctamente.");

// A file written under a hidden temporary name beside its destination and
// moved there, without replacing anything, once complete.
class PendingFile {
public:
    explicit PendingFile(const QString& destination)
        : dest_(QFile::encodeName(destination)),
          temp_(QFile::encodeName(QFileInfo(destination).dir().filePath(
              QLatin1Char('.') + QFileInfo(destination).fileName() + QStringLiteral(".part"))))
    {
    }
    ~PendingFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!done_) ::unlink(temp_.constData());
    }
    int open()
    {
        ::unlink(temp_.constData());
        // Where the file system allows it the file has no name at all until
        // it is complete, so a process killed while writing leaves nothing.
        fd_ = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(dest_)).absolutePath()).constData(),
                     O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            unnamed_ = true;
            return 0;
        }
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd_ < 0 ? errno : 0;
    }
    int write(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size_t(size));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            data += n;
            size -= n;
        }
        return 0;
    }
    // Makes the file appear under its name; EEXIST when one is there already.
    int finish()
    {
        if (::fsync(fd_) != 0) return errno;
        if (unnamed_) return giveName();
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) return errno;
        if (::renameat2(AT_FDCWD, temp_.constData(), AT_FDCWD, dest_.constData(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) return errno;
            // A file system without the no-replace rename.
            if (::access(dest_.constData(), F_OK) == 0) return EEXIST;
            if (::rename(temp_.constData(), dest_.constData()) != 0) return errno;
        }
        done_ = true;
        return 0;
    }

private:
    // Links the unnamed file under its name, which must be free.
    int giveName()
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        int linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, dest_.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::linkat(fd_, "", AT_FDCWD, dest_.constData(), AT_EMPTY_PATH);
        if (linked != 0) return errno;
        done_ = true;
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            const int error = errno;
            ::unlink(dest_.constData());
            done_ = false;
            return error;
        }
        return 0;
    }

    QByteArray dest_, temp_;
    int fd_ = -1;
    bool unnamed_ = false;
    bool done_ = false;
};

// Reads `count` bytes of `source` from `offset`; 0 or the errno.
int readAt(QFile& source, qint64 offset, char* buffer, qint64 count)
{
    if (!source.seek(offset) || source.read(buffer, count) != count) return EIO;
    return 0;
}

bool exists(const QString& path, int& error)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) return true;
    error = errno == ENOENT ? 0 : errno;
    return false;
}

bool isGenerationOfDeclaration(int formNumber) { return formNumber != 5014 && formNumber != 5015; }

void marcarGenerada(RunContext& ctx)
{
    if (isGenerationOfDeclaration(ctx.formNumber))
        FormKit::SetValue(ctx.appDb, QStringLiteral("ddjj"), QStringLiteral("genero"), ctx.currentWhere, true);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString mensajeError(int number)
{
    switch (number) {
    case 0: return QStringLiteral("El proceso finalizó exitosamente.");
    case 52: case 71: return QStringLiteral("Disquete no insertado o defectuoso.");
    case 57: return QStringLiteral("Disquetera en mal funcionamiento.");
    case 61: return QStringLiteral("No hay suficiente espacio disponible en la unidad destino.");
    case 63: case 64: case 65: case 66: case 67: return QStringLiteral("Error de grabación.");
    case 68: return QStringLiteral("Disquetera no disponible.");
    case 70: return QStringLiteral("Disquete protegido contra escritura.");
    default: return QString::number(number) + QStringLiteral(": Error de grabación.");
    }
}

int numeroErrorArchivo(int posixError)
{
    switch (posixError) {
    case 0: return 0;
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EROFS: case EACCES: case EPERM: return 70;
    case ENOENT: case ENOTDIR: case ENXIO: case ENOMEDIUM: return 71;
    case ENODEV: case EBUSY: return 68;
    case EIO: return 57;
    default: return 75;
    }
}

QList<Volume> MountedVolumes::volumes()
{
    QList<Volume> out;
    const QString rootDevice = QString::fromLatin1(QStorageInfo::root().device());
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString device = QString::fromLatin1(s.device());
        if (!s.isValid() || !s.isReady() || s.isRoot() || s.isReadOnly() || !device.startsWith(QStringLiteral("/dev/")))
            continue;
        if (device == rootDevice) continue;
        // A removable block device says so in sysfs, itself or through its disk.
        QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
        bool removable = false;
        for (int i = 0; i < 2 && !name.isEmpty() && !removable; ++i) {
            QFile flag(QStringLiteral("/sys/class/block/%1/removable").arg(name));
            if (flag.open(QIODevice::ReadOnly)) removable = flag.readAll().trimmed() == "1";
            const QString disk = QFileInfo(QStringLiteral("/sys/class/block/%1/..").arg(name)).canonicalFilePath();
            name = QFileInfo(disk).fileName();
        }
        const bool mediaMount = s.rootPath().startsWith(QStringLiteral("/media/")) ||
                                s.rootPath().startsWith(QStringLiteral("/run/media/"));
        if (removable || mediaMount) out.append({s.rootPath(), s.rootPath()});
    }
    return out;
}

qint64 MountedVolumes::freeBytes(const Volume& volume)
{
    QStorageInfo s(volume.root);
    return s.isValid() && s.isReady() ? s.bytesAvailable() : -1;
}

void OutputMedia::report(qint64 remaining, qint64 total)
{
    if (progress_ && total > 0) progress_(int(100 - remaining * 100 / total));
}

bool OutputMedia::espacioDisponible(const Volume& drive, qint64 espNecesario)
{
    const qint64 free = volumes_.freeBytes(drive);
    return free >= 0 && espNecesario <= free;
}

bool OutputMedia::volumeReachable(const Volume& drive)
{
    const QFileInfo root(drive.root);
    return root.isDir() && root.isReadable() && QDir(drive.root).exists();
}

bool OutputMedia::fDiscoListo(const Volume& drive, const QString& destino, qint64 nDriveDim, int ndisk, int nCantDkt)
{
    if (!prompts_.okCancel(QStringLiteral("Por favor inserte el disquete %1 de %2 en la unidad %3")
                               .arg(ndisk).arg(nCantDkt).arg(drive.name)))
        return false;
    int error = 0;
    if (exists(destino, error)) {
        prompts_.message(kYaExiste);
        return false;
    }
    while (!volumeReachable(drive))
        if (!prompts_.retryCancel(mensajeError(71))) return false;
    while (!espacioDisponible(drive, nDriveDim))
        if (!prompts_.retryCancel(mensajeError(61))) return false;
    return true;
}

int OutputMedia::MVolCopy(const QString& origen, const QString& destino, const Volume& drive, qint64 nDriveDim,
                          int cantReg)
{
    const qint64 h = kLongitudCabecera;
    if (nDriveDim <= h) {
        prompts_.error(mensajeError(61));
        return -1;
    }
    QFile source(origen);
    while (!source.open(QIODevice::ReadOnly))
        if (!prompts_.retryCancel(mensajeError(numeroErrorArchivo(ENOENT)))) return -1;
    const qint64 l = source.size();
    const qint64 slice = nDriveDim - h;
    const qint64 c = std::max<qint64>(1, (l + slice - 1) / slice);
    const qint64 t = l + h * c;
    const int cantDiscos = int((t + nDriveDim - 1) / nDriveDim);
    const QString path = withSlash(drive.root) + destino;

    qint64 sent = 0;  // bytes of the source already on earlier volumes
    qint64 remaining = t;
    QByteArray buffer(kChunk, '\0');
    for (int n = 1; n <= cantDiscos; ++n) {
        const qint64 part = std::min(slice, l - sent);
        const qint64 needed = std::min(remaining, nDriveDim);
        if (!fDiscoListo(drive, path, needed, n, cantDiscos)) return -1;
        for (;;) {  // one attempt at the volume; Retry starts it again
            PendingFile out(path);
            int err = out.open();
            if (!err) err = out.write((cabecera(cantDiscos, n, cantReg) + QLatin1Char('\n')).toLatin1(), h);
            for (qint64 done = 0; !err && done < part;) {
                const qint64 chunk = std::min(kChunk, part - done);
                err = readAt(source, sent + done, buffer.data(), chunk);
                if (!err) err = out.write(buffer.constData(), chunk);
                done += chunk;
                report(remaining - h - done, remaining);
            }
            if (!err) err = out.finish();
            if (!err) break;
            if (err == EEXIST) {
                prompts_.message(kYaExiste);
                return -1;
            }
            if (!prompts_.retryCancel(mensajeError(numeroErrorArchivo(err)))) return -1;
        }
        sent += part;
        remaining -= h + part;
    }
    return 0;
}

qint64 OutputMedia::CopyFile(const QString& origen, const QString& destino, int cantReg)
{
    int error = 0;
    if (exists(destino, error)) {
        prompts_.message(kYaExiste);
        return 0;
    }
    if (error) {
        prompts_.error(mensajeError(numeroErrorArchivo(error)));
        return 0;
    }
    QFile source(origen);
    if (!source.open(QIODevice::ReadOnly)) {
        prompts_.error(mensajeError(numeroErrorArchivo(ENOENT)));
        return 0;
    }
    const QByteArray header = (cabecera(1, 1, cantReg) + QLatin1Char('\n')).toLatin1();
    const qint64 t = header.size() + source.size();
    PendingFile out(destino);
    int err = out.open();
    if (!err) err = out.write(header.constData(), header.size());
    QByteArray buffer(kChunk, '\0');
    for (qint64 done = header.size(); !err && done < t;) {
        const qint64 chunk = std::min(kChunk, t - done);
        err = readAt(source, done - header.size(), buffer.data(), chunk);
        if (!err) err = out.write(buffer.constData(), chunk);
        done += chunk;
        report(t - done, t);
    }
    if (!err) err = out.finish();
    if (err == EEXIST) {
        prompts_.message(kYaExiste);
        return 0;
    }
    if (err) {
        prompts_.error(mensajeError(numeroErrorArchivo(err)));
        return 0;
    }
    if (progress_) progress_(0);
    return t;
}

QString nombreArchivoDestino(int verificationNumber, int formNumber)
{
    return FormatField(verificationNumber, QStringLiteral("NUMERO"), 6, 0) + QLatin1Char('F') +
           QString::number(formNumber) + QStringLiteral(".dat");
}

bool viaDisquete(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const Volume& drive, RunContext& ctx)
{
    if (drive.root.isEmpty()) {
        prompts.error(mensajeError(68));
        return false;
    }
    if (media.MVolCopy(job.origen, job.fileDestino, drive, job.bytesPorDisquete, job.cantReg) != 0) return false;
    marcarGenerada(ctx);
    prompts.message(kFinalizo);
    return true;
}

bool viaInternet(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const QString& folder, RunContext& ctx)
{
    if (folder.trimmed().isEmpty()) {
        prompts.error(QStringLiteral("No se ha especificado correctamente el destino"));
        return false;
    }
    const QString destino = QDir::cleanPath(withSlash(folder) + job.fileDestino);
    if (media.CopyFile(job.origen, destino, job.cantReg) == 0) return false;
    marcarGenerada(ctx);
    prompts.message(kFinalizo + QStringLiteral("\nArchivo escrito: ") + QDir::toNativeSeparators(destino));
    return true;
}

} // namespace kivar
