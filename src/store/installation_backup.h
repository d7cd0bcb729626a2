#pragma once
// A copy of an installation's own databases (kivar.db and Sistema.db) taken
// while nothing writes, and its return. The taxpayers' database wexa.db
// belongs to the host system beside the installation and is not copied.

#include <QString>
#include <QStringList>

namespace kivar {


// Copies the databases of the installation in `installDir` into the folder
// `targetDir` (which must not exist or be empty), through the engine's
// online backup, each copy checked whole. The folder appears complete or not
// at all. Throws DbError (InUse while the program runs on the installation;
// a wrong password; a file that cannot be written, named).
void backupInstallation(const QString& installDir, const QString& password, const QString& targetDir);

// Puts back the databases kept in `backupDir` after checking that each is a
// database of this program of the right kind, opens with `password`, has a
// layout this program knows and passes the engine's integrity check. Nothing
// of the installation changes when a check fails. Throws DbError as above.
void restoreInstallation(const QString& backupDir, const QString& installDir, const QString& password);

// Keeps a copy of the installation's Sistema.db inside it, as
// respaldos/Sistema-AAAAMMDD-HHMMSS.db (a "-N" added when that name is
// taken), before its reference data change: the folder made owner-only when
// missing, the copy taken through the engine's online backup, checked whole,
// and it and its folders synced. The caller holds the installation's lock.
// Returns the copy's path. Throws DbError naming the file and the cause.
QString keepSystemDatabaseCopy(const QString& installDir, const QString& password);

// A return cut short (a kill, a power cut) leaves either the installation's
// own files, or every returned file whole beside its place and marked ready.
// Called before the installation is opened: the first case only loses the
// work files, the second finishes the return, so that both databases come
// from the same side. Does nothing while another instance holds the
// installation. Throws DbError when a file cannot be put in place.
void completeInterruptedRestore(const QString& installDir);

} // namespace kivar
