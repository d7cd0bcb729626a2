#include "store/form_kit.h"

#include <algorithm>

#include "store/cuit.h"
#include "store/transaction.h"

#include <QStringConverter>
#include <QStringList>

#include <cmath>
#include <string>

namespace kivar::FormKit {

namespace {
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"'); }
}

QVariant Nz(const QVariant& value, const QVariant& fallback)
{
    return (value.isNull() || !value.isValid()) ? fallback : value;
}

bool HasField(const QString& field, const TableDefinition& table)
{
    for (const auto& f : table.fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString FieldList(const TableDefinition& table, const QString& leaveOut)
{
    const QStringList skip = leaveOut.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList names;
    for (const auto& f : table.fields)
        if (!skip.contains(f.name, Qt::CaseInsensitive)) names << f.name;
    return names.join(QLatin1Char(','));
}

QVariant Lookup(DataSession& db, const QString& table, const QString& field, const Condition& where,
                const QVariant& fallback)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    return r.isEmpty() ? fallback : r.value(0, r.columns().first());
}

void SetValue(DataSession& db, const QString& table, const QString& field, const Condition& where,
              const QVariant& value)
{
    Record r;
    r.setValue(field, value);
    db.Update(table, r, where);
}

bool Exists(DataSession& db, const QString& table, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(quoted(table), where.whereClause()), where.params);
    return !r.isEmpty();
}

int Count(DataSession& db, const QString& table, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT count(*) AS n FROM %1%2").arg(quoted(table), where.whereClause()), where.params);
    return r.value(0, "n").toInt();
}

QVariant Sum(DataSession& db, const QString& table, const QString& field, const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT total(%1) AS t, sum(%1) AS s FROM %2%3").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    const qint64 raw = r.value(0, "s").toLongLong();  // integers sum exactly
    return DataSession::fromStorage(QVariant(raw), findColumn(table, field));
}

Money SumMoney(DataSession& db, const QString& table, const QString& field, const Condition& where)
{
    const QVariant v = Sum(db, table, field, where);
    return v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromInt(v.toLongLong());
}

QVariant MaxValue(DataSession& db, const QString& field, const QString& table, const QVariant& fallback,
                  const Condition& where)
{
    const Recordset r = db.OpenRecordset(
        QStringLiteral("SELECT max(%1) AS m FROM %2%3").arg(quoted(field), quoted(table), where.whereClause()),
        where.params);
    const QVariant v = r.value(0, "m");
    return v.isNull() ? fallback : DataSession::fromStorage(v, findColumn(table, field));
}

QString SortClause(int sortState, const QStringList& fields)
{
    const int column = sortState < 0 ? -sortState : sortState;
    if (column < 1 || column > fields.size() || fields.at(column - 1).isEmpty()) return {};
    return quoted(fields.at(column - 1)) + (sortState > 0 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

bool DeleteCurrent(DataSession& db, const QString& table, const Condition& where, Notifier& notifier,
                   const QString& question)
{
    if (where.isEmpty() || !notifier.Confirm(question, QStringLiteral("ATENCION !!!"))) return false;
    // One record goes: a condition that names several rows deletes none of them.
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM %1%2").arg(quoted(table), where.whereClause()), where.params);
    const int deleted = db.changes();
    if (deleted > 1)
        throw Error(DbErrorNumber::General,
                    QStringLiteral("No se eliminó nada: el registro a eliminar no se distingue de otros %1.")
                        .arg(deleted - 1));
    tx.commit();
    return deleted == 1;
}

Record PositionKey(const Recordset& rs, const QStringList& columns)
{
    Record key;
    if (rs.eof() || rs.bof()) return key;
    for (const auto& c : columns) key.setValue(c, rs.value(c));
    return key;
}

bool Reposition(Recordset& rs, const Record& criterion)
{
    if (criterion.isEmpty()) return false;
    for (int row = 0; row < rs.recordCount(); ++row) {
        bool match = true;
        for (int i = 0; i < criterion.count() && match; ++i)
            match = rs.value(row, criterion.name(i)) == criterion.value(i);
        if (match) {
            rs.setPosition(row);
            return true;
        }
    }
    return false;
}

std::optional<Fixed<8>> toDecimal(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return std::nullopt;
    const int t = value.userType();
    if (t == qMetaTypeId<Money>()) return Fixed<8>::fromRaw(value.value<Money>().raw() * 1000000);
    if (t == qMetaTypeId<Coefficient>()) return value.value<Coefficient>();
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::Short
        || t == QMetaType::ULongLong)
        return Fixed<8>::fromInt(value.toLongLong());
    if (t == QMetaType::Bool) return Fixed<8>::fromInt(value.toBool() ? 1 : 0);
    if (t == QMetaType::Double || t == QMetaType::Float) {
        // A binary number at the edge of input: its decimal text, rounded to 8 places.
        const double d = value.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        return Fixed<8>::parsePlain(QString::number(d, 'f', 8));
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (auto local = Fixed<8>::parseLocal(text)) return local;
    // A machine-written number ("1234.5") that is not a valid local form.
    return Fixed<8>::parsePlain(text);
}

namespace {

QString formatNumero(const QVariant& value, int length, int decimals)
{
    // A whole number written as digits (a document number of 15 digits) is
    // zero-filled as it stands: it may not fit the decimal reading below.
    if (value.userType() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (!t.isEmpty() && t.size() <= length && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
            return t.rightJustified(length, QLatin1Char('0')) + QString(decimals, QLatin1Char('0'));
    }
    const auto d = toDecimal(value);
    if (!d && !(value.isNull() || value.toString().trimmed().isEmpty()))
        throw Error(DbErrorNumber::General, QStringLiteral("El valor \"%1\" no es un número.").arg(value.toString()));
    const int64_t raw = d ? d->raw() : 0;
    int64_t drop = 1;
    for (int i = decimals; i < 8; ++i) drop *= 10;
    const int64_t scaled = divRound(raw < 0 ? -__int128(raw) : __int128(raw), drop, Rounding::HalfAwayFromZero);
    QString digits(length + decimals, QLatin1Char('0'));
    int64_t rest = scaled;
    for (qsizetype i = digits.size() - 1; i >= 0 && rest != 0; --i, rest /= 10)
        digits[i] = QLatin1Char(char('0' + rest % 10));
    if (rest != 0)
        throw Error(DbErrorNumber::General,
                    QStringLiteral("El valor %1 no cabe en %2 dígitos enteros.").arg(value.toString()).arg(length));
    return digits;
}

bool inWindows1252(char32_t u)
{
    static const std::u32string extra = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    if (u >= 0x20 && u <= 0x7E) return true;
    if (u >= 0xA0 && u <= 0xFF) return true;
    return extra.find(u) != std::u32string::npos;
}

QString formatTexto(const QVariant& value, int length)
{
    const QString text = (value.isNull() || !value.isValid()) ? QString() : value.toString();
    // One output character per code point, so that a character outside the
    // page (even one written with two UTF-16 units) takes one "?".
    QString out;
    for (char32_t u : text.toUcs4()) {
        if (out.size() >= length) break;
        out += inWindows1252(u) ? QString::fromUcs4(&u, 1) : QStringLiteral("?");
    }
    return out.leftJustified(length, QLatin1Char(' '));
}

// The number written by the digits of t[from, from + n), or -1.
int digitsAt(const QString& t, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "dd/MM/yyyy" or "yyyy-MM-dd" read directly (the date parser is slow for a
// million detail rows); other shapes through Qt's reading.
QDate readDate(const QString& t)
{
    if (t.size() == 10 && t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/'))
        return QDate(digitsAt(t, 6, 4), digitsAt(t, 3, 2), digitsAt(t, 0, 2));
    if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-'))
        return QDate(digitsAt(t, 0, 4), digitsAt(t, 5, 2), digitsAt(t, 8, 2));
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}

QString formatFecha(const QVariant& value)
{
    QDate d;
    if (value.userType() == QMetaType::QDate) d = value.toDate();
    else if (value.userType() == QMetaType::QDateTime) d = value.toDateTime().date();
    else if (!value.isNull() && value.isValid()) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) return QStringLiteral("00000000");
        d = readDate(t);
        if (!d.isValid() || d.year() < 1) throw Error(DbErrorNumber::General, QStringLiteral("La fecha \"%1\" no es válida.").arg(t));
    }
    if (!d.isValid()) return QStringLiteral("00000000");
    const int v[3] = {d.year(), d.month(), d.day()};
    const int width[3] = {4, 2, 2};
    QString out(8, QLatin1Char('0'));
    for (int part = 2, end = 8; part >= 0; end -= width[part], --part)
        for (int i = 0, n = v[part]; i < width[part]; ++i, n /= 10) out[end - 1 - i] = QLatin1Char(char('0' + n % 10));
    return out;
}

} // namespace

QString FormatField(const QVariant& value, const QString& kind, int length, int decimals)
{
    const QStringView k = QStringView(kind).trimmed();
    const auto is = [&](const char* name) { return k.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("NUMERO")) return formatNumero(value, length, decimals);
    if (is("TEXTO")) return formatTexto(value, length);
    if (is("FECHA")) return formatFecha(value);
    if (is("CUIT")) {
        if (value.isNull() || value.toString().trimmed().isEmpty()) return QString(11, QLatin1Char('0'));
        const QString d = FormatCuit(value.toString());
        if (d.isEmpty()) throw Error(DbErrorNumber::General, QStringLiteral("La CUIT \"%1\" no es válida.").arg(value.toString()));
        return d;
    }
    throw Error(DbErrorNumber::General, QStringLiteral("Tipo de campo desconocido: %1").arg(kind));
}

QString FormatCuit(const QString& cuit) { return cuitDigits(cuit); }

QDate LaterDate(const QDate& a, const QDate& b) { return a > b ? a : b; }

QDate PeriodEnd(const QDate& firstOfMonth)
{
    return QDate(firstOfMonth.year(), firstOfMonth.month(), firstOfMonth.daysInMonth());
}

QDate NormalizeMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

} // namespace kivar::FormKit
