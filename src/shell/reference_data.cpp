/*
 * Reads CSV files into typed rows and inserts them into the tables they are named after. A file
 * passes through three stages: readCsvFile decodes it and splits it into records, readTableFile
 * matches the header to a table's columns and converts every field, and loadCsvIntoTable inserts
 * the rows. Each record carries its starting line through all stages, so that even a database
 * error can name the place in the file. loadReferenceData runs this for all the tables of one
 * database kind inside a single transaction.
 */
#include "shell/reference_data.h"

#include "store/data_session.h"
#include "store/decimal.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <limits>

namespace kivar {

namespace {

QString where(const QString& path, int line)
{
    return QStringLiteral("%1, línea %2").arg(QDir::toNativeSeparators(path)).arg(line);
}

// Leaves `out` alone unless the text is a whole number within min and max, both included. Eighteen
// digits always fit in a qint64, so the conversion cannot overflow; a plus sign, inner blanks and
// decimals fail the pattern.
bool parseWhole(const QString& text, qint64 min, qint64 max, qint64* out)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch()) return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max) return false;
    *out = v;
    return true;
}

// The value of one field for its column, or a reason in `why` when the text
// does not fit the column.
QVariant convert(const ColumnDef& column, const QString& raw, QString* why)
{
    // Text is kept as it stands, outer blanks included, and too long a text is refused, not cut. A
    // width of 0 sets no limit.
    if (column.kind == ColumnKind::Text) {
        if (column.width > 0 && raw.size() > column.width) {
            *why = QStringLiteral("tiene %1 caracteres y la columna admite %2").arg(raw.size()).arg(column.width);
            return {};
        }
        return raw;
    }
    const QString text = raw.trimmed();
    // A blank field gives a null value with `why` still empty. Callers must therefore judge
    // failure by `why` and not by the value, since null is a proper result too.
    if (text.isEmpty()) return QVariant();
    switch (column.kind) {
    case ColumnKind::Int16:
    case ColumnKind::Int32:
    case ColumnKind::Int64: {
        const bool small = column.kind == ColumnKind::Int16;
        const bool large = column.kind == ColumnKind::Int64;
        const qint64 min = small ? std::numeric_limits<qint16>::min()
                                 : large ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint32>::min();
        const qint64 max = small ? std::numeric_limits<qint16>::max()
                                 : large ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint32>::max();
        qint64 v = 0;
        if (!parseWhole(text, min, max, &v)) {
            *why = QStringLiteral("no es un número entero entre %1 y %2").arg(min).arg(max);
            return {};
        }
        // 16-bit columns also travel as int; their narrower range has been enforced above.
        return large ? QVariant(qlonglong(v)) : QVariant(int(v));
    }
    case ColumnKind::Money: {
        const auto v = Money::parsePlain(text);
        if (!v) {
            *why = QStringLiteral("no es un importe (dígitos y a lo sumo dos decimales tras un punto)");
            return {};
        }
        return QVariant::fromValue(*v);
    }
    case ColumnKind::Decimal8: {
        const auto v = Coefficient::parsePlain(text);
        if (!v) {
            *why = QStringLiteral("no es un número decimal (dígitos y a lo sumo ocho decimales tras un punto)");
            return {};
        }
        return QVariant::fromValue(*v);
    }
    case ColumnKind::Date: {
        // The pattern holds the form and isValid the calendar: 2024-3-05 fails the first,
        // 2023-02-29 the second.
        static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!iso.match(text).hasMatch() || !d.isValid()) {
            *why = QStringLiteral("no es una fecha válida con la forma aaaa-mm-dd");
            return {};
        }
        return d;
    }
    case ColumnKind::Bool:
        if (text == QLatin1String("0")) return false;
        if (text == QLatin1String("1")) return true;
        *why = QStringLiteral("no es un valor lógico (0 o 1)");
        return {};
    // Text has already returned above; the case is here so that the switch names every kind
    // handled.
    case ColumnKind::Text: break;
    }
    return raw;
}

