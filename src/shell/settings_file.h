#pragma once
// The program's settings file: UTF-8 lines of the form `clave = valor`.
// Blank lines and lines whose first character (after spaces) is # are
// skipped; spaces around the key and the value are not part of them.

#include <QHash>
#include <QString>

namespace kivar {

// Every key with its value. Throws Error naming the file (and the line) when
// it is missing, cannot be read, is not UTF-8, has a line without "=" or an
// empty key, or repeats a key.
QHash<QString, QString> readSettingsFile(const QString& path);

} // namespace kivar
