#pragma once
// What a file holds, read whole: how a test compares a file with what it
// expects byte for byte.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kivar::test {

// The bytes of `path`; empty when it cannot be opened.
inline QByteArray fileContents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace kivar::test
