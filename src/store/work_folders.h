#pragma once
// Work folders named after the process that makes them. A folder whose
// process no longer runs was left by a run that was killed: the next run
// removes it (only the user's own, never through a link).

#include <QString>

namespace kivar {

// The name template of a work folder of this process, for QTemporaryDir:
// `prefix`, the process id, "-XXXXXX".
QString workFolderTemplate(const QString& prefix);

// Removes the folders in `parent` whose names match the wildcard `pattern`
// (ending in "-<process id>-<random part>", as workFolderTemplate makes
// them) and whose process no longer runs.
void removeAbandonedWorkFolders(const QString& parent, const QString& pattern);

} // namespace kivar