// Returns a pointer into the list tablesOf gives, or null when no name matches, upper and lower
// case being equal.
const TableDef* tableOf(DatabaseKind kind, const QString& name)
{
    for (const auto& t : tablesOf(kind))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// A name found in more than one kind resolves to the first in this order: App, System, Host.
const TableDef* anyTable(const QString& name)
{
    for (auto k : {DatabaseKind::App, DatabaseKind::System, DatabaseKind::Host})
        if (const TableDef* t = tableOf(k, name)) return t;
    return nullptr;
}

} // namespace

QString referenceDataDir()
{
    const QString fromEnv = qEnvironmentVariable("KIVAR_DATA_DIR");
    // The variable wins without a check that the folder exists, and a relative path counts from
    // the current folder. The caller finds out whether it is there.
    if (!fromEnv.isEmpty()) return QDir(fromEnv).absolutePath();
    // applicationDirPath needs a QCoreApplication; a caller without one gets the current folder as
    // the starting point.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Installed: share/kivar/data beside bin/; in the build tree: data/ beside the program.
    const QString installed = QDir::cleanPath(exe + QStringLiteral("/../share/kivar/data"));
    if (QFileInfo(installed).isDir()) return installed;
    return QDir::cleanPath(exe + QStringLiteral("/data"));
}

