#pragma once
// Bringing an installation's reference data up to date: new due dates,
// interest rates, consolidated coefficients and surcharge brackets, read
// from a folder of CSV files shaped as the shipped ones (vencimientos.csv,
// Interes.csv, consolidado.csv, recargo.csv; a folder may bring only some),
// every row checked before anything is written and all of them loaded in
// one transaction; and what the reference data of an installation covers.

#include "store/db_error.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivar {

class DataSession;

// The most refusals one load tells.
constexpr int kMaxReferenceRefusals = 20;

// A load refused: nothing was written. `reasons` names, for each refused
// row, the file, the line, the column and why (at most kMaxReferenceRefusals).
class ReferenceRefused : public Error {
public:
    explicit ReferenceRefused(const QStringList& reasons);
    const QStringList& reasons() const { return reasons_; }

private:
    QStringList reasons_;
};

struct ReferenceLoad {
    QString backupPath;            // the copy of Sistema.db kept before the load
    QMap<QString, int> added;      // rows added, by table
    QMap<QString, int> unchanged;  // rows the installation already held as they stand, by table
};

// Loads the files of `folder` into the Sistema.db of the installation
// `installDir`, holding the installation's lock for the whole load (refused
// while the program runs on it). Rows the installation already holds, value
// for value, are taken as already there and not added again; a row that
// would change or contradict a stored one is refused. Before writing, a copy
// of Sistema.db is kept in the installation (keepSystemDatabaseCopy). Throws
// ReferenceRefused when a row is refused, Error (DbError) when the folder,
// a file or the database cannot be used; nothing changes then.
ReferenceLoad importReferenceData(const QString& installDir, const QString& password, const QString& folder);

// The success message of a load: what was added and where the copy is.
QStringList referenceLoadText(const ReferenceLoad& load);

// What the reference data of an installation covers.
struct ReferenceCoverage {
    struct Regime {
        int idReg = 0;
        QString descrip;
        std::optional<QDate> lastDue;  // first day of the last month with a due date
    };
    QList<Regime> regimes;                    // every regime of Regimenes
    std::optional<QDate> ratesFrom, ratesTo;  // first and last day with an interest rate
    std::optional<QDate> consolidatedFrom, consolidatedTo;
    int consolidatedCount = 0;
    int surchargeBrackets = 0;
    bool surchargeOver180 = false;  // the bracket with hasta 0 is there
};
ReferenceCoverage referenceCoverage(DataSession& systemDb);
// The coverage as lines for the user: the last month with due dates (and the
// regimes that end earlier), the rates, the consolidated table, the brackets.
QStringList referenceCoverageText(const ReferenceCoverage& coverage);

} // namespace kivar
