// The reading and checking of one field's text: decimal normalisation, the
// leading number, dates, and each data type's accept/refuse table with the
// exact message a refusal logs.

#include "import/import_fields.h"
#include "import/import_texts.h"
#include "import/import_print.h"
#include "import/import_values.h"

#include <gtest/gtest.h>

using namespace kivar;

namespace {

// The rule turns on the mix of separators. With a comma present the dots are taken as thousands
// and the text stays as it is; with dots alone the first one becomes the decimal comma and later
// ones are left, so "1.234.567" becomes "1,234.567".
TEST(ImportValues, DecimalNormalisationTouchesOnlyATextWithADotAndNoComma)
{
    EXPECT_EQ(normalizoDecimal(u"1.234,56"), "1.234,56");
    EXPECT_EQ(normalizoDecimal(u"1234.56"), "1234,56");
    EXPECT_EQ(normalizoDecimal(u"1.234.567"), "1,234.567");
    EXPECT_EQ(normalizoDecimal(u"1234"), "1234");
    // Both forms read as the same amount.
    EXPECT_EQ(numeroNormalizado(u"1.234,56")->enUnidades(2), 123456);
    EXPECT_EQ(numeroNormalizado(u"   1234.56")->enUnidades(2), 123456);
    // The normalised form "1,234.567" has a dot after its decimal comma, which does not read as a
    // number, so the result is empty rather than 1234567.
    EXPECT_FALSE(numeroNormalizado(u"1.234.567").has_value());
}

TEST(ImportValues, NumbersWithTheProgramsSeparators)
{
    struct Caso {
        const char16_t* texto;
        std::optional<qint64> centavos;  // nullopt: not a number or not whole cents
    };
    const Caso casos[] = {
        {u"0", 0},           {u"-5", -500},          {u" +7,5 ", 750},      {u"1.234.567,89", 123456789},
        {u"", std::nullopt}, {u"   ", std::nullopt}, {u"12a", std::nullopt}, {u"1,2,3", std::nullopt},
        {u"0,001", std::nullopt},  // a value below the cent is not an amount
        {u"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto x = numeroLocal(c.texto);
        // An empty result here has two causes: the text is no number, or it is one that does not
        // come out as whole cents in a qint64. The two checks after the loop tell them apart.
        const auto u = x ? x->enUnidades(2) : std::nullopt;
        EXPECT_EQ(u, c.centavos) << QString::fromUtf16(c.texto).toStdString();
    }
    // "0,001" does parse; it is the conversion to two decimals that refuses it.
    EXPECT_TRUE(numeroLocal(u"0,001").has_value());
    // The 23-digit text parses too and compares as greater (1) than the largest double amount, so
    // a caller can report it as too large instead of as not a number.
    EXPECT_EQ(numeroLocal(u"99999999999999999999999")->compara(maximoDoble()), 1);
}

TEST(ImportValues, TheLeadingNumberStopsAtTheFirstOtherCharacter)
{
    // Blanks are skipped even between digits and the dot acts as the decimal point, so " 1 2.5x9"
    // gives 12,5 and reading ends at the x.
    EXPECT_EQ(numeroInicial(u" 1 2.5x9").texto(), "12,5");
    // Without normalising, a comma ends the number, so the decimals of "-3,7" are lost.
    EXPECT_EQ(numeroInicial(u"-3,7").texto(), "-3");
    // A text with no leading digits gives zero, not an empty result, so zero alone does not prove
    // that a number was there.
    EXPECT_EQ(numeroInicial(u"abc").texto(), "0");
    // Normalising first turns "12.9" into "12,9", and the comma then stops the reading at 12; the
    // plain reading would have kept the decimals.
    EXPECT_EQ(numeroInicialNormalizado(u"12.9").texto(), "12");
}

TEST(ImportValues, DatesDayFirstWithTheTwoDigitYearWindow)
{
    EXPECT_EQ(fechaDiaPrimero(u"31/05/2001"), QDate(2001, 5, 31));
    EXPECT_EQ(fechaDiaPrimero(u"1-5-01    "), QDate(2001, 5, 1));
    // The two-digit window turns between these two lines: 29 is read as 2029 and 30 as 1930.
    EXPECT_EQ(fechaDiaPrimero(u"01/01/29"), QDate(2029, 1, 1));
    EXPECT_EQ(fechaDiaPrimero(u"01/01/30"), QDate(1930, 1, 1));
    EXPECT_EQ(fechaDiaPrimero(u"29/02/2000"), QDate(2000, 2, 29));
    // Refused here are days missing from the calendar (1900 is not a leap year), year-first order,
    // mixed separators, three-digit years, missing parts, and a zero day or year. Both readers
    // must agree on each of them.
    for (const char16_t* mal : {u"29/02/2001", u"31/04/2001", u"2001-05-01", u"01/05-2001", u"01/05/201", u"", u"1/5",
                                u"01/01/0000", u"00/05/2001", u"01/13/2001", u"29/02/1900"}) {
        EXPECT_FALSE(fechaDiaPrimero(mal).isValid()) << QString::fromUtf16(mal).toStdString();
        EXPECT_FALSE(fechaLeida(mal).has_value()) << QString::fromUtf16(mal).toStdString();
    }
    // The parts the insertion binds and compares with the period.
    const auto f = fechaLeida(u" 9-12-99 ");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->año, 1999);
    EXPECT_EQ(f->mes, 12);
    EXPECT_EQ(f->dia, 9);
    EXPECT_EQ(f->fecha(), QDate(1999, 12, 9));
}

// Builds a field with neither value list nor bounds set, so that only the type check can speak.
// The positions 3 and 9 are what the messages print as "(3..9)".
CampoImportacion campo(const QString& tipo, int longitud = 0)
{
    CampoImportacion c;
    c.concepto = QStringLiteral("Dato");
    c.tipo = tipo;
    // The class is derived from the type's name, so a test that changes the type must go through
    // this function to keep both in step.
    c.clase = tipoDato(tipo);
    c.longitud = longitud;
    c.desde = 3;
    c.hasta = 9;
    return c;
}

// The log of checking `v`: empty when it passed.
QString verifico(const QString& v, const CampoImportacion& c, const QList<ValorIndice>& lista = {})
{
    LogImportacion log;
    const bool ok = verificoCampo(v, c, lista, 7, QStringLiteral("Retenciones"), log);
    const QString texto = log.texto();
    const QString mensajes = texto.chopped(ImportText::fin.size());  // without the closing line
    // Each call also checks that the returned flag and the log agree: a refusal has to leave a
    // message and an accepted value must leave none.
    EXPECT_EQ(ok, mensajes.isEmpty()) << v.toStdString();
    return mensajes;
}

// The line number and record type must match the arguments verifico passes, or every expected
// message here differs.
const QString P = QStringLiteral("Error en linea 7:  Tipo de registro 'Retenciones', ");

TEST(ImportFields, EachTypeAcceptsAndRefusesWithItsMessage)
{
    const QString largo = P + "los datos del concepto 'Dato' debe ser de tipo Numerico(Entero Largo) y no coincide con (3..9).\n";
    const QString corto = P + "los datos del concepto 'Dato' debe ser de tipo Numerico(Entero) y no coincide con (3..9).\n";
    const QString doble = P + "los datos del concepto 'Dato' debe ser de tipo Numerico(Doble) y no coincide con (3..9).\n";
    const QString maximo = P + "los datos del concepto 'Dato' superan el valor máximo permitido.\n";
    // Also expected for the type Número when the length is wrong: "012" in a field of 4 gets this
    // message, while "12ab" has the right length and gets the one about numbers.
    const QString texto = P + "los datos del concepto 'Dato' deben tener una longitud de 4 caracteres, y no coincide con (3..9).\n";
    const QString numero = P + "los datos del concepto 'Dato' debe ser un número de longitud 4 y no coincide con (3..9).\n";
    const QString booleano = P + "los datos del concepto 'Dato' deben ser booleano ('0' ó '1')\n";
    const QString fecha = P + "los datos del concepto 'Dato' deben ser fecha ('dd/mm/aaaa' ó 'dd/mm/aa' ó 'dd-mm-aaaa' ó 'dd-mm-aa')\n";
    const QString cuit = P + "los datos del concepto 'Dato' deben ser CUIT ('99-99999999-9' ó '99 99999999 9' ó '99999999999')\n";
    struct Caso {
        QString tipo;
        int longitud;
        QString v;
        QString log;
    };
    // Rows sit on both sides of each limit, for example 32767 and 32768. "12AB" is refused
    // although it begins with a number, because the whole text must be numeric, and
    // 9999999999999.991 gets the maximum message rather than the type one.
    const QList<Caso> casos{
        {"Numerico(Entero Largo)", 0, "2147483647", ""},
        {"Numerico(Entero Largo)", 0, "-2147483648", ""},
        {"Numerico(Entero Largo)", 0, "2147483648", largo},
        {"Numerico(Entero Largo)", 0, "12.5", ""},  // normalised to 12,5: its leading number is 12
        {"Numerico(Entero Largo)", 0, "    ", largo},
        {"Numerico(Entero Largo)", 0, "12AB", largo},
        {"Numerico(Entero)", 0, "32767", ""},
        {"Numerico(Entero)", 0, "32768", corto},
        {"Numerico(Entero)", 0, "-32768", ""},
        {"Numerico(Entero)", 0, "12.5", ""},  // not normalised: "." groups thousands; the leading number is 12.5
        {"Numerico(Entero)", 0, "12,5", ""},
        {"Numerico(Doble)", 0, "-5", ""},         // refused later, when the line is stored
        {"Numerico(Doble)", 0, "1.234,56", ""},
        {"Numerico(Doble)", 0, "0001234.56", ""},
        {"Numerico(Doble)", 0, "9999999999999.99", ""},
        {"Numerico(Doble)", 0, "9999999999999.991", maximo},
        {"Numerico(Doble)", 0, "", doble},
        {"Numerico(Doble)", 0, "1,2,3", doble},
        {"Texto", 4, "abcd", ""},
        {"Texto", 4, "abc", texto},
        {"Número", 4, "0012", ""},
        {"Número", 4, "012", texto},
        {"Número", 4, "12ab", numero},
        {"Booleano", 0, " si ", ""},
        {"Booleano", 0, "Verdadero", ""},
        {"Booleano", 0, "f", ""},
        {"Booleano", 0, "2", booleano},
        {"Booleano", 0, "", booleano},
        {"Fecha", 0, "31/12/99", ""},
        {"Fecha", 0, "32/12/1999", fecha},
        {"CUIT", 0, "20-12345678-6", ""},
        {"CUIT", 0, " 20 12345678 6 ", ""},
        {"CUIT", 0, "2012345678", cuit},
        {"CUIT", 0, "201234567861", cuit},
        {"Moneda", 0, "lo que sea", ""},  // a type the program does not know is not checked
    };
    for (const auto& c : casos)
        EXPECT_TEXT(verifico(c.v, campo(c.tipo, c.longitud)), c.log) << c.tipo.toStdString() << " " << c.v.toStdString();
}

// "X" fails the list, the bounds and the type at once, which shows that a failed check does not
// stop the later ones and fixes the order of their messages.
TEST(ImportFields, ValueListAndBoundsAreCheckedBeforeTheTypeAndAllFailuresAreLogged)
{
    CampoImportacion c = campo("Numerico(Entero Largo)");
    c.esindice = 2;
    c.valorMi = Coefficient::fromInt(1);
    c.valorMa = Coefficient::fromInt(99);
    const QList<ValorIndice> lista{{"A", "Letra A"}, {" ", "Sin letra"}};
    EXPECT_TEXT(verifico("X", c, lista),
              P + "los datos del concepto 'Dato' debe ser uno de los siguientes indices: \n - (A = 'Letra A')\n - (  = "
                  "'Sin letra')\n\n"
                  + P + "el concepto 'Dato' vale X, y debe estar en el rango (1..99)\n" + P
                  + "los datos del concepto 'Dato' debe ser de tipo Numerico(Entero Largo) y no coincide con (3..9).\n");
    // Turns the list check off, so the calls below pass no list and only the bounds can fail.
    c.esindice = 0;
    // With one bound left, the message changes from a range to "mayor que" or "menor que".
    c.valorMa.reset();
    // The trailing zeros must not reach the message, which shows 0,5 with a decimal comma.
    c.valorMi = *Coefficient::parsePlain("0.50000000");
    EXPECT_TEXT(verifico("0", c), P + "el concepto 'Dato' vale 0, y debe ser mayor que 0,5\n");
    c.valorMi.reset();
    c.valorMa = Coefficient::fromInt(9999);
    EXPECT_TEXT(verifico("10000", c), P + "el concepto 'Dato' vale 10000, y debe ser menor que 9999\n");
    // The upper bound itself is accepted: 9999 passes and 10000 does not.
    EXPECT_TEXT(verifico("9999", c), "");
}

} // namespace
