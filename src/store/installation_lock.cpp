/*
 * Holds an installation for one owner at a time through an exclusive flock on a file in its
 * folder: the constructor opens and locks that file or throws, and the destructor lets it go.
 */
#include "store/installation_lock.h"

#include "store/db_error.h"
#include "store/engine_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivar {

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath())); }
} // namespace

InstallationLock::InstallationLock(const QString& installDir, const QString& action)
{
    if (!QFileInfo(installDir).isDir())
        throw DbError(DbErrorNumber::NotFound,
                      QStringLiteral("No se puede %1: la carpeta de la instalación %2 no existe.").arg(action, native(installDir)));
    const QString lockPath = QDir(installDir).filePath(QStringLiteral("kivar.db.lock"));
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which could hold the lock
    // on after this process died.
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw DbError(DbErrorNumber::General, QStringLiteral("No se puede %1: no se pudo crear el archivo de bloqueo %2: %3.")
                                                  .arg(action, native(lockPath), writeFailureCause(errno)));
    // With LOCK_NB a lock held elsewhere fails at once instead of waiting. The destructor does not
    // run when a constructor throws, so the descriptor is closed here.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        throw DbError(DbErrorNumber::InUse, QStringLiteral("No se puede %1 mientras el programa está en uso en la instalación %2.")
                                                .arg(action, native(installDir)));
    }
}

// The file stays on disk: the flock is what holds the installation, so a leftover file blocks
// nobody.
InstallationLock::~InstallationLock()
{
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

} // namespace kivar
