/*
 * Converts between QString text and Windows-1252 bytes. Both directions share one table for bytes
 * 0x80 to 0x9F: encoding searches it by code point, decoding indexes it by byte, so an edited
 * entry changes both at once.
 */
#include "store/windows1252.h"

namespace kivar {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

char toWindows1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u) return char(0x80 + i);
    return '?';
}

void appendWindows1252(QByteArray& out, const QString& text)
{
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            // A surrogate pair is one character, so it yields one "?" and its second half is
            // skipped. A lone surrogate takes the branch below and also ends as "?".
            out += '?';
            ++i;
        } else {
            out += toWindows1252(c);
        }
    }
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        // A byte without a table entry keeps its own value: 0x81 becomes U+0081, which
        // toWindows1252 would turn into "?".
        const char16_t c = (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80]) ? kHigh[u - 0x80] : char16_t(u);
        out += QChar(c);
    }
    return out;
}

} // namespace kivar
