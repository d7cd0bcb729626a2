/*
 * Brings a folder of CSV files into the system database of an existing installation, adding rows
 * and never changing stored ones. importReferenceData takes the lock, has readFolder turn the
 * files into typed rows, and gives each table to its check, which compares the rows with each
 * other and with the database and returns a Plan. The checks share one Refusals list, and a single
 * entry in it stops the load before anything is written. Otherwise a copy of the database is kept
 * and the plans are inserted in one transaction. The coverage functions only read, and tell how
 * far the stored data reaches.
 */
#include "shell/reference_update.h"

#include "shell/installation.h"
#include "shell/reference_data.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/installation_backup.h"
#include "store/installation_lock.h"
#include "store/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace kivar {

namespace {

// The order here is the order in which files are read, checked and inserted. A table added to this
// list also needs a branch in importReferenceData, where any name not tested for goes to
// checkSurcharges.
const QStringList& updatableTables()
{
    static const QStringList tables{QStringLiteral("vencimientos"), QStringLiteral("Interes"),
                                    QStringLiteral("consolidado"), QStringLiteral("recargo")};
    return tables;
}

// The consolidated table is read only for due dates in this range.
const QDate kFirstConsolidated(1977, 5, 2);
// Both ends are included: checkConsolidated refuses only dates before the first or after the last.
const QDate kLastConsolidated(1997, 4, 30);
const Coefficient kHundred = Coefficient::fromInt(100);

QString shown(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString monthShown(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }
QString number(Coefficient c)
{
    // Zeros are cut only behind a decimal point, or 100 would become 1. So 2.50 is shown as 2.5,
    // and 3.00 loses its zeros and then the point, giving 3.
    QString t = c.toPlainString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

// The name must match exactly, upper and lower case included. The result refers to the list of
// tablesOf and is not a copy.
const TableDef& systemTable(const QString& name)
{
    for (const TableDef& t : tablesOf(DatabaseKind::System))
        if (t.name == name) return t;
    throw Error(0, QStringLiteral("La tabla %1 no existe.").arg(name));
}

// The refusals of one load, each naming the file, the line and the column.
struct Refusals {
    QStringList list;
    // Once the list is full, further refusals are dropped and the loops that ask stop early. The
    // user then sees the first ones, not a count of all.
    bool full() const { return list.size() >= kMaxReferenceRefusals; }
    void add(const QString& path, int line, const QString& column, const QString& why)
    {
        if (!full())
            list << QStringLiteral("%1, línea %2, columna \"%3\": %4.")
                        .arg(QDir::toNativeSeparators(path)).arg(line).arg(column, why);
    }
};

// One file of the folder, read and converted by its table's columns.
struct TableFile {
    QString table;
    QString path;
    QList<CsvRow> rows;
};

// What the checks decide for the rows of one file: which go in.
struct Plan {
    // A row of the file ends in one of three ways: added here, counted as unchanged, or refused.
    // The plan is carried out only if no file has a refusal.
    QString table;
    QList<Record> toAdd;
    int unchanged = 0;
};

// A row where every column of the table has a value; otherwise the missing
// one is refused.
bool complete(const TableFile& f, const CsvRow& row, Refusals& out)
{
    for (const ColumnDef& c : systemTable(f.table).columns) {
        // An empty text field is not null but the empty text, so it needs its own test. This check
        // must come before a row's values are used: a null read with toInt would pass as 0, which
        // is a meaningful value for quincena and hasta.
        if (row.values.value(c.name).isNull() || (c.kind == ColumnKind::Text && row.values.value(c.name).toString().isEmpty())) {
            out.add(f.path, row.line, c.name, QStringLiteral("falta el valor"));
            return false;
        }
    }
    return true;
}

// --- vencimientos -----------------------------------------------------------

struct DueKey {
    // What identifies a due date; the date itself is not part of it. percibido is held as 0 or 1
    // so that checkWholeYears can count through both.
    int nroReg, percibido, año, mes, quincena;
    bool operator==(const DueKey&) const = default;
};
// Needed to use DueKey in a QHash. It has to cover the same fields as the equality above: equal
// keys must give equal hashes.
size_t qHash(const DueKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.nroReg, k.percibido, k.año, k.mes, k.quincena);
}
DueKey dueKeyOf(const Record& r)
{
    return {r.value("nroReg").toInt(), r.value("percibido").toBool() ? 1 : 0, r.value("año").toInt(),
            r.value("mes").toInt(), r.value("quincena").toInt()};
}
QString describe(const DueKey& k)
{
    // March 2024 is written 03/2024: the month is padded to two digits with a zero.
    return QStringLiteral("régimen %1, %2, %3/%4, quincena %5")
        .arg(k.nroReg)
        .arg(k.percibido ? QStringLiteral("percibido") : QStringLiteral("devengado"))
        .arg(k.mes, 2, 10, QLatin1Char('0'))
        .arg(k.año)
        .arg(k.quincena);
}

// What a due date's own values get wrong (the column and why), before the
// file and the installation are looked at: a regime Regimenes lacks, a month,
// fortnight or year out of range, or a date outside the year after the
// period it closes.
struct Fault {
    QString column, why;
};
// Returns the first fault found, or nothing. The order matters: month and year are checked before
// dates are built from them, since a month of 13 would give an invalid QDate and a meaningless
// comparison.
std::optional<Fault> dueDateFault(const DueKey& k, const QDate& venc, const QSet<int>& regimes)
{
    if (!regimes.contains(k.nroReg))
        return Fault{QStringLiteral("nroReg"),
                     QStringLiteral("el régimen %1 no está en la tabla de regímenes (Regimenes)").arg(k.nroReg)};
    if (k.mes < 1 || k.mes > 12) return Fault{QStringLiteral("mes"), QStringLiteral("el mes %1 no está entre 1 y 12").arg(k.mes)};
    if (k.quincena < 0 || k.quincena > 2)
        return Fault{QStringLiteral("quincena"), QStringLiteral("la quincena %1 no es 0 (mes completo), 1 ni 2").arg(k.quincena)};
    // With 9998 as the last year, a due date up to a year later still has the four-digit year that
    // the date columns take.
    if (k.año < 1970 || k.año > 9998)
        return Fault{QStringLiteral("año"), QStringLiteral("el año %1 no está entre 1970 y 9998").arg(k.año)};
    // A due date falls after the period it closes (the 15th for a first
    // fortnight, the month's last day otherwise) and within the year after.
    const QDate month(k.año, k.mes, 1);
    // For March 2024 the first fortnight ends on 15/03/2024, so dates from 16/03/2024 to
    // 15/03/2025 pass; fortnights 0 and 2 end on 31/03/2024. Taking a day off the first of the
    // next month gives the right last day for February in leap years too.
    const QDate periodEnd = k.quincena == 1 ? QDate(k.año, k.mes, 15) : month.addMonths(1).addDays(-1);
    if (venc <= periodEnd || venc > periodEnd.addYears(1))
        return Fault{QStringLiteral("fechaVenc"),
                     QStringLiteral("la fecha %1 no cae después del período que vence (%2) y dentro del año siguiente")
                         .arg(shown(venc), describe(k))};
    return std::nullopt;
}

// The due dates the installation holds for `year`, added to `stored`.
void readStoredDueDates(DataSession& db, int year, QHash<DueKey, QDate>& stored)
{
    const Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT nroReg, percibido, año, mes, quincena, fechaVenc FROM vencimientos WHERE año=?"), {year});
    // The key is built just as dueKeyOf builds it from a file row, percibido as 1 or 0. The two
    // must agree, or stored dates would not be recognised.
    for (int i = 0; i < rs.recordCount(); ++i)
        stored.insert({rs.value(i, "nroReg").toInt(), rs.value(i, "percibido").toBool() ? 1 : 0, rs.value(i, "año").toInt(),
                       rs.value(i, "mes").toInt(), rs.value(i, "quincena").toInt()},
                      rs.value(i, "fechaVenc").toDate());
}

// Each year the file brings is whole, as the shipped data has every year:
// a due date for every regime of Regimenes, both bases (devengado and
// percibido), every month and the fortnights 0 (whole month), 1 and 2,
// counting the ones the installation already holds. `years` gives each
// year's first line.
void checkWholeYears(const TableFile& f, const QMap<int, int>& years, const QSet<int>& regimes,
                     const QHash<DueKey, int>& inFile, const QHash<DueKey, QDate>& stored, Refusals& out)
{
    for (auto y = years.cbegin(); y != years.cend() && !out.full(); ++y) {
        QStringList missing;
        int count = 0;
        // A QSet has no fixed order; sorting makes the message list the same dates each time.
        QList<int> sorted = regimes.values();
        std::sort(sorted.begin(), sorted.end());
        for (int r : sorted)
            for (int p = 0; p <= 1; ++p)
                for (int m = 1; m <= 12; ++m)
                    for (int q = 0; q <= 2; ++q) {
                        // One regime needs 2 x 12 x 3 = 72 dates a year, so five regimes need 360.
                        // A date counts whether it comes from the file or was stored before, which
                        // lets a file complete a year that is partly there.
                        const DueKey k{r, p, y.key(), m, q};
                        if (inFile.contains(k) || stored.contains(k)) continue;
                        // All the missing dates are counted but only the first three are spelled
                        // out; the message ends in an ellipsis when there are more.
                        if (++count <= 3) missing << describe(k);
                    }
        // A missing date has no line of its own, so the refusal is placed at the first line that
        // brought the year.
        if (count > 0)
            out.add(f.path, y.value(), QStringLiteral("año"),
                    QStringLiteral("el archivo trae el año %1 pero le faltan %2 fechas de vencimiento de ese año "
                                   "(cada régimen lleva las de sus dos bases, los doce meses y las quincenas 0, 1 y 2): %3%4")
                        .arg(y.key()).arg(count).arg(missing.join(QStringLiteral("; ")),
                                                     count > 3 ? QStringLiteral("…") : QString()));
    }
}

// Sorts the rows into new, unchanged and refused, then checks that each year brought is whole. A
// row goes through completeness, its own values, repeats within the file and the stored dates, in
// that order, and leaves at the first that decides it.
Plan checkDueDates(DataSession& db, const TableFile& f, Refusals& out)
{
    Plan plan{f.table, {}, 0};
    QSet<int> regimes;
    const Recordset reg = db.OpenRecordset(QStringLiteral("SELECT idReg FROM Regimenes"));
    for (int i = 0; i < reg.recordCount(); ++i) regimes.insert(reg.value(i, "idReg").toInt());

    QHash<DueKey, QDate> stored;
    QHash<DueKey, int> inFile;     // key -> line
    QMap<int, int> years;          // year the file brings -> its first line
    QSet<int> storedYears;
    for (const CsvRow& row : f.rows) {
        if (!complete(f, row, out)) continue;
        const DueKey k = dueKeyOf(row.values);
        const QDate venc = row.values.value("fechaVenc").toDate();
        if (const std::optional<Fault> fault = dueDateFault(k, venc, regimes)) {
            out.add(f.path, row.line, fault->column, fault->why);
            continue;
        }
        if (inFile.contains(k)) {
            out.add(f.path, row.line, QStringLiteral("fechaVenc"),
                    QStringLiteral("la línea %1 ya trae la fecha de vencimiento de %2").arg(inFile.value(k)).arg(describe(k)));
            continue;
        }
        // Entered before the comparison with the stored dates, so a key repeated in the file is
        // refused even when the installation already has it. Rows refused above are not entered
        // and do not count towards a whole year.
        inFile.insert(k, row.line);
        // Only the first line of each year is kept, for the message of checkWholeYears.
        if (!years.contains(k.año)) years.insert(k.año, row.line);
        // Stored dates are read once per year, when its first accepted row appears. `stored` thus
        // holds every year in `years`, which checkWholeYears relies on.
        if (!storedYears.contains(k.año)) {
            storedYears.insert(k.año);
            readStoredDueDates(db, k.año, stored);
        }
        if (stored.contains(k)) {
            const QDate before = stored.value(k);
            if (before == venc) {
                ++plan.unchanged;
            } else {
                out.add(f.path, row.line, QStringLiteral("fechaVenc"),
                        QStringLiteral("la instalación ya tiene otra fecha de vencimiento para %1: %2 (una fecha ya "
                                       "guardada no se cambia)").arg(describe(k), shown(before)));
            }
            continue;
        }
        plan.toAdd << row.values;
    }
    checkWholeYears(f, years, regimes, inFile, stored, out);
    return plan;
}

// --- Interes ----------------------------------------------------------------

struct Period {
    // Both ends belong to the period: a rate for January 2024 runs from 01/01/2024 to 31/01/2024.
    QDate from, to;
    Coefficient rate;
    int line = 0;  // 0: stored
};

// Checks each row by itself and against the other periods first, and the chain of periods as a
// whole afterwards. Gaps can be judged only when all the new periods are known, because the rows
// of the file may come in any order.
Plan checkRates(DataSession& db, const TableFile& f, Refusals& out)
{
    Plan plan{f.table, {}, 0};
    QList<Period> stored;
    const Recordset rs = db.OpenRecordset(QStringLiteral("SELECT fechaIni, fechaFin, interes FROM Interes ORDER BY fechaIni"));
    for (int i = 0; i < rs.recordCount(); ++i)
        stored << Period{rs.value(i, "fechaIni").toDate(), rs.value(i, "fechaFin").toDate(),
                         rs.value(i, "interes").value<Coefficient>(), 0};

    QList<Period> added;
    // Keeps the original record of each accepted period by its line, which is unique since no two
    // records start on the same one.
    QHash<int, Record> rowOfLine;
    for (const CsvRow& row : f.rows) {
        if (!complete(f, row, out)) continue;
        const Period p{row.values.value("fechaIni").toDate(), row.values.value("fechaFin").toDate(),
                       row.values.value("interes").value<Coefficient>(), row.line};
        if (p.from.day() != 1) {
            out.add(f.path, row.line, QStringLiteral("fechaIni"),
                    QStringLiteral("el período empieza el %1 y una tasa rige desde el primer día de un mes").arg(shown(p.from)));
            continue;
        }
        // The day after the end must be the first of a month, which works for every month length:
        // 29/02/2024 passes because the next day is 01/03/2024, while 28/02/2024 does not.
        if (p.to.addDays(1).day() != 1 || p.to < p.from) {
            out.add(f.path, row.line, QStringLiteral("fechaFin"),
                    QStringLiteral("el período termina el %1 y una tasa rige hasta el último día de un mes, no antes de "
                                   "su comienzo").arg(shown(p.to)));
            continue;
        }
        if (p.rate.isNegative() || kHundred < p.rate) {
            out.add(f.path, row.line, QStringLiteral("interes"),
                    QStringLiteral("la tasa %1 no está entre 0 y 100 (por ciento mensual)").arg(number(p.rate)));
            continue;
        }
        // An identical period must be looked for before the overlap test, as it would overlap its
        // stored self and be refused. The same dates with another rate do fall through to that
        // refusal.
        const auto same = std::find_if(stored.cbegin(), stored.cend(), [&](const Period& s) {
            return s.from == p.from && s.to == p.to && s.rate == p.rate;
        });
        if (same != stored.cend()) {
            ++plan.unchanged;
            continue;
        }
        // Two periods overlap when each starts no later than the other ends. A stored 01/01 to
        // 31/03 and a new 01/03 to 30/04 share March and are refused; a new one from 01/04 is not.
        const auto overlap = std::find_if(stored.cbegin(), stored.cend(),
                                          [&](const Period& s) { return s.from <= p.to && p.from <= s.to; });
        if (overlap != stored.cend()) {
            out.add(f.path, row.line, QStringLiteral("fechaIni"),
                    QStringLiteral("el período %1 a %2 se superpone con el período %3 a %4 que la instalación ya tiene, "
                                   "con tasa %5")
                        .arg(shown(p.from), shown(p.to), shown(overlap->from), shown(overlap->to), number(overlap->rate)));
            continue;
        }
        const auto overlapNew = std::find_if(added.cbegin(), added.cend(),
                                             [&](const Period& s) { return s.from <= p.to && p.from <= s.to; });
        if (overlapNew != added.cend()) {
            out.add(f.path, row.line, QStringLiteral("fechaIni"),
                    QStringLiteral("el período %1 a %2 se superpone con el de la línea %3")
                        .arg(shown(p.from), shown(p.to)).arg(overlapNew->line));
            continue;
        }
        added << p;
        rowOfLine.insert(p.line, row.values);
    }
    // Every day from the oldest period to the newest has its rate: each new
    // period starts the day after the one before it ends, and the one after
    // it starts the day after it ends.
    QList<Period> all = stored + added;
    // Stored and new periods are put in one chain by starting date, so the neighbours of a new
    // period are the ones next to it in the list.
    std::sort(all.begin(), all.end(), [](const Period& a, const Period& b) { return a.from < b.from; });
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Period& p = all.at(i);
        // Only new periods are examined; a gap between two stored ones is not this file's doing
        // and does not refuse it.
        if (p.line == 0) continue;
        // If the period before ends on 31/12/2023 and this one starts on 01/02/2024, the message
        // names 01/01/2024 to 31/01/2024 as days without a rate. The first period of the chain has
        // nothing before it to join.
        if (i > 0 && all.at(i - 1).to.addDays(1) != p.from)
            out.add(f.path, p.line, QStringLiteral("fechaIni"),
                    QStringLiteral("entre el %1 y el %2 no habría tasa de interés: el período anterior termina el %3")
                        .arg(shown(all.at(i - 1).to.addDays(1)), shown(p.from.addDays(-1)), shown(all.at(i - 1).to)));
        // Looks ahead only when the next period is stored. When it is new too, its own look back
        // reports the gap, and testing here as well would tell it twice.
        if (i + 1 < all.size() && all.at(i + 1).line == 0 && p.to.addDays(1) != all.at(i + 1).from)
            out.add(f.path, p.line, QStringLiteral("fechaFin"),
                    QStringLiteral("entre el %1 y el %2 no habría tasa de interés: el período siguiente, que la instalación "
                                   "ya tiene, empieza el %3")
                        .arg(shown(p.to.addDays(1)), shown(all.at(i + 1).from.addDays(-1)), shown(all.at(i + 1).from)));
    }
    for (const Period& p : added) plan.toAdd << rowOfLine.value(p.line);
    return plan;
}

// --- consolidado and recargo: one value per key ------------------------------

// Rows keyed by one column, each with one value: a key the file repeats is
// refused, a key stored with the same value is already there, one stored
// with another value is refused.
Plan checkKeyed(DataSession& db, const TableFile& f, Refusals& out, const QString& keyColumn, const QString& valueColumn,
                const std::function<QString(const Record&)>& rowProblem, const QString& keyText)
{
    Plan plan{f.table, {}, 0};
    QHash<QString, Coefficient> stored;
    // Names of tables and columns cannot be bound as SQL parameters, so they are written into the
    // statement. They come from the fixed names in this code, never from the contents of a file.
    const Recordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM %3").arg(keyColumn, valueColumn, f.table));
    for (int i = 0; i < rs.recordCount(); ++i)
        stored.insert(rs.value(i, keyColumn).toString(), rs.value(i, valueColumn).value<Coefficient>());
    QHash<QString, int> inFile;
    for (const CsvRow& row : f.rows) {
        if (!complete(f, row, out)) continue;
        // rowProblem returns an empty text for a good row, otherwise "column|reason". The text is
        // split at the first bar only, so the reason may hold bars of its own, as it can when it
        // quotes a key from the file.
        if (const QString why = rowProblem(row.values); !why.isEmpty()) {
            out.add(f.path, row.line, why.section(QLatin1Char('|'), 0, 0), why.section(QLatin1Char('|'), 1));
            continue;
        }
        // Keys are compared as text whatever the column's kind: a whole number 30 becomes "30" on
        // both sides.
        const QString key = row.values.value(keyColumn).toString();
        const Coefficient value = row.values.value(valueColumn).value<Coefficient>();
        if (inFile.contains(key)) {
            out.add(f.path, row.line, keyColumn,
                    QStringLiteral("la línea %1 ya trae %2 %3").arg(inFile.value(key)).arg(keyText, key));
            continue;
        }
        // Noted before the stored values are looked at, so a second row with the same key is
        // refused even if both equal the stored one.
        inFile.insert(key, row.line);
        if (stored.contains(key)) {
            if (stored.value(key) == value) ++plan.unchanged;
            else
                out.add(f.path, row.line, valueColumn,
                        QStringLiteral("la instalación ya tiene %1 %2 con %3 %4 (un valor ya guardado no se cambia)")
                            .arg(keyText, key, valueColumn, number(stored.value(key))));
            continue;
        }
        plan.toAdd << row.values;
    }
    return plan;
}

Plan checkConsolidated(DataSession& db, const TableFile& f, Refusals& out)
{
    return checkKeyed(
        db, f, out, QStringLiteral("FechaVenc"), QStringLiteral("Indice"),
        [](const Record& r) -> QString {
            const QString key = r.value("FechaVenc").toString();
            static const QRegularExpression digits(QStringLiteral("^[0-9]{6}$"));
            // Two-digit years: the table covers 1977 to 1997.
            const QDate d = digits.match(key).hasMatch()
                                ? QDate(1900 + key.mid(4, 2).toInt(), key.mid(2, 2).toInt(), key.left(2).toInt())
                                : QDate();
            if (!d.isValid() || d < kFirstConsolidated || d > kLastConsolidated)
                return QStringLiteral("FechaVenc|\"%1\" no es una fecha ddmmaa entre el 02/05/1977 y el 30/04/1997, las "
                                      "fechas de vencimiento para las que se lee la tabla").arg(key);
            const Coefficient indice = r.value("Indice").value<Coefficient>();
            // Written with "less than" from a default value, so an index of zero is refused as
            // well as a negative one.
            if (!(Coefficient() < indice)) return QStringLiteral("Indice|el índice %1 no es mayor que 0").arg(number(indice));
            return {};
        },
        QStringLiteral("el índice del vencimiento"));
}

// A key of 0 stands for delays of more than 180 days and not for a delay of no days. After the
// rows are checked one by one, the function also makes sure that this open bracket exists once the
// load is done.
Plan checkSurcharges(DataSession& db, const TableFile& f, Refusals& out)
{
    Plan plan = checkKeyed(
        db, f, out, QStringLiteral("hasta"), QStringLiteral("recargo"),
        [](const Record& r) -> QString {
            const int hasta = r.value("hasta").toInt();
            if (hasta < 0 || hasta > 180)
                return QStringLiteral("hasta|%1 días no es un tramo: entre 1 y 180 días, o 0 para más de 180 días").arg(hasta);
            const Coefficient rate = r.value("recargo").value<Coefficient>();
            if (rate.isNegative() || kHundred < rate)
                return QStringLiteral("recargo|el recargo %1 no está entre 0 y 100 (por ciento)").arg(number(rate));
            return {};
        },
        QStringLiteral("el tramo hasta"));
    const bool stored = !db.OpenRecordset(QStringLiteral("SELECT 1 FROM recargo WHERE hasta=0 LIMIT 1")).isEmpty();
    const bool brought = std::any_of(plan.toAdd.cbegin(), plan.toAdd.cend(), [](const Record& r) { return r.value("hasta").toInt() == 0; });
    if (!stored && !brought && !out.full())
        out.add(f.path, 1, QStringLiteral("hasta"),
                QStringLiteral("falta el tramo de más de 180 días de demora (hasta 0), que la instalación tampoco tiene"));
    return plan;
}

// The files of the folder: only tables that can be brought up to date, each
// with every column of its table.
QList<TableFile> readFolder(const QString& folder, Refusals& out)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw Error(0, QStringLiteral("No se pueden importar los datos de referencia: la carpeta %1 no existe.")
                           .arg(QDir::toNativeSeparators(folder)));
    QList<TableFile> files;
    // QDir's name filters ignore case unless told otherwise, and hidden files are listed too. A
    // file such as interes.CSV is therefore found and refused below, where it would otherwise be
    // passed over without a word. Files with other endings are not looked at.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        // completeBaseName cuts only the last ending: Interes.old.csv gives Interes.old, which is
        // no table and is refused.
        const QString table = QFileInfo(name).completeBaseName();
        if (!updatableTables().contains(table) || !name.endsWith(QLatin1String(".csv")))
            throw Error(0, QStringLiteral("El archivo %1 no es de una tabla de referencia que se pueda actualizar "
                                          "(vencimientos.csv, Interes.csv, consolidado.csv o recargo.csv).")
                               .arg(QDir::toNativeSeparators(path)));
    }
    for (const QString& table : updatableTables()) {
        const QString path = QDir(folder).filePath(table + QStringLiteral(".csv"));
        if (!QFileInfo::exists(path)) continue;
        const TableDef& def = systemTable(table);
        // The header is read separately here because readTableFile refuses unknown and repeated
        // columns but accepts a header that lacks some. An empty file has no columns at all and
        // fails on the first one of the table.
        const QList<CsvRecord> header = readCsvFile(path);
        QStringList columns;
        if (!header.isEmpty())
            for (const QString& c : header.first().fields) columns << c.trimmed();
        for (const ColumnDef& c : def.columns)
            if (!columns.contains(c.name))
                throw Error(0, QStringLiteral("%1, línea 1, columna \"%2\": falta la columna; el encabezado es el de "
                                              "los datos de la instalación.")
                                   .arg(QDir::toNativeSeparators(path), c.name));
        QStringList reasons;
        // The limit passed is what the earlier files have left. At 0 the header is still checked,
        // but no rows are read.
        TableFile f{table, path, readTableFile(def, path, reasons, kMaxReferenceRefusals - int(out.list.size()))};
        out.list << reasons;
        files << f;
    }
    if (files.isEmpty())
        throw Error(0, QStringLiteral("La carpeta %1 no tiene ninguno de los archivos vencimientos.csv, Interes.csv, "
                                      "consolidado.csv ni recargo.csv.").arg(QDir::toNativeSeparators(folder)));
    return files;
}

} // namespace

