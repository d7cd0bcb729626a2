/*
 * Ties a temporary folder to its process through the id in its name, so that a later run can tell
 * a live owner's folder from an abandoned one.
 */
#include "store/work_folders.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kivar {

QString workFolderTemplate(const QString& prefix)
{
    return QStringLiteral("%1%2-XXXXXX").arg(prefix, QString::number(::getpid()));
}

void removeAbandonedWorkFolders(const QString& parent, const QString& pattern)
{
    const QDir dir(parent);
    for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // Counted from the end, so dashes in the prefix do no harm: "a-b-412-x1Y2z3" gives 412.
        const qint64 pid = f.fileName().section(QLatin1Char('-'), -2, -2).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || f.ownerId() != ::getuid() || f.isSymLink()) continue;
        // Signal 0 just probes; EPERM would mean the process exists, so ESRCH alone counts as
        // gone.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QDir(f.filePath()).removeRecursively();
    }
}

} // namespace kivar
