/*
 * Checks the verification number made from four amounts, the caption over totals, and the tests
 * for months and allowed characters. The number is computed by a library loaded at run time from
 * the system folder, so tests that need the built one call useBuiltLibrary first; the variable it
 * sets stays for the rest of the process. The routine is checked both directly, through its
 * exported symbol, and through numeroVerificador, which takes amounts. The caption and the accrual
 * check instead read the current declaration from the database in a RunContext.
 */
#include "shell/general.h"
#include "shell/installation.h"
#include "support/money_text.h"
#include "support/scripted_notifier.h"
#include "support/temp_installation.h"

#include "verifier.h"

#include <QDir>
#include <QLibrary>
#include <gtest/gtest.h>

using namespace kivar;
using kivar::test::kPassword;
using kivar::test::money;

namespace {

// The library of the build is the system folder's.
void useBuiltLibrary() { qputenv("KIVAR_SYSDIR", KIVAR_BINARY_DIR); }

// The routine itself, called straight from the library the program uses.
int16_t routine(const QByteArray& a, const QByteArray& b, const QByteArray& c, const QByteArray& d)
{
    // systemDir() decides where the library is looked for, so KIVAR_SYSDIR has to be set before
    // this call.
    QLibrary lib(verificationLibraryPath(systemDir()));
    auto fn = reinterpret_cast<kivar_verificar_fn>(lib.resolve("kivar_verificar"));
    // resolve() gives null when the library cannot be loaded or lacks the symbol, and calling
    // through it would crash. It throws because ASSERT cannot be used in a function that returns a
    // value.
    if (!fn) throw std::runtime_error("verification library not found");
    return fn(a.constData(), b.constData(), c.constData(), d.constData());
}
} // namespace

TEST(NumeroVerificador, AmountsBecomeFifteenDigitTexts)
{
    // The amount in hundredths, without a decimal mark, filled with zeros on the left: 1234.5
    // becomes 123450 and then 15 digits.
    EXPECT_EQ(textoVerificador(money("1234.5")), QStringLiteral("000000000123450"));
    EXPECT_EQ(textoVerificador(money("0")), QStringLiteral("000000000000000"));
    // The largest amount that fits: 13 integer digits and two decimals fill all 15 places.
    EXPECT_EQ(textoVerificador(money("9999999999999.99")), QStringLiteral("999999999999999"));
    // A negative amount keeps its minus sign: 16 characters.
    EXPECT_EQ(textoVerificador(money("-1234.5")), QStringLiteral("-000000000123450"));
    // The sign is added in front of the 15 digits and does not take one of their places.
    EXPECT_EQ(textoVerificador(money("-0.01")), QStringLiteral("-000000000000001"));
    // More than 13 integer digits cannot be written in the field.
    EXPECT_THROW(textoVerificador(money("10000000000000")), Error);
}

// Reference values computed apart from the library, with an independent
// CRC-16/CCITT-FALSE over the concatenated texts.
TEST(NumeroVerificador, LibraryIsTheCatalogueCrc)
{
    useBuiltLibrary();
    // The catalogue's check value of CRC-16/CCITT-FALSE.
    EXPECT_EQ(routine("123456789", "", "", ""), int16_t(0x29B1));
}

TEST(NumeroVerificador, FixedReferenceValues)
{
    useBuiltLibrary();
    const Money a = money("1234.5"), b = money("0"), c = money("-77.07"), d = money("100000");
    // The expected number is an int because it may exceed what the routine's signed 16 bits can
    // hold: -11180 is read as 65536 - 11180 = 54356.
    struct Case { Money a, b, c, d; int expected; };
    const Case cases[] = {
        {a, b, c, d, 25789},
        {b, a, c, d, 49403},  // the order of the amounts matters
        {b, b, b, b, 31917},
        // The routine returns -11180 here: the number is taken as unsigned.
        {money("0.01"), b, b, b, 54356},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(numeroVerificador(k.a, k.b, k.c, k.d), k.expected);
    }
}

TEST(NumeroVerificador, MissingLibraryIsAClearError)
{
    test::TempInstallation empty;
    try {
        // The empty folder is passed explicitly, so a KIVAR_SYSDIR set by an earlier test cannot
        // lead to the built library.
        numeroVerificador(Money(), Money(), Money(), Money(), empty.dir());
        FAIL() << "no error without the library";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("biblioteca de verificación"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("libkivarverif.so")));
    }
}

