/*
 * Renders submission records as fixed-width bytes and collects them in one large buffer. A Line
 * appends its fields directly to the buffer of its RecordsFile, so only one record may be open at
 * a time, and end() must close it before the next begins. Closing checks the record's length, adds
 * the line feed and may flush the buffer to the file, the memory copy or both. A field that does
 * not fit throws, and finish() is needed to write the last block and commit.
 */
#include "presentation/record_line.h"

#include "presentation/submission_field.h"
#include "store/windows1252.h"
#include "store/db_error.h"

#include <algorithm>

namespace kivar {

namespace {

QString typeText(int type) { return QStringLiteral("%1").arg(type, 2, 10, QLatin1Char('0')); }

// Negates in unsigned arithmetic, since the lowest qint64 has no positive counterpart and negating
// it as signed would overflow.
quint64 magnitude(qint64 v) { return v < 0 ? quint64(0) - quint64(v) : quint64(v); }

// A character of a text field: its Windows-1252 byte, "?" for a control
// character or one outside the page.
char textByte(char32_t u) { return u < 0x20 || u == 0x7F ? '?' : toWindows1252(u); }

// The number written by the digits of s[from, from + n), or -1.
int digitsAt(QByteArrayView s, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

void stopGeneration(const QString& text) { throw Error(DbErrorNumber::General, text); }

// ---- Line

Line::Line(RecordsFile& file, const char* type)
    : file_(file), buffer_(file.buffer_), start_(file.buffer_.size()), type_((type[0] - '0') * 10 + (type[1] - '0'))
{
    // The start was taken before the type is appended, so the type's two characters count in the
    // record's length and the first field is at position 3.
    buffer_.append(type, 2);
}

int Line::position() const { return int(buffer_.size() - start_) + 1; }

void Line::refuse(const QString& why) const
{
    stopGeneration(QStringLiteral("No se puede generar el archivo: registro %1, campo %2: %3")
                       .arg(typeText(type_)).arg(position()).arg(why));
}

Line& Line::lit(const char* text)
{
    buffer_.append(text);
    return *this;
}

Line& Line::lit(const QString& text)
{
    appendWindows1252(buffer_, text);
    return *this;
}

Line& Line::digit(char c)
{
    buffer_.append(c);
    return *this;
}

bool Line::digits(quint64 value, int width)
{
    const qsizetype at = buffer_.size();
    buffer_.resize(at + width);
    char* p = buffer_.data() + at;
    // Fills from the right and leaves in `value` what did not fit. With width 3, 1234 writes 234
    // and leaves 1, so the buffer is cut back and the caller can report the position where the
    // field starts.
    for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = char('0' + value % 10);
    if (value == 0) return true;
    buffer_.resize(at);
    return false;
}

void Line::tooLong(const QString& shown, int width) const
{
    refuse(QStringLiteral("El valor %1 no cabe en %2 dígitos.").arg(shown).arg(width));
}

Line& Line::num(qint64 value, int length)
{
    if (!digits(magnitude(value), length)) tooLong(QString::number(value), length);
    return *this;
}

Line& Line::zero(int length, int decimals)
{
    buffer_.append(length + decimals, '0');
    return *this;
}

Line& Line::money(Money m, int length, int decimals)
{
    // Scaled to whole units before the digits are written: -12.50 with 5 whole digits and 2
    // decimals becomes 1250, then 0001250. The width limit applies to the rounded value.
    if (!digits(magnitude(m.unitsAt(decimals, Rounding::HalfAwayFromZero)), length + decimals))
        tooLong(formatMask(m, QStringLiteral("#,###,##0.00")), length + decimals);
    return *this;
}

Line& Line::amount(Money m, int length, int decimals, const QString& what)
{
    // The sign is tested before rounding, so even a negative amount that would round to zero stops
    // the generation.
    if (m.isNegative()) negativeAmount(what, m);
    return money(m, length, decimals);
}

void Line::negativeAmount(const QString& what, Money m) const
{
    stopGeneration(QStringLiteral("No se puede generar el archivo: %1 (registro %2) es negativo (%3) y el formato "
                                  "del archivo no admite su signo.")
                       .arg(what, typeText(type_), formatMask(m, QStringLiteral("#,###,##0.00"))));
}

Line& Line::coefficient(Coefficient k, const QString& what)
{
    if (k.isNegative())
        stopGeneration(QStringLiteral("No se puede generar el archivo: %1 (registro %2) es negativo (%3) y el formato "
                                      "del archivo no admite su signo.")
                           .arg(what, typeText(type_), formatMask(k, QStringLiteral("#0.00000000"))));
    // The raw value is written as it stands, already in units of the eighth decimal: 1.5 gives
    // 0000000150000000.
    if (!digits(magnitude(k.raw()), 16)) tooLong(k.toPlainString(), 16);
    return *this;
}

Line& Line::whole(Coefficient k, int length)
{
    if (!digits(magnitude(k.unitsAt(0, Rounding::HalfAwayFromZero)), length)) tooLong(k.toPlainString(), length);
    return *this;
}

Line& Line::fecha(const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1) return zero(8);
    return ymd(y, m, day);
}

Line& Line::ymd(int y, int m, int d)
{
    // Only the year can fail to fit. Both callers pass a valid date, so the results for month and
    // day need no check.
    if (!digits(quint64(y), 4)) tooLong(QString::number(y), 4);
    digits(quint64(m), 2);
    digits(quint64(d), 2);
    return *this;
}

Line& Line::fecha(QByteArrayView stored)
{
    QByteArrayView t = stored.trimmed();
    // Blank and a lone "0" both count as no date.
    if (t.isEmpty() || (t.size() == 1 && t[0] == '0')) return zero(8);
    int y = -1, m = -1, d = -1;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    } else if (t.size() == 10 && t[2] == '/' && t[5] == '/') {
        // Day first in this shape: "05/03/2000" is written as 20000305.
        y = digitsAt(t, 6, 4), m = digitsAt(t, 3, 2), d = digitsAt(t, 0, 2);
    } else {
        return formatted(QString::fromUtf8(t), "FECHA", 8);
    }
    // A part that is not all digits arrives as -1, which fails one of these two tests.
    if (y < 1 || !QDate::isValid(y, m, d)) refuse(QStringLiteral("La fecha \"%1\" no es válida.").arg(QString::fromUtf8(t)));
    return ymd(y, m, d);
}

Line& Line::cuit(QByteArrayView utf8)
{
    if (utf8.trimmed().isEmpty()) return zero(11);
    const qsizetype at = buffer_.size();
    int n = 0;
    for (const char c : utf8) {
        if (c == '-' || c == ' ') continue;
        // The count is tested before the append, so a twelfth digit is never written.
        if (c < '0' || c > '9' || ++n > 11) {
            n = -1;
            break;
        }
        buffer_.append(c);
    }
    if (n != 11) {
        // Drops the digits already written, so that the message gives the position where the field
        // starts.
        buffer_.resize(at);
        refuse(QStringLiteral("La CUIT \"%1\" no es válida.").arg(QString::fromUtf8(utf8)));
    }
    return *this;
}

Line& Line::cuit(const QString& text) { return cuit(QByteArrayView(text.toUtf8())); }

Line& Line::txt(QStringView text, int length)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size() && n < length; ++i, ++n) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character: it takes one "?" and one place of the width, though
        // it is two units of the text.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one character outside the page
            buffer_.append('?');
        } else {
            buffer_.append(QChar::isSurrogate(c) ? '?' : textByte(c));
        }
    }
    buffer_.append(length - n, ' ');
    return *this;
}

