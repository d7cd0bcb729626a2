#pragma once
// What the program remembers for the user between runs, in the user's own
// configuration (QSettings, $XDG_CONFIG_HOME/kivar/kivar.ini): never data of
// the agent, only where the user last pointed.

#include <QString>

namespace kivar {

// The folder of the last submission written by transfer; empty when none was
// written yet or the folder is gone.
QString carpetaTransferencia();
void recordarCarpetaTransferencia(const QString& folder);

} // namespace kivar
