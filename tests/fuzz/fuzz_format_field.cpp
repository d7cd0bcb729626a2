// Values written into the fixed-width fields of a submission file: any text,
// kind and width gives a field of exactly its width or a refusal, and a
// number field holds only digits.

#include "presentation/submission_field.h"
#include "store/db_error.h"

#include <QDate>
#include <cstdlib>

using namespace kivar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    static const QString kinds[] = {QStringLiteral("NUMERO"), QStringLiteral("TEXTO"), QStringLiteral(" fecha "),
                                    QStringLiteral("CUIT"), QStringLiteral("OTRO")};
    const QString& kind = kinds[data[0] % 5];
    const int length = data[1] % 40;
    const int decimals = data[2] % 9;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    // The same text as the store hands it over: text, whole number, date.
    bool whole = false;
    const qlonglong number = text.toLongLong(&whole);
    QList<QVariant> values{QVariant(text), QVariant()};
    if (whole) values << QVariant(number);
    if (const QDate d = QDate::fromString(text, Qt::ISODate); d.isValid()) values << QVariant(d);

    for (const QVariant& v : values) {
        QString field;
        try {
            field = FormatField(v, kind, length, decimals);
        } catch (const Error&) {
            continue;
        }
        qsizetype expected = 0;
        switch (data[0] % 5) {
        case 0: expected = length + decimals; break;
        case 1: expected = length; break;
        case 2: expected = 8; break;
        case 3: expected = 11; break;
        default: std::abort();  // an unknown kind is refused
        }
        if (field.size() != expected) std::abort();
        if (data[0] % 5 != 1)
            for (QChar c : field)
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) std::abort();
    }
    return 0;
}
