#pragma once
// Whether a database file is laid out exactly as the program makes a file of
// its kind: the same tables with the same columns, the same indexes, and
// nothing else the engine would run or show (no view, no trigger).

#include <QString>

namespace kivar {

class DataSession;
enum class DatabaseKind;

// Why the open database `db` is not laid out as the program makes a file of
// `kind`, in words ("contiene el disparador «borrar», que el programa no
// crea"); empty when it is.
QString layoutDifference(DataSession& db, DatabaseKind kind);

} // namespace kivar