// The message holds all the reasons, one to a line; reasons_ keeps them apart as a list as well.
ReferenceRefused::ReferenceRefused(const QStringList& reasons)
    : Error(0, QStringLiteral("No se importaron los datos de referencia; la instalación quedó como estaba:\n")
                   + reasons.join(QLatin1Char('\n'))),
      reasons_(reasons)
{
}

ReferenceLoad importReferenceData(const QString& installDir, const QString& password, const QString& folder)
{
    const QString action = QStringLiteral("importar los datos de referencia");
    // Taken before the files and the database are read and held until the function ends, so what
    // the checks saw still holds when the rows are written. Being declared before the session, it
    // is released after the session is gone.
    InstallationLock lock(installDir, action);
    Refusals refusals;
    const QList<TableFile> files = readFolder(folder, refusals);

    DataSession db;
    if (db.Open(systemDbPath(installDir), password, false, false, DatabaseKind::System) != 0)
        throw DbError(DbErrorNumber::General, db.OpenError());
    QList<Plan> plans;
    for (const TableFile& f : files) {
        // Further checks could add nothing to a full list, and the plans left out do not matter,
        // since the next step throws.
        if (refusals.full()) break;
        if (f.table == QLatin1String("vencimientos")) plans << checkDueDates(db, f, refusals);
        else if (f.table == QLatin1String("Interes")) plans << checkRates(db, f, refusals);
        else if (f.table == QLatin1String("consolidado")) plans << checkConsolidated(db, f, refusals);
        else plans << checkSurcharges(db, f, refusals);
    }
    if (!refusals.list.isEmpty()) throw ReferenceRefused(refusals.list);

    ReferenceLoad load;
    // The copy is made after all the checks, so a refused load does not leave one behind, and
    // before the first change, so it holds the state to go back to.
    load.backupPath = keepSystemDatabaseCopy(installDir, password);
    // The deletion of the journal that ends a commit is synced too: done
    // means done after a power cut.
    db.Execute(QStringLiteral("PRAGMA synchronous = EXTRA"));
    // SQLite does not let synchronous be changed inside a transaction, so the setting has to come
    // before this line. One transaction spans all the files: if an insert fails, commit is not
    // reached for any table.
    Transaction tx(db);
    for (const Plan& p : plans) {
        for (const Record& r : p.toAdd) db.Insert(p.table, r);
        load.added.insert(p.table, int(p.toAdd.size()));
        load.unchanged.insert(p.table, p.unchanged);
    }
    tx.commit();
    db.Close();
    return load;
}