Line& Line::txt(QByteArrayView utf8, int length)
{
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return txt(QString::fromUtf8(utf8), length);
    const qsizetype n = std::min<qsizetype>(utf8.size(), length);
    for (qsizetype i = 0; i < n; ++i) buffer_.append(textByte(char32_t(utf8[i])));
    buffer_.append(length - n, ' ');
    return *this;
}

Line& Line::formatted(const QVariant& value, const char* kind, int length, int decimals)
{
    QString text;
    try {
        text = FormatField(value, QString::fromLatin1(kind), length, decimals);
    } catch (const Error& e) {
        // Turns the formatter's error into one that names the record and position. Nothing has
        // been appended yet, so the position is still right.
        refuse(e.description());
    }
    appendWindows1252(buffer_, text);
    return *this;
}

void Line::end() { file_.ended(type_, buffer_.size() - start_); }

// ---- RecordsFile

RecordsFile::RecordsFile(const QString& path, std::function<void()> keepAlive, RecordsCopy* copy)
    : copy_(copy), keepAlive_(std::move(keepAlive))
{
    file_.emplace(path, Existing::Replace);
    file_->create();
    // The extra 4096 bytes leave room for the record that crosses the flush limit without
    // reallocating the buffer.
    buffer_.reserve(kFlush + 4096);
}

RecordsFile::RecordsFile(RecordsCopy& copy) : copy_(&copy)
{
    buffer_.reserve(kFlush + 4096);
}

void RecordsFile::ended(int type, qsizetype length)
{
    qsizetype& known = lengths_[type];
    // Zero means no record of this type yet, so the first one sets the length for the rest. If the
    // first 04 has 120 characters, a later one of 119 stops the generation. The line feed is not
    // counted.
    if (known == 0) known = length;
    else if (known != length)
        stopGeneration(QStringLiteral("No se puede generar el archivo: un registro %1 resultó de %2 caracteres en lugar de %3.")
                           .arg(typeText(type)).arg(length).arg(known));
    buffer_.append('\n');
    ++count_;
    // Flushing happens only here and in finish(), after a whole record, because emptying the
    // buffer under an open Line would invalidate its start.
    if (buffer_.size() >= kFlush) flush();
}

void RecordsFile::flush()
{
    if (file_) file_->append(buffer_);
    if (copy_) copy_->bytes.append(buffer_);
    buffer_.resize(0);  // keeps its capacity for the next block
    if (keepAlive_) keepAlive_();
}

int RecordsFile::finish()
{
    // Writes what is left below the flush limit, which has to precede the commit. A file made in
    // memory only has nothing to commit.
    flush();
    if (file_) file_->commit();
    return count_;
}

} // namespace kivar