TEST(LeyendaTotales, CountsTheCurrentDeclarationsRows)
{
    // None, one and several rows each have their own wording, and the count is written without a
    // thousands separator.
    EXPECT_EQ(leyendaTotales(0), QStringLiteral("Totales"));
    EXPECT_EQ(leyendaTotales(1), QStringLiteral("Totales para la operación"));
    EXPECT_EQ(leyendaTotales(2), QStringLiteral("Totales para las 2 operaciones"));
    EXPECT_EQ(leyendaTotales(1500), QStringLiteral("Totales para las 1500 operaciones"));

    test::TempInstallation inst;
    DataSession::Create(appDbPath(inst.dir()), kPassword, DatabaseKind::App);
    RunContext ctx;
    ASSERT_EQ(ctx.appDb.Open(appDbPath(inst.dir()), kPassword, false, false), 0);
    const DeclarationKey mine{"30500010912", 2001, 5, 0, 0, 3, true};
    DeclarationKey other = mine;
    other.periodo = 6;
    // The current key is set before its row exists; both functions must cope with a declaration
    // that is not stored yet.
    ctx.setCurrent(mine, false);

    // Writes only the key's fields and the basis, which is all that the two functions under test
    // are given to work with.
    auto addDeclaration = [&](const DeclarationKey& k, bool percibido) {
        Record r;
        k.writeTo(r);
        r.setValue("percibido", percibido);
        ctx.appDb.Insert("ddjj", r);
    };
    EXPECT_EQ(leyendaTotales(ctx, "ddjj"), QStringLiteral("Totales"));
    EXPECT_FALSE(esDevengado(ctx));
    addDeclaration(other, false);
    EXPECT_EQ(leyendaTotales(ctx, "ddjj"), QStringLiteral("Totales"));
    EXPECT_FALSE(esDevengado(ctx)) << "another declaration's basis leaked in";
    // The stored flag is the opposite of the answer: percibido false makes esDevengado true. With
    // no row at all the answer was false, so a missing declaration does not count as accrued.
    addDeclaration(mine, false);
    EXPECT_EQ(leyendaTotales(ctx, "ddjj"), QStringLiteral("Totales para la operación"));
    EXPECT_TRUE(esDevengado(ctx));
    // Month 5 is the current declaration alone. The answer changes at once, so it is read from the
    // database on each call and not remembered.
    ctx.appDb.Execute("UPDATE ddjj SET percibido=1 WHERE periodo=5");
    EXPECT_FALSE(esDevengado(ctx));
}

TEST(ValidarMes, AcceptsMonthsAndEmptyAndTellsWhatIsWrong)
{
    struct Case {
        const char* value;
        bool ok;
        QString message;
    };
    // An empty field passes, as does a leading zero. What reads as a number but is no whole month
    // from 1 to 12 gets one message, and what is no number at all gets the other; a lone blank
    // belongs to the second group and is not treated as empty.
    const Case cases[] = {
        {"", true, {}},
        {"1", true, {}},
        {"12", true, {}},
        {"07", true, {}},
        {"0", false, MonthText::badNumber},
        {"13", false, MonthText::badNumber},
        {"-1", false, MonthText::badNumber},
        {"1,5", false, MonthText::badNumber},  // a number, but not a whole month
        {"ab", false, MonthText::badDatum},
        {"1a", false, MonthText::badDatum},
        {" ", false, MonthText::badDatum},
    };
    for (const Case& c : cases) {
        const MonthCheck r = validarMes(QString::fromLatin1(c.value));
        EXPECT_EQ(r.ok, c.ok) << '"' << c.value << '"';
        EXPECT_EQ(r.message, c.message) << '"' << c.value << '"';
    }
    EXPECT_EQ(MonthText::badNumber, QStringLiteral("El número ingresado no es un mes válido."));
    EXPECT_EQ(MonthText::badDatum, QStringLiteral("El dato ingresado no es un mes válido."));

    ScriptedNotifier notifier;
    // Only its address matters: the notifier must receive this very object as the one to focus.
    QObject field;
    EXPECT_TRUE(validarMes(notifier, "12", &field));
    EXPECT_TRUE(notifier.log.isEmpty());
    EXPECT_FALSE(validarMes(notifier, "13", &field));
    // Stops here if nothing was told, because the next lines read the first entry.
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Message);
    EXPECT_EQ(notifier.log[0].text, MonthText::badNumber);
    EXPECT_EQ(notifier.log[0].focus, &field);
}

TEST(SoloCaracteres, EveryCharacterMustBeAllowed)
{
    const QString digits = QStringLiteral("0123456789");
    // An empty text passes since no character breaks the rule, while with an empty allowed set any
    // character fails.
    EXPECT_TRUE(soloCaracteres("", digits));
    EXPECT_TRUE(soloCaracteres("2001", digits));
    EXPECT_FALSE(soloCaracteres("20a1", digits));
    EXPECT_FALSE(soloCaracteres("1 2", digits));
    EXPECT_FALSE(soloCaracteres("5", ""));
}
