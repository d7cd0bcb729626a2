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

CutRun runWithPowerCut(const QStringList& args, QProcessEnvironment env, const QString& root, const QString& shadow,
                       long cutAt)
{
#ifdef KIVAR_POWER_CUT_LIBRARY
    env.insert("LD_PRELOAD", KIVAR_POWER_CUT_LIBRARY);
#endif
    env.insert("KIVAR_CUT_ROOT", root);
    env.insert("KIVAR_CUT_SHADOW", shadow);
    env.insert("KIVAR_CUT_AT", QString::number(cutAt));
    env.remove("KIVAR_CUT_PID");
    CutRun r;
    r.run = runProgram("kivar-batch", args, env, 600000);
    r.cut = QFile::exists(shadow + "/cut");
    QFile count(shadow + "/operations");
    if (count.open(QIODevice::ReadOnly)) r.operations = count.readAll().trimmed().toLong();
    return r;
}

namespace {

void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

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
            if (::mkdir(name.constData(), 0700) != 0) fail("mkdir " + child);
            buildFolder(shadow, QString::fromLatin1(f[1]), child);
        } else if (f[0] == "l") {
            if (::symlink(QByteArray::fromHex(f[4]).constData(), name.constData()) != 0) fail("symlink " + child);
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
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else if (!QFile::copy(source, target)) fail("copy " + source);
    }
}

} // namespace kivar::test
