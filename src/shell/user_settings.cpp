/*
 * Keeps the last transfer folder in the user's INI settings and gives it back only while it is
 * still a directory.
 */
#include "shell/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kivar {

namespace {
const char* const kCarpetaTransferencia = "generar/carpetaTransferencia";

QSettings userSettings()
{
    // QSettings cannot be copied or moved; this return works because the object is built directly
    // in the caller's.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kivar"), QStringLiteral("kivar"));
}
} // namespace

QString carpetaTransferencia()
{
    const QString folder = userSettings().value(QLatin1String(kCarpetaTransferencia)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void recordarCarpetaTransferencia(const QString& folder)
{
    QSettings s = userSettings();
    s.setValue(QLatin1String(kCarpetaTransferencia), QDir::cleanPath(folder));
    s.sync();
}

} // namespace kivar
