/*
 * Lays out an installation folder inside a temporary root that is deleted with the object. Home is
 * one level down, so files placed beside it also stay within that root.
 */
#include "support/temp_installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kivar::test {

TempInstallation::TempInstallation()
{
    QDir(root_.path()).mkpath("kivar");
    home_ = QDir(root_.path()).filePath("kivar");
}

QString TempInstallation::path(const QString& name) const { return QDir(home_).filePath(name); }

void TempInstallation::copyReports() const
{
    const QDir source(QStringLiteral(KIVAR_SOURCE_DIR "/reports"));
    // Made first because QFile::copy creates no folders; relative paths then keep partials in
    // their subfolder.
    QDir(home_).mkpath(QStringLiteral("reports/partials"));
    for (QDirIterator it(source.path(), {"*.html"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile::copy(file, path(QStringLiteral("reports/") + source.relativeFilePath(file)));
    }
}

} // namespace kivar::test
