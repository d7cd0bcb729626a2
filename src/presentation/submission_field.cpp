#include "presentation/submission_field.h"

#include "store/cuit.h"
#include "store/db_error.h"
#include "store/form_kit.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <limits>
#include <string>

namespace kivar {

namespace {

// Digits of `magnitude` right-aligned in `width` characters, zero-filled;
// empty when they do not fit.
QString zeroFilled(int64_t magnitude, int width)
{
    QString digits(width, QLatin1Char('0'));
    for (qsizetype i = width - 1; i >= 0 && magnitude != 0; --i, magnitude /= 10)
        digits[i] = QLatin1Char(char('0' + magnitude % 10));
    return magnitude == 0 ? digits : QString();
}

bool plainDigits(const QString& t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

QString formatNumero(const QVariant& value, int length, int decimals)
{
    // A whole number written as digits (a document number of 15 digits), or
    // held as an integer, is zero-filled as it stands: it may not fit the
    // decimal reading below.
    const int type = value.userType();
    if (type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::ULongLong
        || type == QMetaType::Int || type == QMetaType::UInt) {
        const QString t = value.toString().trimmed();
        if (!t.isEmpty() && t.size() <= length && plainDigits(t))
            return t.rightJustified(length, QLatin1Char('0')) + QString(decimals, QLatin1Char('0'));
    }
    const auto noCabe = [&] {
        return Error(DbErrorNumber::General,
                     QStringLiteral("El valor %1 no cabe en %2 dígitos enteros.").arg(value.toString()).arg(length));
    };
    // An amount is written from its cents: it may go beyond what eight
    // decimals hold.
    if (type == qMetaTypeId<Money>()) {
        const int keep = std::min(decimals, Money::scale);
        int64_t units = value.value<Money>().rounded(keep, Rounding::HalfAwayFromZero).raw();
        for (int i = keep; i < Money::scale; ++i) units /= 10;
        const QString digits = units == std::numeric_limits<int64_t>::min()
                                   ? QString()
                                   : zeroFilled(units < 0 ? -units : units, length + keep);
        if (digits.isEmpty()) throw noCabe();
        return digits + QString(decimals - keep, QLatin1Char('0'));
    }
    const auto d = FormKit::toDecimal(value);
    if (!d && !(value.isNull() || value.toString().trimmed().isEmpty()))
        throw Error(DbErrorNumber::General, QStringLiteral("El valor \"%1\" no es un número.").arg(value.toString()));
    // Rounded half away from zero to the field's decimals, sign dropped.
    const int64_t raw = d ? d->rounded(decimals, Rounding::HalfAwayFromZero).raw() : 0;
    int64_t drop = 1;
    for (int i = decimals; i < 8; ++i) drop *= 10;
    const QString digits = zeroFilled((raw < 0 ? -raw : raw) / drop, length + decimals);
    if (digits.isEmpty()) throw noCabe();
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
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            throw Error(DbErrorNumber::General, QStringLiteral("La fecha \"%1\" no es válida.").arg(t));
    }
    if (!d.isValid() || d.year() < 1) return QStringLiteral("00000000");
    return zeroFilled(d.year(), 4) + zeroFilled(d.month(), 2) + zeroFilled(d.day(), 2);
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
        const QString d = cuitDigits(value.toString());
        if (d.isEmpty()) throw Error(DbErrorNumber::General, QStringLiteral("La CUIT \"%1\" no es válida.").arg(value.toString()));
        return d;
    }
    throw Error(DbErrorNumber::General, QStringLiteral("Tipo de campo desconocido: %1").arg(kind));
}

} // namespace kivar
