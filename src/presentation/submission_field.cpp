#include "presentation/submission_field.h"

#include "store/cuit.h"
#include "store/db_error.h"
#include "store/form_kit.h"

#include <QDate>
#include <QDateTime>
#include <string>

namespace kivar {

namespace {

QString formatNumero(const QVariant& value, int length, int decimals)
{
    const auto d = FormKit::toDecimal(value);
    if (!d && !(value.isNull() || value.toString().trimmed().isEmpty()))
        throw Error(DbErrorNumber::General, QStringLiteral("El valor \"%1\" no es un número.").arg(value.toString()));
    // Rounded half away from zero to the field's decimals, sign dropped.
    const int64_t raw = d ? d->rounded(decimals, Rounding::HalfAwayFromZero).raw() : 0;
    int64_t drop = 1;
    for (int i = decimals; i < 8; ++i) drop *= 10;
    const int64_t scaled = (raw < 0 ? -raw : raw) / drop;
    const QString digits = QString::number(scaled).rightJustified(length + decimals, QLatin1Char('0'));
    if (digits.size() > length + decimals)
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

QString formatFecha(const QVariant& value)
{
    QDate d;
    if (value.userType() == QMetaType::QDate) d = value.toDate();
    else if (value.userType() == QMetaType::QDateTime) d = value.toDateTime().date();
    else if (!value.isNull() && value.isValid()) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) return QStringLiteral("00000000");
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) throw Error(DbErrorNumber::General, QStringLiteral("La fecha \"%1\" no es válida.").arg(t));
    }
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

} // namespace

QString FormatField(const QVariant& value, const QString& kind, int length, int decimals)
{
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("NUMERO")) return formatNumero(value, length, decimals);
    if (k == QLatin1String("TEXTO")) return formatTexto(value, length);
    if (k == QLatin1String("FECHA")) return formatFecha(value);
    if (k == QLatin1String("CUIT")) {
        if (value.isNull() || value.toString().trimmed().isEmpty()) return QString(11, QLatin1Char('0'));
        const QString d = cuitDigits(value.toString());
        if (d.isEmpty()) throw Error(DbErrorNumber::General, QStringLiteral("La CUIT \"%1\" no es válida.").arg(value.toString()));
        return d;
    }
    throw Error(DbErrorNumber::General, QStringLiteral("Tipo de campo desconocido: %1").arg(kind));
}

} // namespace kivar
