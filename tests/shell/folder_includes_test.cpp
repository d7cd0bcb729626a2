// The folders of src/ are floors: a folder (with its ui/ subfolder) includes
// only folders below it, so no two folders include each other, directly or
// round a longer loop. What breaks it is named by folder and by file.

#include "support/file_contents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

namespace {

// For each folder of `root`, the folders of `root` its files include, each
// with the files (relative to `root`) that include it.
using Includes = QMap<QString, QMap<QString, QStringList>>;

Includes includesUnder(const QString& root)
{
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    static const QRegularExpression line(QStringLiteral(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/)"),
                                         QRegularExpression::MultilineOption);
    Includes out;
    for (const QString& folder : folders) {
        QDirIterator it(QDir(root).filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "no se pudo leer " << path.toStdString();
                continue;
            }
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = line.globalMatch(text); m.hasNext();) {
                const QString other = m.next().captured(1);
                if (other == folder || !folders.contains(other)) continue;
                QStringList& files = out[folder][other];
                const QString rel = QDir(root).relativeFilePath(path);
                if (!files.contains(rel)) files << rel;
            }
        }
    }
    return out;
}

// Every pair of folders that include each other: "a -> b: files of a; b -> a: files of b".
QStringList mutualPairs(const Includes& inc)
{
    QStringList out;
    for (auto a = inc.cbegin(); a != inc.cend(); ++a)
        for (auto b = a.value().cbegin(); b != a.value().cend(); ++b) {
            if (!(a.key() < b.key())) continue;
            const auto back = inc.value(b.key()).constFind(a.key());
            if (back == inc.value(b.key()).cend()) continue;
            out << QStringLiteral("%1 -> %2: %3; %2 -> %1: %4").arg(a.key(), b.key(), b.value().join(", "), back.value().join(", "));
        }
    return out;
}

// A loop of three folders or more ("a -> b -> c -> a"), or empty.
QString longerLoop(const Includes& inc)
{
    enum Mark { Unseen, Open, Done };
    QMap<QString, Mark> mark;
    QStringList path;
    QString found;
    std::function<void(const QString&)> visit = [&](const QString& f) {
        mark[f] = Open;
        path << f;
        for (auto to = inc.value(f).cbegin(); found.isEmpty() && to != inc.value(f).cend(); ++to) {
            if (mark.value(to.key()) == Open) {
                const QStringList loop = path.mid(path.indexOf(to.key())) << to.key();
                if (loop.size() > 3) found = loop.join(" -> ");
            } else if (mark.value(to.key()) == Unseen) {
                visit(to.key());
            }
        }
        path.removeLast();
        mark[f] = Done;
    };
    for (auto it = inc.cbegin(); found.isEmpty() && it != inc.cend(); ++it)
        if (mark.value(it.key()) == Unseen) visit(it.key());
    return found;
}

void write(const QTemporaryDir& dir, const QString& rel, const QByteArray& text)
{
    const QString path = dir.filePath(rel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    kivar::test::writeFile(path, text);
}

} // namespace

TEST(FolderIncludes, APairAndALoopAreFoundWithTheirFiles)
{
    QTemporaryDir root;
    write(root, "store/a.h", "#include <QString>\n");
    write(root, "shell/s.h", "#include \"store/a.h\"\n");
    write(root, "alto/x.cpp", "#include \"alto/y.h\"\n#include \"shell/s.h\"\n");
    write(root, "medio/ui/m.cpp", "  #  include \"alto/x.h\"\n#include \"store/a.h\"\n");
    write(root, "alto/ui/z.cpp", "#include \"medio/m.h\"\n// #include \"p/p.h\" in a comment\n");
    write(root, "p/p.h", "#include \"q/q.h\"\n");
    write(root, "q/q.h", "#include \"r/r.h\"\n");
    write(root, "r/r.h", "#include \"p/p.h\"\n");

    const Includes inc = includesUnder(root.path());
    EXPECT_EQ(mutualPairs(inc), QStringList{"alto -> medio: alto/ui/z.cpp; medio -> alto: medio/ui/m.cpp"});
    EXPECT_EQ(longerLoop(inc), "p -> q -> r -> p");
    // Its own folder and a commented include do not count.
    EXPECT_EQ(inc.value("alto").keys(), (QStringList{"medio", "shell"}));

    QFile::remove(root.filePath("alto/ui/z.cpp"));
    QFile::remove(root.filePath("r/r.h"));
    const Includes layered = includesUnder(root.path());
    EXPECT_TRUE(mutualPairs(layered).isEmpty());
    EXPECT_TRUE(longerLoop(layered).isEmpty());
}

TEST(FolderIncludes, NoFoldersOfTheSourcesIncludeEachOther)
{
    const Includes inc = includesUnder(QStringLiteral(KIVAR_SOURCE_DIR "/src"));
    ASSERT_TRUE(inc.contains("printing"));  // the sources were read
    EXPECT_EQ(mutualPairs(inc).join('\n').toStdString(), "");
    EXPECT_EQ(longerLoop(inc).toStdString(), "");
}
