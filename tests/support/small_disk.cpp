/*
 * Mounts a size-limited tmpfs over a temporary folder and controls its free space with a filler
 * file. Callers check mounted() first, because without the mount the paths lead to the ordinary
 * disk.
 */
#include "support/small_disk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace kivar::test {

namespace {
const QString kFiller = QStringLiteral(".relleno");
}

SmallDisk::SmallDisk(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ = dir_.isValid() &&
               ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detaches even while files are open. This runs before dir_ is destroyed, so the folder is
    // unmounted by the time it is removed.
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &s) != 0) return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

void SmallDisk::leaveFree(qint64 free)
{
    QFile filler(dir_.filePath(kFiller));
    // Appending lets a later call with a lower target continue the filling; it never gives space
    // back.
    filler.open(QIODevice::WriteOnly | QIODevice::Append);
    const QByteArray page(4096, 'x');
    // Each page is flushed so that freeBytes sees it. From 12288 free bytes, a target of 10000
    // ends at 8192.
    while (freeBytes() > free && filler.write(page) == page.size() && filler.flush()) {
    }
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

QStringList SmallDisk::entries() const
{
    QStringList names = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(kFiller);
    return names;
}

} // namespace kivar::test