QStringList referenceLoadText(const ReferenceLoad& load)
{
    QStringList lines{QStringLiteral("Datos de referencia importados.")};
    // `added` has an entry for every file loaded, even with 0 new rows, so a file that brought
    // nothing new still gets its line.
    for (auto it = load.added.cbegin(); it != load.added.cend(); ++it)
        lines << QStringLiteral("%1: %2 filas nuevas, %3 que la instalación ya tenía.")
                     .arg(it.key())
                     .arg(it.value())
                     .arg(load.unchanged.value(it.key()));
    lines << QStringLiteral("Copia de Sistema.db anterior a la importación: %1").arg(QDir::toNativeSeparators(load.backupPath));
    return lines;
}

ReferenceCoverage referenceCoverage(DataSession& systemDb)
{
    ReferenceCoverage c;
    // Year and month are joined in one number so that MAX finds the latest period: December 2024
    // is 2024 x 12 + 11 = 24299. A regime without due dates still gives a row, with a null.
    const Recordset regimes = systemDb.OpenRecordset(QStringLiteral(
        "SELECT r.idReg, r.descrip, (SELECT MAX(v.año * 12 + v.mes - 1) FROM vencimientos v WHERE v.nroReg = r.idReg) "
        "AS ultimo FROM Regimenes r ORDER BY r.idReg"));
    for (int i = 0; i < regimes.recordCount(); ++i) {
        ReferenceCoverage::Regime r;
        r.idReg = regimes.value(i, "idReg").toInt();
        r.descrip = regimes.value(i, "descrip").toString();
        const QVariant last = regimes.value(i, "ultimo");
        // Undoes the sum of the query: 24299 / 12 is 2024 with a remainder of 11, so month 12.
        // Without the 1 taken off there, December would come out as January of the next year. The
        // day is always 1, as only month and year count.
        if (!last.isNull()) r.lastDue = QDate(last.toInt() / 12, last.toInt() % 12 + 1, 1);
        c.regimes << r;
    }
    const Recordset rates = systemDb.OpenRecordset(QStringLiteral("SELECT MIN(fechaIni) AS desde, MAX(fechaFin) AS hasta FROM Interes"));
    // A MIN or MAX query gives one row even for an empty table, with nulls in it, so it is the
    // date that has to be tested. Both ends are then left unset together.
    if (!rates.isEmpty() && rates.value(0, "desde").toDate().isValid()) {
        c.ratesFrom = rates.value(0, "desde").toDate();
        c.ratesTo = rates.value(0, "hasta").toDate();
    }
    // ddmmyy does not sort as a date: each key is read as one.
    const Recordset keys = systemDb.OpenRecordset(QStringLiteral("SELECT FechaVenc FROM consolidado"));
    for (int i = 0; i < keys.recordCount(); ++i) {
        const QString k = keys.value(i, "FechaVenc").toString();
        const QDate d(1900 + k.mid(4, 2).toInt(), k.mid(2, 2).toInt(), k.left(2).toInt());
        // Keys that do not form a date are passed over and not counted either.
        if (!d.isValid()) continue;
        ++c.consolidatedCount;
        if (!c.consolidatedFrom || d < *c.consolidatedFrom) c.consolidatedFrom = d;
        if (!c.consolidatedTo || *c.consolidatedTo < d) c.consolidatedTo = d;
    }
    // In SQLite a comparison is 1 or 0, so the sum counts the rows with hasta 0. On an empty table
    // the sum is null, which toInt reads as 0.
    const Recordset brackets = systemDb.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) AS n, SUM(hasta = 0) AS mas FROM recargo"));
    c.surchargeBrackets = brackets.value(0, "n").toInt();
    c.surchargeOver180 = brackets.value(0, "mas").toInt() > 0;
    return c;
}

