#pragma once
// The instance lock the program holds on an installation (kivar.db.lock)
// while it runs. Work that changes the installation's files from outside a
// session (a backup's return, the taxpayers' register, a load of reference
// data) takes it for its whole length, so that it never meets the program.

#include <QString>

namespace kivar {

class InstallationLock {
public:
    // Throws DbError: NotFound when the folder does not exist, InUse while
    // the program (or other such work) holds the installation, General when
    // the lock file cannot be made. `action` completes "No se puede …".
    InstallationLock(const QString& installDir, const QString& action);
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace kivar