namespace {

// The text of a file written in UTF-8, without its byte-order mark.
QString readUtf8Text(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataFileError(QStringLiteral("No se pudo leer el archivo %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The decoder converts when its result is assigned to the QString, so the error can be asked
    // for only after that line.
    if (decoder.hasError())
        throw DataFileError(QStringLiteral("El archivo %1 no está escrito en UTF-8.").arg(QDir::toNativeSeparators(path)));
    return text;
}

// The records of `text`, read from `path`: fields split on commas, quoted
// ones with their doubled quotes, each record with the line it starts on.
QList<CsvRecord> parseCsv(const QString& text, const QString& path)
{
    // One pass, character by character, with the state in these variables. For example a,"b ""x"",
    // c" gives two fields: a, and b "x", c. The inner comma and quotes belong to the second
    // because `quoted` is true while they are read.
    QList<CsvRecord> records;
    CsvRecord current;
    QString field;
    bool quoted = false;       // inside a quoted field
    bool wasQuoted = false;    // the current field was quoted and has closed
    bool anything = false;     // the current record has some content
    int line = 1;
    int quoteLine = 0;
    current.line = 1;

    auto endField = [&] {
        current.fields << field;
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        // The last field is closed first, so even a blank line has one empty field here;
        // `anything` tells it apart from a real record. A line holding just a comma is a record of
        // two empty fields, and a quoted empty field also counts as content.
        if (anything) records << current;
        current = CsvRecord();
        anything = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row stand for one; the second is skipped so that it does not
                // close the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                // Line breaks inside quotes are counted too, or the lines named for later records
                // would be too low. The record's own line stays the one it started on.
                if (c == QLatin1Char('\n')) ++line;
                // Drops the CR of a CR LF pair, so a break inside a field is stored as LF
                // whichever way the file ends its lines. A lone CR is kept.
                if (c != QLatin1Char('\r') || i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                    field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            anything = true;
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one break. A CR alone ends the record as well.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            endRecord();
            ++line;
            current.line = line;
        } else if (c == QLatin1Char('"')) {
            // A quote may only open a field: ab"c" is refused here.
            if (!field.isEmpty() || wasQuoted)
                throw DataFileError(QStringLiteral("%1: comilla fuera de lugar en el campo %2.")
                                        .arg(where(path, line)).arg(current.fields.size() + 1));
            quoted = true;
            anything = true;
            // A quote left open swallows the rest of the file, so the error names the line where
            // it opened and not the last one.
            quoteLine = line;
        } else {
            if (wasQuoted)
                throw DataFileError(QStringLiteral("%1: texto después de la comilla de cierre en el campo %2.")
                                        .arg(where(path, line)).arg(current.fields.size() + 1));
            field += c;
            anything = true;
        }
    }
    if (quoted)
        throw DataFileError(QStringLiteral("%1: falta la comilla de cierre.").arg(where(path, quoteLine)));
    // Closes a last record that has no line break after it. When the file does end in a break,
    // this record is empty and is dropped.
    endRecord();
    return records;
}

} // namespace

QList<CsvRecord> readCsvFile(const QString& path) { return parseCsv(readUtf8Text(path), path); }

QList<CsvRow> readTableFile(const TableDef& def, const QString& path, QStringList& refusals, int maxRefusals)
{
    const QList<CsvRecord> records = readCsvFile(path);
    if (records.isEmpty())
        throw DataFileError(QStringLiteral("%1: falta la fila de nombres de columna.").arg(where(path, 1)));

    const CsvRecord& header = records.first();
    QList<const ColumnDef*> columns;
    QSet<QString> seen;
    for (const QString& name : header.fields) {
        const ColumnDef* c = def.column(name.trimmed());
        if (!c)
            throw DataFileError(QStringLiteral("%1, columna \"%2\": la tabla %3 no tiene esa columna.")
                                    .arg(where(path, header.line), name, def.name));
        if (seen.contains(c->name))
            throw DataFileError(QStringLiteral("%1, columna \"%2\": la columna está repetida.")
                                    .arg(where(path, header.line), c->name));
        // Repeats are judged by the table's own name for the column, not by the spelling in the
        // header.
        seen.insert(c->name);
        columns << c;
    }

    QList<CsvRow> rows;
    const auto refuse = [&](const QString& text) {
        if (refusals.size() < maxRefusals) refusals << text;
    };
    // Starts at 1 to pass over the header. A file with a header alone gives no rows and no
    // refusal.
    for (qsizetype r = 1; r < records.size() && refusals.size() < maxRefusals; ++r) {
        const CsvRecord& rec = records.at(r);
        if (rec.fields.size() != columns.size()) {
            refuse(QStringLiteral("%1: la fila tiene %2 valores y el encabezado %3 columnas.")
                       .arg(where(path, rec.line)).arg(rec.fields.size()).arg(columns.size()));
            continue;
        }
        CsvRow row{rec.line, {}};
        bool whole = true;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QString why;
            const QVariant v = convert(*columns[i], rec.fields[i], &why);
            if (!why.isEmpty()) {
                // The other fields are still converted, so one reading tells all the bad values of
                // a row, up to the limit. The row itself is left out.
                refuse(QStringLiteral("%1, columna \"%2\": el valor \"%3\" %4.")
                           .arg(where(path, rec.line), columns[i]->name, rec.fields[i], why));
                whole = false;
                continue;
            }
            row.values.setValue(columns[i]->name, v);
        }
        if (whole) rows << row;
    }
    return rows;
}

int loadCsvIntoTable(DataSession& session, const QString& table, const QString& path)
{
    const TableDef* def = anyTable(table);
    if (!def) throw DataFileError(QStringLiteral("%1: la tabla %2 no existe.").arg(QDir::toNativeSeparators(path), table));
    QStringList refusals;
    // With a limit of 1 reading stops at the first row that does not fit, and nothing has been
    // inserted by then.
    const QList<CsvRow> rows = readTableFile(*def, path, refusals, 1);
    if (!refusals.isEmpty()) throw DataFileError(refusals.first());
    for (const CsvRow& row : rows) {
        try {
            session.Insert(def->name, row.values);
        } catch (const DbError& e) {
            // The row's line is added to the database's own message, which cannot know it.
            throw DataFileError(QStringLiteral("%1: la base de datos no aceptó la fila: %2")
                                    .arg(where(path, row.line), e.description()));
        }
    }
    return int(rows.size());
}

void loadReferenceData(DataSession& session, DatabaseKind kind, const QString& dir)
{
    // Rows stay only if commit is reached. A missing file or a refused value throws before that,
    // and the tables already loaded go with it.
    Transaction tx(session);
    for (const auto& t : tablesOf(kind)) {
        const QString path = QDir(dir).filePath(t.name + QStringLiteral(".csv"));
        if (!QFileInfo::exists(path))
            throw DataFileError(QStringLiteral("Falta el archivo de datos %1.").arg(QDir::toNativeSeparators(path)));
        loadCsvIntoTable(session, t.name, path);
    }
    tx.commit();
    // ANALYZE gathers the statistics SQLite's query planner uses, so it runs when the rows are in
    // place.
    session.Execute(QStringLiteral("ANALYZE"));
}

} // namespace kivar
