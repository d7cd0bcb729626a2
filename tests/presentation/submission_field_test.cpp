#include "store/db_error.h"
#include "presentation/submission_field.h"
#include "store/decimal.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace kivar;

namespace {

struct FieldCase {
    QVariant value;
    const char* kind;
    int length, decimals;
    QString expected;
};

TEST(FormatField, FixedTextPerKind)
{
    const QVariant nullText{QMetaType::fromType<QString>()};
    const FieldCase cases[] = {
        // NUMERO: integer digits plus decimals, zero-filled, no separator
        {QString("1234,56"), "NUMERO", 7, 2, "000123456"},
        {QString("1.234,56"), "NUMERO", 7, 2, "000123456"},
        {QVariant::fromValue(Money::fromRaw(123456)), "NUMERO", 7, 2, "000123456"},
        {1, "NUMERO", 2, 0, "01"},
        {QString("123456789012345"), "NUMERO", 15, 0, "123456789012345"},  // beyond what a decimal holds
        {QString("20123456786"), "NUMERO", 15, 0, "000020123456786"},
        {QString("0012"), "NUMERO", 3, 2, "01200"},
        {qlonglong(36), "NUMERO", 2, 0, "36"},
        {qlonglong(123456789012345), "NUMERO", 15, 0, "123456789012345"},  // an integer beyond eight decimals
        {QVariant::fromValue(Money::fromRaw(999999999999999)), "NUMERO", 13, 2, "999999999999999"},  // the largest amount
        {QVariant::fromValue(Money::fromRaw(-123456789012345)), "NUMERO", 13, 1, "12345678901235"},
        {true, "NUMERO", 1, 0, "1"},
        {QString("0,125"), "NUMERO", 3, 2, "00013"},        // half away from zero
        {QString("0,124"), "NUMERO", 3, 2, "00012"},
        {QString("-0,125"), "NUMERO", 3, 2, "00013"},       // magnitude; the sign travels apart
        {QVariant::fromValue(Coefficient::fromRaw(123456789)), "NUMERO", 8, 8, "0000000123456789"},
        {QVariant::fromValue(Money::fromRaw(250)), "NUMERO", 2, 0, "03"},
        {1234.5, "NUMERO", 7, 2, "000123450"},                // a double read as its decimal value
        {QString("1234.5"), "NUMERO", 7, 2, "000123450"},     // machine form
        {QVariant(), "NUMERO", 4, 2, "000000"},
        {nullText, "NUMERO", 3, 0, "000"},
        {QString("  "), "NUMERO", 3, 0, "000"},
        // TEXTO: padded with blanks on the right, cut to the length
        {QString("ABC"), "TEXTO", 5, 0, "ABC  "},
        {QString("ABCDEFG"), "TEXTO", 5, 0, "ABCDE"},
        {QString::fromUtf8("Peña ñandú"), "TEXTO", 10, 0, QString::fromUtf8("Peña ñandú")},
        {QString::fromUtf8("a€b"), "TEXTO", 3, 0, QString::fromUtf8("a€b")},
        {QString::fromUtf8("aΩb"), "TEXTO", 4, 0, "a?b "},
        {QString::fromUtf8("a😀b"), "TEXTO", 4, 0, "a?b "},   // one "?" for a whole code point
        {QString("a\tb"), "TEXTO", 3, 0, "a?b"},
        // Characters of Spanish addresses are kept.
        {QString::fromUtf8("Nº 5 1° 2ª ¿?"), "TEXTO", 13, 0, QString::fromUtf8("Nº 5 1° 2ª ¿?")},
        {QVariant(), "TEXTO", 3, 0, "   "},
        // FECHA: yyyymmdd
        {QDate(2001, 5, 7), "FECHA", 8, 0, "20010507"},
        {QString("07/05/2001"), "FECHA", 8, 0, "20010507"},
        {QString("2001-05-07"), "FECHA", 8, 0, "20010507"},
        {0, "FECHA", 8, 0, "00000000"},
        {QString("0"), "FECHA", 8, 0, "00000000"},
        {QVariant(), "FECHA", 8, 0, "00000000"},
        {QDate(), "FECHA", 8, 0, "00000000"},
        // CUIT: 11 digits
        {QString("20-12345678-6"), "CUIT", 11, 0, "20123456786"},
        {qlonglong(30500010912), "CUIT", 11, 0, "30500010912"},
        {QVariant(), "CUIT", 11, 0, "00000000000"},
        {QString(""), "cuit", 11, 0, "00000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatField(c.value, c.kind, c.length, c.decimals), c.expected)
            << c.kind << " " << c.value.toString().toStdString();
}

TEST(FormatField, RefusesWhatDoesNotFit)
{
    EXPECT_THROW(FormatField(QString("12345678,00"), "NUMERO", 7, 2), Error);
    EXPECT_THROW(FormatField(100, "NUMERO", 2, 0), Error);
    EXPECT_THROW(FormatField(QString("9,995"), "NUMERO", 1, 2), Error);  // rounds up to 10,00
    EXPECT_EQ(FormatField(QString("9,994"), "NUMERO", 1, 2), "999");
    EXPECT_THROW(FormatField(QString("doce"), "NUMERO", 4, 0), Error);
    // Thousands groups hold three digits exactly.
    EXPECT_EQ(FormatField(QString("1.234,50"), "NUMERO", 5, 2), "0123450");
    EXPECT_THROW(FormatField(QString("1.2345,50"), "NUMERO", 5, 2), Error);
    EXPECT_THROW(FormatField(QString("31/02/2001"), "FECHA", 8, 0), Error);
    EXPECT_THROW(FormatField(QString("2012345678"), "CUIT", 11, 0), Error);
    EXPECT_THROW(FormatField(1, "BINARIO", 1, 0), Error);
    // Beyond what eight decimals hold: refused, never wrapped around.
    EXPECT_THROW(FormatField(qlonglong(-123456789012345), "NUMERO", 15, 0), Error);
    EXPECT_THROW(FormatField(QVariant::fromValue(Money::fromRaw(999999999999999)), "NUMERO", 12, 2), Error);
}

} // namespace
