/*
 * Builds an installation in a hidden staging folder and moves it into place only when complete, so
 * that a failed or interrupted run leaves no half installation. The constructor locks the parent
 * folder and clears what earlier runs left; then begin makes the staging folder, the caller fills
 * path() and hostPath(), and publish moves the result in. Without a completed publish the
 * destructor undoes the run through clearStage, which the next run also applies to leftovers.
 * clearStage has only the disk to go by, so the order of the steps in publish matters.
 */
#include "shell/installation_staging.h"

#include "shell/installation.h"
#include "store/checked_file.h"
#include "store/db_error.h"
#include "store/engine_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar {

namespace {

constexpr auto kTag = "kivar-nuevo-";
constexpr auto kInst = "inst";
constexpr auto kHost = "wexa.db";
constexpr auto kManifest = "publicar";  // the files to move in, in their order
constexpr mode_t kFileMode = 0600;

Error failure(const QString& text) { return Error(0, text); }
QString native(const QString& path) { return QDir::toNativeSeparators(path); }
QByteArray fs(const QString& path) { return QFile::encodeName(path); }
QString in(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }
// QFileInfo::exists follows links and is false for a dangling one, which still occupies the name.
bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

bool sameFile(const QString& a, const QString& b)
{
    // lstat looks at a link itself, not its target; a missing file on either side makes the answer
    // false.
    struct stat sa {}, sb {};
    return ::lstat(fs(a).constData(), &sa) == 0 && ::lstat(fs(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Moves `from` to `to`, never replacing anything at `to`.
void moveNew(const QString& from, const QString& to)
{
    // The kernel checks and renames in one step, so nothing can appear at the target in between. A
    // rename works only within one file system, which is why staging happens next to or inside the
    // destination.
    if (::renameat2(AT_FDCWD, fs(from).constData(), AT_FDCWD, fs(to).constData(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST || errno == ENOTEMPTY)
        throw failure(QStringLiteral("Ya existe %1: no se reemplaza.").arg(native(to)));
    throw failure(QStringLiteral("No se pudo crear %1: %2.").arg(native(to), writeFailureCause(errno)));
}

void copyFile(const QString& from, const QString& to, const QString& shownAs)
{
    try {
        copyWholeFile(from, to);
    } catch (const WriteFailure& e) {
        // The user is told the final path, as the staging folder will be gone by the time the
        // message is read.
        throw failure(QString(e.description()).replace(native(to), native(shownAs)));
    }
}

// Takes back what the run staged in `stage` did, unless it reached the point
// where the installation exists; then removes the staging folder.
void clearStage(const QString& stage, bool wholeFolder, const QString& home)
{
    const QString inst = in(stage, kInst);
    QFile manifest(in(stage, kManifest));
    const bool haveManifest = manifest.exists();
    // The installation exists once inst itself was renamed or, when moving name by name, once
    // kivar.db, the last name, has left inst. The manifest must be there too, since without it no
    // move had begun.
    const bool done = wholeFolder ? !exists(inst) : haveManifest && !exists(in(inst, QStringLiteral("kivar.db")));
    if (!done) {
        if (!wholeFolder && haveManifest && manifest.open(QIODevice::ReadOnly))
            for (const QByteArray& line : manifest.readAll().split('\n')) {
                // A name listed but no longer in inst was moved by this run. With a, b and
                // kivar.db listed and only b and kivar.db left in inst, a is taken out of home.
                // Names with a slash or a leading dot are passed over, which keeps removals to
                // direct children of home.
                const QString name = QString::fromUtf8(line).trimmed();
                if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) continue;
                if (exists(in(inst, name))) continue;  // never moved in
                const QString moved = in(home, name);
                // A link to a folder is removed as a link, leaving the folder it points to alone.
                if (QFileInfo(moved).isDir() && !QFileInfo(moved).isSymLink()) QDir(moved).removeRecursively();
                else QFile::remove(moved);
            }
        const QString host = hostDbPath(home);
        // publish hard-links the staged database into place, so the same inode under both names
        // proves that this run put it there. A database of any other origin stays.
        if (sameFile(in(stage, kHost), host)) QFile::remove(host);
    }
    QDir(stage).removeRecursively();
}

// The staging folders of earlier runs for `home`.
void clearLeftovers(const QString& home, const QString& parent)
{
    const QString own = QStringLiteral(".%1.%2*").arg(QFileInfo(home).fileName(), kTag);
    for (const QString& name : QDir(parent).entryList({own}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        clearStage(in(parent, name), true, home);
    if (QFileInfo(home).isDir())
        for (const QString& name : QDir(home).entryList({QStringLiteral(".%1*").arg(kTag)},
                                                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            clearStage(in(home, name), false, home);
}

} // namespace

InstallationStaging::InstallationStaging(const QString& home)
    : home_(QDir::cleanPath(home)), parent_(QFileInfo(home_).absolutePath())
{
    try {
        makeFolders(parent_, &madeParents_);
        // Closing the descriptor releases the lock, and so does the end of the process, even by a
        // crash. O_CLOEXEC keeps a program started meanwhile from inheriting it.
        lockFd_ = ::open(fs(parent_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lockFd_ < 0)
            throw failure(QStringLiteral("No se pudo usar la carpeta %1: %2.").arg(native(parent_), writeFailureCause(errno)));
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
            throw failure(QStringLiteral("Otra creación de instalación está en curso en %1.").arg(native(parent_)));
        // Must follow the lock: before it, a staging folder found here could belong to a creation
        // still running.
        clearLeftovers(home_, parent_);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so its work is done here.
        removeMadeParents();
        if (lockFd_ >= 0) ::close(lockFd_);
        throw;
    }
}

void InstallationStaging::removeMadeParents()
{
    // Goes backwards, since a folder can be removed only after the one made inside it.
    for (auto p = madeParents_.crbegin(); p != madeParents_.crend(); ++p) QDir().rmdir(*p);  // only when empty
}

InstallationStaging::~InstallationStaging()
{
    // stage_ is empty when begin was never reached. The undoing comes before the lock is let go.
    if (!published_ && !stage_.isEmpty()) clearStage(stage_, wholeFolder_, home_);
    if (!published_) removeMadeParents();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void InstallationStaging::begin()
{
    // Decided once for the whole run: copyFolder, publish and clearStage all go by it. For
    // /data/inst the stage is /data/.inst.kivar-nuevo-1a2b when the folder is new,
    // /data/inst/.kivar-nuevo-1a2b when it exists.
    wholeFolder_ = !exists(home_);
    const QString random = QString::number(QRandomGenerator::system()->generate64(), 16);
    stage_ = wholeFolder_ ? in(parent_, QStringLiteral(".%1.%2%3").arg(QFileInfo(home_).fileName(), kTag, random))
                          : in(home_, QStringLiteral(".%1%2").arg(kTag, random));
    makeFolders(stage_);
    makeFolders(in(stage_, kInst));
}

QString InstallationStaging::path(const QString& name) const { return in(in(stage_, kInst), name); }
QString InstallationStaging::hostPath() const { return in(stage_, kHost); }

void InstallationStaging::copyFolder(const QString& from, const QString& name)
{
    // A folder already in home is kept as it is; staging another would make moveNew refuse it in
    // publish.
    if (!wholeFolder_ && exists(in(home_, name))) return;
    const QString to = path(name);
    makeFolders(to);
    // A missing source still leaves an empty folder under that name.
    if (!QFileInfo(from).isDir()) return;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString rel = QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) makeFolders(in(to, rel));
        else copyFile(source, in(to, rel), in(in(home_, name), rel));
    }
}

void InstallationStaging::publish()
{
    const QString inst = in(stage_, kInst);
    QStringList names = QDir(inst).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("kivar.db"));
    // kivar.db goes last because its presence is what makes a folder an installation. It is listed
    // even when it was not staged, and moving name by name then throws.
    names.append(QStringLiteral("kivar.db"));
    // Written before the first move, so that an interrupted run can be taken back from it.
    if (!wholeFolder_) writeWholeFile(in(stage_, kManifest), (names.join('\n') + '\n').toUtf8());
    syncFolder(inst);
    syncFolder(stage_);
    if (exists(hostPath())) {
        const QString host = hostDbPath(home_);
        // link fails when the target exists, and it keeps the staged name, by which clearStage
        // recognises the file. It comes before the installation is moved, so a refusal here leaves
        // no installation behind.
        if (::link(fs(hostPath()).constData(), fs(host).constData()) != 0)
            throw failure(errno == EEXIST ? QStringLiteral("Ya existe %1: no se reemplaza una base de datos existente.").arg(native(host))
                                          : QStringLiteral("No se pudo crear %1: %2.").arg(native(host), writeFailureCause(errno)));
        syncFolder(parent_);
    }
    if (wholeFolder_) {
        moveNew(inst, home_);
        syncFolder(parent_);
    } else {
        for (const QString& name : std::as_const(names)) moveNew(in(inst, name), in(home_, name));
        syncFolder(home_);
    }
    // From here the destructor takes nothing back. Removing the stage drops only the second name
    // of the host database, not the file.
    published_ = true;
    QDir(stage_).removeRecursively();
}

QString InstallationStaging::finalNames(const QString& text) const
{
    // Before begin there are no staging paths to replace in a message.
    if (stage_.isEmpty()) return text;
    QString out = text;
    out.replace(native(in(stage_, kInst)), native(home_));
    out.replace(native(hostPath()), native(hostDbPath(home_)));
    return out;
}

} // namespace kivar
