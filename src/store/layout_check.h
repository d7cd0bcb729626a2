#pragma once
// Whether a database file is laid out exactly as the program makes a file of
// its kind: the same tables with the same columns, the same indexes, and
// nothing else the engine would run or show (no view, no trigger).

#include <QString>

namespace kivar {

class DataSession;

// Why the open database `db` is not laid out as `reference` (a file the
// program has just made of the same kind) is, in words ("contiene el
// disparador «borrar», que el programa no crea"); empty when it is.
QString layoutDifference(DataSession& db, DataSession& reference);

} // namespace kivar
