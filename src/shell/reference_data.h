#pragma once
// Reference data of a new installation, kept as readable CSV files (one file
// per table, named after the table; first row = column names). Every value is
// converted by the kind of its column: amounts and rates with "." as decimal
// point, dates as yyyy-mm-dd, booleans 0/1. An empty field is NULL, except in
// a text column, where it is the empty text.

#include "store/db_error.h"
#include "store/record.h"
#include "store/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kivar {

class DataSession;

// A data file that cannot be read or holds a value its column does not take.
// The description names the file, the line and, where it applies, the column.
class DataFileError : public Error {
public:
    explicit DataFileError(const QString& description) : Error(0, description) {}
};

// Where the data files live: KIVAR_DATA_DIR when set, else
// <executable dir>/../share/kivar/data when it exists (an installation), else
// <executable dir>/data (the build tree, where the build copies it).
QString referenceDataDir();

struct CsvRecord {
    int line = 0;  // line of the file where the record starts, from 1
    QStringList fields;
};

// Reads a UTF-8, comma-separated file with double-quote quoting (a quoted
// field may hold commas, line breaks and doubled quotes). Blank lines are skipped.
QList<CsvRecord> readCsvFile(const QString& path);

// One data row, its values converted by the columns of its table.
struct CsvRow {
    int line = 0;
    Record values;
};

// Reads the CSV file at `path` as rows of `def`: the header names columns of
// the table, each once, and every field is converted by its column. A row
// that does not fit (a value its column does not take, a wrong number of
// values) is left out and told in `refusals`, naming the file, the line and
// the column, until `maxRefusals` are told; reading stops there. Throws
// DataFileError when the file cannot be read or its header is wrong.
QList<CsvRow> readTableFile(const TableDef& def, const QString& path, QStringList& refusals, int maxRefusals);

// Inserts the rows of the CSV file at `path` into `table` of the open session;
// returns the number of rows. Runs in the caller's transaction.
int loadCsvIntoTable(DataSession& session, const QString& table, const QString& path);

// Loads <dir>/<table>.csv for every table of `kind`, all in one transaction:
// either every table is loaded or nothing is. Every table needs its file.
void loadReferenceData(DataSession& session, DatabaseKind kind, const QString& dir);

} // namespace kivar