QStringList referenceCoverageText(const ReferenceCoverage& c)
{
    QStringList lines;
    // The latest month that any regime reaches is the measure for the others. Regimes that stop
    // earlier, or have no dates, get a line of their own below; when all reach the same month
    // there are none.
    std::optional<QDate> last;
    for (const auto& r : c.regimes)
        if (r.lastDue && (!last || *last < *r.lastDue)) last = r.lastDue;
    lines << (last ? QStringLiteral("Fechas de vencimiento hasta %1.").arg(monthShown(*last))
                   : QStringLiteral("No hay fechas de vencimiento."));
    for (const auto& r : c.regimes)
        if (!r.lastDue || (last && *r.lastDue < *last))
            lines << QStringLiteral("  Régimen %1 (%2): %3.")
                         .arg(r.idReg)
                         .arg(r.descrip, r.lastDue ? QStringLiteral("vencimientos sólo hasta %1").arg(monthShown(*r.lastDue))
                                                   : QStringLiteral("sin fechas de vencimiento"));
    // Testing one end is enough here and for the consolidated table, because referenceCoverage
    // sets both ends together.
    lines << (c.ratesTo ? QStringLiteral("Tasas de interés desde %1 hasta %2.").arg(monthShown(*c.ratesFrom), monthShown(*c.ratesTo))
                        : QStringLiteral("No hay tasas de interés."));
    lines << (c.consolidatedTo ? QStringLiteral("Tabla consolidada: %1 fechas de vencimiento, del %2 al %3.")
                                     .arg(c.consolidatedCount)
                                     .arg(shown(*c.consolidatedFrom), shown(*c.consolidatedTo))
                               : QStringLiteral("La tabla consolidada está vacía."));
    lines << QStringLiteral("Recargos: %1 tramos%2.")
                 .arg(c.surchargeBrackets)
                 .arg(c.surchargeOver180 ? QStringLiteral(", con el de más de 180 días")
                                         : QStringLiteral("; falta el de más de 180 días (hasta 0)"));
    return lines;
}

} // namespace kivar
