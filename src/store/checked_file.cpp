/*
 * Writes files that get their name only when whole, and makes folders whose names survive a power
 * cut. The order is create(), then writes, then commit(); append() and the QIODevice interface
 * both end in writeAll(), which counts the bytes in written_ for the size check at commit(). The
 * private helpers return 0 or an errno, which fail() turns into a WriteFailure after discarding
 * the work. A file left without commit() is dropped by the destructor, so copyWholeFile() needs no
 * cleanup when it throws.
 */
#include "store/checked_file.h"

#include "store/engine_error.h"
#include "store/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr qint64 kCopyChunk = 1 << 20;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Syncs the folder that holds a name just given; 0 or the errno.
int syncFolderError(const QByteArray& dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot sync a folder; their names are safe as they are.
    if (error == EINVAL || error == ENOTSUP) error = 0;
    ::close(fd);
    return error;
}

WriteFailure folderFailure(const QString& path, int systemError)
{
    return WriteFailure(path, systemError,
                        QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(native(path), writeFailureCause(systemError)));
}

// Makes the one folder `path` in a folder that exists, owner-only, and syncs
// it and its parent. False when something was already there.
bool makeOneFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0) {
        const int error = errno;
        struct stat st {};
        // Another process may make the folder between pathTaken() and mkdir(); false keeps it out
        // of `made`, so a caller does not take it back as its own.
        if (error == EEXIST && ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
        throw folderFailure(path, error == EEXIST ? ENOTDIR : error);
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw folderFailure(path, errno);
    // mkdir() applies the umask to its mode, so 0700 is set again on the open folder.
    int error = ::fchmod(fd, 0700) == 0 ? 0 : errno;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
    ::close(fd);
    if (error == 0) error = syncFolderError(QFile::encodeName(QFileInfo(path).absolutePath()));
    if (error != 0) throw folderFailure(path, error);
    return true;
}

} // namespace

void syncFolder(const QString& dir)
{
    if (const int error = syncFolderError(QFile::encodeName(dir)))
        throw WriteFailure(dir, error, QStringLiteral("No se pudo sincronizar la carpeta %1: %2.")
                                           .arg(native(dir), writeFailureCause(error)));
}

