#pragma once
// An installation with its databases marked, a backup folder beside it, and
// the means to look at both byte for byte.

#include "shell/new_installation.h"
#include "store/data_session.h"
#include "support/run_program.h"
#include "support/temp_installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kivar::test {

inline QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every entry of a folder (hidden ones too) with the digest of its bytes.
inline QMap<QString, QByteArray> folderState(const QString& dir)
{
    QMap<QString, QByteArray> state;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        state.insert(f.fileName(), f.isFile() && !f.isSymLink() ? digest(f.filePath()) : QByteArray("(no regular)"));
    return state;
}

// What a database holds, as text: its tables and the rows of its meta table.
inline QString contents(const QString& path)
{
    DataSession db;
    if (db.Open(path, kPassword, false, true) != 0) return QStringLiteral("(no abre) ") + db.OpenError();
    QString text;
    const Recordset tables = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"));
    for (int i = 0; i < tables.recordCount(); ++i) text += tables.value(i, "name").toString() + QLatin1Char('\n');
    const Recordset meta = db.OpenRecordset(QStringLiteral("SELECT clave, valor FROM kivarMeta ORDER BY clave"));
    for (int i = 0; i < meta.recordCount(); ++i)
        text += meta.value(i, "clave").toString() + QLatin1Char('=') + meta.value(i, "valor").toString() + QLatin1Char('\n');
    return text;
}

inline void mark(const QString& path, const QString& value)
{
    DataSession db;
    ASSERT_EQ(db.Open(path, kPassword, false, false), 0) << db.OpenError().toStdString();
    db.Execute(QStringLiteral("INSERT OR REPLACE INTO kivarMeta VALUES ('marca', ?)"), {value});
}

// Overwrites the bytes of `path` from `offset` on with garbage, keeping its size.
inline void damage(const QString& path, qint64 offset)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, offset);
    f.seek(offset);
    f.write(QByteArray(int(size - offset), '\xA5'));
}

struct InstallationBackup : ::testing::Test {
    TempInstallation inst;
    QString backup = QDir(inst.dir()).filePath("../copias/lunes");
    BatchRunner batch;

    void SetUp() override
    {
        createInstallation(inst.dir(), kPassword, false, sourceData());
        mark(inst.path("kivar.db"), QStringLiteral("antes"));
    }
};

} // namespace kivar::test
