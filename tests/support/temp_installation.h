#pragma once
// A private folder per test with fresh, empty databases of the program.

#include "shell/run_context.h"

#include <QTemporaryDir>
#include <memory>

namespace kivar::test {

inline const QString kPassword = QStringLiteral("pluv");

// The reference data a new installation is made from, in the source tree.
inline QString sourceData() { return QStringLiteral(KIVAR_SOURCE_DIR "/data"); }

class TempInstallation {
public:
    TempInstallation();
    QString dir() const { return home_; }
    QString path(const QString& name) const;
    // The program's report templates (with their shared parts) in reports/.
    void copyReports() const;

private:
    QTemporaryDir root_;
    QString home_;
};

} // namespace kivar::test
