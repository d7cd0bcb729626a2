/*
 * Runs the batch program with a preloaded library and turns what that library recorded back into a
 * directory tree. Settings travel to the library as environment variables, and its findings come
 * back as small files in the shadow folder, read once the program has ended. A test calls
 * runWithPowerCut first and rebuildSynced afterwards with the same root and shadow, since the
 * second reads what the first left there.
 */
#include "support/power_cut.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kivar::test {

bool powerCutAvailable()
{
#ifdef KIVAR_POWER_CUT_LIBRARY
    return true;
#else
    return false;
#endif
}

namespace {

QProcessEnvironment preloaded(QProcessEnvironment env)
{
#ifdef KIVAR_POWER_CUT_LIBRARY
    env.insert("LD_PRELOAD", KIVAR_POWER_CUT_LIBRARY);
#endif
    // Variables inherited from the caller's environment are dropped first, so that a run obeys
    // just what its own function sets afterwards.
    for (const char* name : {"KIVAR_CUT_PID", "KIVAR_CUT_ROOT", "KIVAR_CUT_SHADOW", "KIVAR_CUT_AT", "KIVAR_CUT_SAID",
                             "KIVAR_CUT_AFTER_SAID", "KIVAR_FAIL_FOLDER", "KIVAR_FAIL_FOLDER_SYNC", "KIVAR_GROW_ON_READ", "KIVAR_GROW_OPENING", "KIVAR_GROW_BY"})
        env.remove(name);
    return env;
}

// A file that is missing and a text that is no number both give 0.
long number(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : 0;
}

} // namespace

CutRun runWithPowerCut(const QStringList& args, QProcessEnvironment env, const QString& root, const QString& shadow,
                       const CutPlan& plan)
{
    env = preloaded(env);
    env.insert("KIVAR_CUT_ROOT", root);
    env.insert("KIVAR_CUT_SHADOW", shadow);
    env.insert("KIVAR_CUT_AT", QString::number(plan.cutAt));
    if (!plan.said.isEmpty()) env.insert("KIVAR_CUT_SAID", plan.said);
    if (plan.afterSaid) env.insert("KIVAR_CUT_AFTER_SAID", "1");
    if (plan.failFolderSync > 0) env.insert("KIVAR_FAIL_FOLDER_SYNC", QString::number(plan.failFolderSync));
    CutRun r;
    r.run = runProgram("kivar-batch", args, env, 600000);
    r.cut = QFile::exists(shadow + "/cut");
    r.operations = number(shadow + "/operations");
    QFile synced(shadow + "/folder-syncs");
    if (synced.open(QIODevice::ReadOnly))
        for (const QByteArray& line : synced.readAll().split('\n'))
            if (!line.isEmpty()) r.folderSyncs << QFile::decodeName(line);
    r.saidAt = number(shadow + "/said");
    return r;
}

QProcessEnvironment failingFolderSync(QProcessEnvironment env, const QString& folder)
{
    env = preloaded(env);
    env.insert("KIVAR_FAIL_FOLDER", folder);
    return env;
}

QProcessEnvironment changingOnRead(QProcessEnvironment env, const QString& pattern, long by, int opening)
{
    env = preloaded(env);
    env.insert("KIVAR_GROW_ON_READ", pattern);
    env.insert("KIVAR_GROW_BY", QString::number(by));
    env.insert("KIVAR_GROW_OPENING", QString::number(opening));
    return env;
}

namespace {

void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Each line of a folder's list has five fields parted by single spaces: kind, id, octal mode, name
// in hex and link target in hex. Hex keeps a space or line feed in a name from breaking the split.
// Lines with another count, such as the empty one after a final line feed, are skipped.
void buildFolder(const QString& shadow, const QString& id, const QString& path)
{
    QFile list(shadow + "/d-" + id);
    if (!list.open(QIODevice::ReadOnly)) return;  // never synced: no names in it survive
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 5) continue;
        const QString child = path + "/" + QFile::decodeName(QByteArray::fromHex(f[3]));
        const QByteArray name = QFile::encodeName(child);
        const mode_t mode = mode_t(f[2].toUInt(nullptr, 8));
        if (f[0] == "d") {
            // Created with 0700 so that its children can be written; the recorded mode, which may
            // forbid writing, is set after the recursion.
            if (::mkdir(name.constData(), 0700) != 0) fail("mkdir " + child);
            buildFolder(shadow, QString::fromLatin1(f[1]), child);
        } else if (f[0] == "l") {
            if (::symlink(QByteArray::fromHex(f[4]).constData(), name.constData()) != 0) fail("symlink " + child);
            // chmod follows links, so going on would change the mode of the link's target.
            continue;
        } else {
            const QString kept = shadow + "/f-" + QString::fromLatin1(f[1]);
            QFile out(child);
            if (!out.open(QIODevice::WriteOnly)) fail("write " + child);
            QFile in(kept);  // a file whose bytes were never synced survives empty
            if (in.open(QIODevice::ReadOnly)) out.write(in.readAll());
        }
        ::chmod(name.constData(), mode);
    }
}

} // namespace

void rebuildSynced(const QString& root, const QString& shadow)
{
    QFile id(shadow + "/root");
    // Checked before anything is deleted: without a recorded root the old tree stays as it was.
    if (!id.open(QIODevice::ReadOnly)) fail("sin estado sincronizado en " + shadow);
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root)) fail("mkdir " + root);
    buildFolder(shadow, QString::fromLatin1(id.readAll().trimmed()), root);
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        // QFile::copy refuses to overwrite, so a file already present in the destination ends the
        // copy with an exception.
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else if (!QFile::copy(source, target)) fail("copy " + source);
    }
}

} // namespace kivar::test