void makeFolders(const QString& path, QStringList* made)
{
    QStringList missing;
    // Climbs to the first ancestor that exists, prepending, so the outermost missing folder is
    // made first: with only /a there, /a/b/c gives /a/b, then /a/b/c. The root is its own parent,
    // which ends the climb.
    for (QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !pathTaken(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (QFileInfo(p).absolutePath() == p) break;
    }
    // Nothing missing means the path is taken; a plain file there must not pass for the wanted
    // folder.
    if (missing.isEmpty() && !QFileInfo(path).isDir()) throw folderFailure(path, ENOTDIR);
    for (const QString& p : std::as_const(missing))
        if (makeOneFolder(p) && made) made->append(p);
}

bool WriteFailure::alreadyExists() const { return systemError_ == EEXIST; }

bool pathTaken(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

WriteFailure writeFailure(const QString& path, int systemError)
{
    if (systemError == EEXIST)
        return WriteFailure(path, systemError, QStringLiteral("El archivo %1 ya existe: no se reemplaza.").arg(native(path)));
    return WriteFailure(path, systemError,
                        QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(native(path), writeFailureCause(systemError)));
}

CheckedFile::CheckedFile(const QString& path, Existing existing)
    : path_(QFileInfo(path).absoluteFilePath()), dest_(QFile::encodeName(path_)), existing_(existing)
{
}

CheckedFile::~CheckedFile()
{
    if (!committed_) discard();
}

void CheckedFile::fail(int systemError)
{
    discard();
    throw writeFailure(path_, systemError);
}

void CheckedFile::create()
{
    // An early refusal saves writing a whole file in vain; giveName() still refuses a path taken
    // in the meantime.
    if (existing_ == Existing::Refuse && pathTaken(path_)) throw writeFailure(path_, EEXIST);
    if (existing_ == Existing::Replace && pathTaken(path_) && !QFileInfo(path_).isFile()) throw writeFailure(path_, EEXIST);
    const QByteArray dir = QFile::encodeName(QFileInfo(path_).absolutePath());
    // Without a name, a process killed while writing leaves nothing behind.
    if (existing_ == Existing::Refuse) fd_ = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kOwnerOnly);
    // Replace mode comes straight here, since linkat() cannot replace a name and rename() needs
    // one to start from. In refuse mode these errors mean that unnamed files are not supported;
    // others, such as EACCES, are reported as they are.
    if (fd_ < 0 && (existing_ == Existing::Replace || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // The temporary file lies in the destination's folder because rename() and link() work
        // only within one file system. For /d/a.db the name becomes something like
        // /d/.a.db.k3Xz9Q, mkostemp() filling in the X's in place.
        temp_ = dir + "/." + QFile::encodeName(QFileInfo(path_).fileName()) + ".XXXXXX";
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd_ < 0) temp_.clear();
    }
    if (fd_ < 0) fail(errno);
    if (::fchmod(fd_, kOwnerOnly) != 0) fail(errno);
    // Unbuffered, so that QIODevice holds no bytes back and written_ is complete when commit()
    // compares it.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

int CheckedFile::writeAll(const char* data, qint64 size)
{
    if (fd_ < 0) return EBADF;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would repeat forever, so it counts as a full disk.
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
        written_ += n;
    }
    return 0;
}

qint64 CheckedFile::writeData(const char* data, qint64 size)
{
    // After a first failure nothing more is written, so later bytes cannot follow a gap, and
    // append() or commit() reports the first cause.
    if (error_ == 0) error_ = writeAll(data, size);
    return error_ == 0 ? size : -1;
}

void CheckedFile::append(QByteArrayView bytes)
{
    if (error_ == 0) error_ = writeAll(bytes.data(), bytes.size());
    if (error_ != 0) fail(error_);
}

int CheckedFile::closeFd()
{
    const int closed = ::close(fd_);
    fd_ = -1;
    return closed == 0 ? 0 : errno;
}

int CheckedFile::giveName()
{
    // An empty temp_ means an unnamed file, which create() makes only in refuse mode. linkat()
    // names it and fails with EEXIST if the path is taken. The entry under /proc is itself a link,
    // hence AT_SYMLINK_FOLLOW.
    if (temp_.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, dest_.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
        // ENOENT has two causes: with /proc present it is a real failure, such as a destination
        // folder that is gone; without /proc the next call is tried.
        if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return errno;
        // Without /proc the descriptor itself is linked.
        return ::linkat(fd_, "", AT_FDCWD, dest_.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    }
    if (existing_ == Existing::Replace) return ::rename(temp_.constData(), dest_.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temp_.constData(), AT_FDCWD, dest_.constData(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL is a file system without this flag and ENOSYS a kernel without the call; any other
    // error, EEXIST among them, is final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a new link never replaces.
    if (::link(temp_.constData(), dest_.constData()) == 0) {
        ::unlink(temp_.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP) return errno;
    // Nor with links (FAT): the name is checked just before the rename.
    if (pathTaken(path_)) return EEXIST;
    return ::rename(temp_.constData(), dest_.constData()) == 0 ? 0 : errno;
}

void CheckedFile::commit()
{
    if (fd_ < 0) fail(EBADF);
    if (error_ != 0) fail(error_);
    // Synced before it is named, so that after a power cut the name cannot stand for data that
    // never reached the disk.
    if (::fsync(fd_) != 0) fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
    if (st.st_size != written_) {
        const QString why = QStringLiteral("El archivo %1 quedó incompleto: %2 bytes en el disco de %3 escritos.")
                                .arg(native(path_)).arg(qint64(st.st_size)).arg(written_);
        discard();
        throw WriteFailure(path_, 0, why);
    }
    if (const int error = giveName()) fail(error);
    temp_.clear();
    // The name is given, and in replace mode the file it replaced is gone:
    // from here a failure is told and the file stays.
    committed_ = true;
    int error = closeFd();
    if (error == 0) error = syncFolderError(QFile::encodeName(QFileInfo(path_).absolutePath()));
    QIODevice::close();
    if (error != 0) throw writeFailure(path_, error);
}

// May run twice, as when fail() throws and the destructor follows: fd_ is then -1 and temp_ empty,
// so the second run does nothing.
void CheckedFile::discard()
{
    if (fd_ >= 0) closeFd();
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
    if (isOpen()) QIODevice::close();
}

void writeWholeFile(const QString& path, QByteArrayView bytes, Existing existing)
{
    CheckedFile file(path, existing);
    file.create();
    file.append(bytes);
    file.commit();
}

void copyWholeFile(const RegularFile& source, const QString& from, const QString& to, Existing existing)
{
    CheckedFile file(to, existing);
    file.create();
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(source.fd(), buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw DbError(DbErrorNumber::General,
                        QStringLiteral("No se pudo leer el archivo %1: %2.").arg(native(from), writeFailureCause(errno)));
        if (got == 0) break;
        file.append(QByteArrayView(buffer.constData(), got));
    }
    // A read that met the end early or late, or a size that moved after the
    // last read, is another process writing the file.
    refuseChangeWhileCopied(from, source.size(), source.sizeNow(), file.written());
    file.commit();
}

void copyWholeFile(const QString& from, const QString& to, Existing existing)
{
    // The temporary RegularFile lives until the call returns, so the source stays open for the
    // whole copy.
    copyWholeFile(RegularFile(from), from, to, existing);
}

} // namespace kivar
