/*
 * Tells regular files from other entries without following links, opens them for reading, and
 * detects a source whose size changed during a copy. RegularFile examines the path, opens it, then
 * compares the descriptor with what it saw, so that the object holds the very file examined. Sizes
 * taken before and after a copy go to refuseChangeWhileCopied, which throws when they disagree.
 */
#include "store/regular_file.h"

#include "store/db_error.h"
#include "store/engine_error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

// What a mode that is not a regular file's is, with its article; empty
// for a regular file.
QString kindName(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    if (S_ISLNK(mode)) return QStringLiteral("un enlace simbólico, que no se sigue");
    if (S_ISFIFO(mode)) return QStringLiteral("una tubería (FIFO)");
    if (S_ISDIR(mode)) return QStringLiteral("una carpeta");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("un dispositivo");
    if (S_ISSOCK(mode)) return QStringLiteral("un socket");
    return QStringLiteral("una entrada de otra clase");
}

QString kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return {};
    // The link's name already ends in a clause of its own, so the usual ending is left off.
    if (S_ISLNK(mode)) return QStringLiteral("es ") + kindName(mode);
    return QStringLiteral("es ") + kindName(mode) + QStringLiteral(", no un archivo común");
}

} // namespace

bool nothingAt(const QString& path)
{
    struct stat st {};
    // Only ENOENT counts as nothing there; a path that cannot be examined, for lack of permission
    // for example, gives false.
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

QString irregularEntry(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("no existe")
                               : QStringLiteral("no se puede examinar: %1").arg(writeFailureCause(errno));
    return kindOf(st.st_mode);
}

QString irregularKind(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return kindName(st.st_mode);
}

RegularFile::RegularFile(const QString& path)
{
    const auto refuse = [&](int number, const QString& why) {
        return DbError(number, QStringLiteral("El archivo %1 %2.").arg(QDir::toNativeSeparators(path), why));
    };
    // Looked at before opening, because merely opening a device can have effects.
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0 || !S_ISREG(seen.st_mode)) {
        const QString why = irregularEntry(path);
        // The error number hangs on the exact text irregularEntry returns, so both literals must
        // change together.
        throw refuse(why == QLatin1String("no existe") ? DbErrorNumber::NotFound : DbErrorNumber::General, why);
    }
    // Not blocking and not following: what was looked at may have been
    // replaced since by a pipe or a link.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        // Saved first, since building the message may overwrite errno.
        const int err = errno;
        // O_NOFOLLOW makes open fail with ELOOP when the path itself is a link, so that case gets
        // the link wording.
        throw refuse(DbErrorNumber::General, err == ELOOP ? kindOf(S_IFLNK)
                                                          : QStringLiteral("no se puede leer: %1").arg(writeFailureCause(err)));
    }
    struct stat opened {};
    // Device and inode together identify a file: another regular file renamed into place since the
    // lstat is refused too.
    if (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
        ::close(fd_);
        throw refuse(DbErrorNumber::General, QStringLiteral("cambió mientras se abría"));
    }
    size_ = opened.st_size;
}

RegularFile::~RegularFile() { ::close(fd_); }

qint64 RegularFile::sizeNow() const
{
    // Asks the descriptor, not the path, so the answer stays about the opened file even if its
    // name now leads elsewhere.
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
}

qint64 sizeAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

void refuseChangeWhileCopied(const QString& from, qint64 before, qint64 after, qint64 copied)
{
    if (before < 0) return;  // nothing was there to look at (a database in memory)
    // The first disagreement found is the one told. With 4096 bytes before and 8192 after, the
    // change of size is reported whatever was copied; with 4096 both times and 4000 copied, the
    // short read is. A `copied` of -1 skips that last test.
    QString why;
    if (after < 0) why = QStringLiteral("tenía %1 bytes al empezar y al terminar ya no se pudo examinar").arg(before);
    else if (after != before) why = QStringLiteral("tenía %1 bytes al empezar y %2 al terminar").arg(before).arg(after);
    else if (copied >= 0 && copied != before) why = QStringLiteral("se leyeron %1 bytes de los %2 que tenía").arg(copied).arg(before);
    if (why.isEmpty()) return;
    throw DbError(DbErrorNumber::General,
                  QStringLiteral("El archivo %1 cambió mientras se copiaba: %2.").arg(QDir::toNativeSeparators(from), why));
}

} // namespace kivar
