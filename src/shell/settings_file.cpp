/*
 * Turns a text file of keys and values into a hash in one pass. The whole file is read and decoded
 * before the first line is parsed, so a read or encoding failure is reported ahead of any line
 * fault. The first fault throws, and the caller never receives a partly filled hash.
 */
#include "shell/settings_file.h"

#include "store/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kivar {

namespace {
Error failure(const QString& text) { return Error(DbErrorNumber::General, text); }
} // namespace

QHash<QString, QString> readSettingsFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) throw failure(QStringLiteral("Falta el archivo de configuración %1.").arg(shown));
    QFile file(path);
    // A folder passes the exists() test above, so it is caught here. The || skips open() for it,
    // which leaves file.error() clear and lets the cause below fall to "es una carpeta".
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString cause = file.error() == QFileDevice::PermissionsError ? QStringLiteral("no hay permiso para leerlo")
                              : QFileInfo(path).isDir()                    ? QStringLiteral("es una carpeta")
                                                                           : file.errorString();
        throw failure(QStringLiteral("No se pudo leer el archivo de configuración %1: %2.").arg(shown, cause));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding happens on conversion to QString, so hasError() has an answer only after this line.
    const QString text = decoder(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw failure(QStringLiteral("No se pudo leer el archivo de configuración %1: %2.").arg(shown, file.errorString()));
    if (decoder.hasError())
        throw failure(QStringLiteral("El archivo de configuración %1 no está escrito en UTF-8.").arg(shown));

    QHash<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // split() keeps empty parts, so i + 1 is the line number an editor shows, blank and comment
    // lines included.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const auto where = [&] { return QStringLiteral("%1, línea %2").arg(shown).arg(i + 1); };
        // Only the first = separates: "ruta = a=b" gives key "ruta" and value "a=b". "ruta =" is
        // accepted with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) throw failure(QStringLiteral("%1: falta el signo = entre la clave y su valor.").arg(where()));
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty()) throw failure(QStringLiteral("%1: falta la clave antes del signo =.").arg(where()));
        if (values.contains(key)) throw failure(QStringLiteral("%1: la clave %2 está repetida.").arg(where(), key));
        values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

} // namespace kivar
