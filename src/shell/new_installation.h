#pragma once
// Creating a new installation folder with its databases and reference data.

#include <QString>

namespace kivar {

// Creates the installation `dir` (and its parents when missing): an empty
// kivar.db, Sistema.db with the reference data of `dataDir` (default:
// referenceDataDir()), and reports/ and help/ with the files shipped beside
// the data folder. With `demo` also the host database ../wexa.db with the demo
// taxpayers of <dataDir>/demo. The databases take `password`, when empty the
// program's own (databasePassword()). Refuses to replace an existing kivar.db,
// Sistema.db or (with `demo`) wexa.db. Throws Error with a message for the
// user on any failure, after removing every file and folder this call made.
void createInstallation(const QString& dir, const QString& password, bool demo, const QString& dataDir = {});

} // namespace kivar
