#pragma once
// A copy of an installation's own databases (kivar.db and Sistema.db) taken
// while nothing writes, and its return. The taxpayers' database wexa.db
// belongs to the host system beside the installation and is not copied.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivar {

class DataSession;

// The installation whose databases are copied or replaced. A running program
// names its own open connections, through which its files are read (it holds
// them: no other connection may open them); without connections the files
// are read under the installation's lock, taken for the whole work.
struct HeldInstallation {
    QString installDir;
    DataSession* app = nullptr;     // kivar.db, open
    DataSession* system = nullptr;  // Sistema.db, open
};

// What a set of the installation's databases holds, as shown before a return.
struct DataSummary {
    bool readable = false;  // false: kivar.db could not be read (damaged, not ours)
    QDateTime taken;        // a copy: when its kivar.db was written
    QStringList cuits;      // the agents with declarations, regimes or a signer
    int declarations = 0;
    int lastYear = 0;  // the latest period declared; 0 without declarations
    int lastMonth = 0;
};

// Asked once the copy passed every check, before anything is replaced:
// true goes on.
using RestoreQuestion = std::function<bool(const DataSummary& copy, const DataSummary& current)>;

// The question put to the user before a return, naming the copy's folder,
// its date and what it holds beside the current data.
QString restoreQuestionText(const QString& backupDir, const DataSummary& copy, const DataSummary& current);


// Copies the databases of the installation into the folder `targetDir`
// (which must not exist or be empty), through the engine's online backup,
// each copy checked whole. The folder appears complete or not at all. Throws
// DbError (InUse when the files are to be read under the lock while the
// program runs on the installation; a wrong password; a file that cannot be
// written, named).
void backupInstallation(const HeldInstallation& from, const QString& password, const QString& targetDir);
inline void backupInstallation(const QString& installDir, const QString& password, const QString& targetDir)
{
    backupInstallation(HeldInstallation{installDir}, password, targetDir);
}

// Puts back the databases kept in `backupDir` after checking that each is a
// database of this program of the right kind, opens with `password`, has a
// layout this program knows and passes the engine's integrity check, and
// after `ask` (when given) agreed. Before anything is replaced the current
// databases are kept, as a backup that can itself be restored, in
// respaldos/antes-de-restaurar-AAAAMMDD-HHMMSS of the installation (a file
// the engine cannot read is kept there byte for byte). Nothing of the
// installation changes when a check fails or the answer is no. The
// connections of `into` are closed before the files are replaced: a running
// program ends after a return. Returns the safety copy's folder, or an empty
// text when the answer was no. Throws DbError as above.
QString restoreInstallation(const QString& backupDir, const HeldInstallation& into, const QString& password,
                            const RestoreQuestion& ask = {});
inline QString restoreInstallation(const QString& backupDir, const QString& installDir, const QString& password)
{
    return restoreInstallation(backupDir, HeldInstallation{installDir}, password);
}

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
