#include "support/temp_installation.h"

#include <QDir>

namespace kivar::test {

TempInstallation::TempInstallation()
{
    QDir(root_.path()).mkpath("kivar");
    home_ = QDir(root_.path()).filePath("kivar");
}

QString TempInstallation::path(const QString& name) const { return QDir(home_).filePath(name); }

} // namespace kivar::test
