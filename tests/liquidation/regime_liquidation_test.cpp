// The liquidations kept per agent and regime: interest and surcharge (form
// 5014) and fines (form 5015), stored in a real application database.

#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "liquidation_fixture.h"
#include "presentation/regime_chooser.h"
#include "shell/general.h"
#include "store/form_kit.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kivar;
using namespace kivar::test;

namespace {

// The builders return entries that the Aceptar functions take as they are, so a test changes just
// the field it is about and any refusal comes from that change.
struct RegimeLiquidation : ::testing::Test, LiquidationFixture {
    // Read once per test and also passed to aceptarLiqInteres, so the payment dates built here and
    // the day they are compared with cannot differ.
    const QDate hoy = QDate::currentDate();

    // The payment lies three days ahead because one before hoy is refused. The due date is fixed
    // at 10/07/2000 whatever period is asked for, so it is not the default due date of the 2001
    // periods used below.
    LiqInteres interes(int año, int mes, int quincena, const char* interes, const char* recargo)
    {
        LiqInteres l;
        l.año = año;
        l.periodo = mes;
        l.quincena = quincena;
        l.vencimiento = QDate(2000, 7, 10);
        l.pago = hoy.addDays(3);
        l.interes = money(interes);
        l.recargo = money(recargo);
        return l;
    }
    // The parts of the file number are the caller's choice; an empty array means a fine without
    // one. The resolution number is text, so its leading zeros survive the round trip.
    Multa multa(std::array<QString, kPartesExpediente> expediente, const char* importe = "150.5")
    {
        Multa f;
        f.tipo = 2;
        f.año = 2001;
        f.mes = 3;
        f.quincena = 1;
        f.nroRes = "00012345";
        f.expediente = expediente;
        f.fechaPago = QDate(2001, 4, 20);
        f.importe = money(importe);
        return f;
    }
    // A table name cannot be a bound parameter, so it is put into the statement text, while the
    // cuit is bound. The rows of every regime of the agent come back, so a count of 1 also shows
    // that no other regime was written.
    Recordset rows(const char* table)
    {
        return ctx.appDb.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE cuit=?").arg(table), {kCuit});
    }
};

// Each amount is cut before the sum: 10.59 and 2.39 give 10.5 + 2.3 = 12.80, where cutting the sum
// 12.98 would give 12.90. A missing amount makes the whole total zero instead of counting as zero
// itself.
TEST(TotalADepositar, EachAmountTruncatedToOneDecimal)
{
    struct Case { std::optional<Money> interes, recargo; const char* total; } cases[] = {
        {money("10.5"), money("2.3"), "12.80"},
        {money("10.56"), money("0"), "10.50"},     // a second decimal never counts
        {money("10.59"), money("2.39"), "12.80"},
        {money("-0.09"), money("0.05"), "0.00"},   // trunc toward zero: 0 + 0
        {money("-5"), money("2"), "0.00"},         // a negative sum shows 0
        {std::nullopt, money("2"), "0.00"},    // an entry that is not a number
        {money("999999.99"), money("0"), "999999.90"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(totalADepositar(c.interes, c.recargo), money(c.total)) << c.total;
}

// Follows one monthly entry from its default due date through storing, reading back and
// overwriting.
TEST_F(RegimeLiquidation, MonthlyRegimeStoresFortnightZeroAndFindsItsDueDate)
{
    dueDate(kMensual, false, 2001, 6, 0, QDate(2001, 7, 10));
    dueDate(kMensual, true, 2001, 6, 1, QDate(2001, 6, 20));  // never the one of a monthly regime
    LiqInteres l = interes(2001, 6, 0, "10.56", "2.3");
    EXPECT_FALSE(regimenQuincenal(ctx.systemDb, kMensual));
    // The entry itself carries 10/07/2000, so the expected 10/07/2001 can only come from the
    // vencimientos row.
    EXPECT_EQ(vencimientoPorDefecto(ctx.systemDb, kMensual, l), QDate(2001, 7, 10));

    ASSERT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), std::nullopt);
    const Recordset rs = rows("liqIntereses");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "quincena").toInt(), 0);
    EXPECT_EQ(rs.value(0, "nroReg").toInt(), kMensual);
    const auto back = leerLiqInteres(ctx.appDb, kCuit, kMensual);
    ASSERT_TRUE(back);
    // The whole entry is compared, so a field that is not written or not read back fails here.
    EXPECT_EQ(*back, l);
    // 10.56 is stored in full and cut only for the total: 10.5 + 2.3 = 12.80, shown with a decimal
    // comma.
    EXPECT_EQ(textoTotalADepositar(*back), "12,80");
    EXPECT_TRUE(trabajoDelRegimen(ctx.appDb, kCuit, kMensual, true).interest);
    EXPECT_FALSE(trabajoDelRegimen(ctx.appDb, kCuit, kQuincenal, true).interest);

    // Aceptar again overwrites the one row of the agent and regime.
    l.interes = money("1");
    // The flag is changed together with the amount so that the second write must update both
    // columns.
    l.vencimientoManual = true;
    ASSERT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), std::nullopt);
    EXPECT_EQ(rows("liqIntereses").recordCount(), 1);
    EXPECT_EQ(leerLiqInteres(ctx.appDb, kCuit, kMensual), l);
}

// Fortnight 0 is a valid value for a monthly regime but means "not chosen yet" for a fortnightly
// one: there is no default due date, and Aceptar refuses and names the combo box to fill in.
TEST_F(RegimeLiquidation, FortnightlyRegimeWaitsForTheFortnight)
{
    dueDate(kQuincenal, true, 2001, 6, 2, QDate(2001, 7, 5));
    LiqInteres l = interes(2001, 6, 0, "1", "1");
    EXPECT_TRUE(regimenQuincenal(ctx.systemDb, kQuincenal));
    EXPECT_EQ(vencimientoPorDefecto(ctx.systemDb, kQuincenal, l), std::nullopt);
    EXPECT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kQuincenal, l, hoy)->field, "cboQuincena");
    l.quincena = 2;
    EXPECT_EQ(vencimientoPorDefecto(ctx.systemDb, kQuincenal, l), QDate(2001, 7, 5));
    // The month is needed as well: with the fortnight still set to 2, clearing the month leaves no
    // default.
    l.periodo.reset();
    EXPECT_EQ(vencimientoPorDefecto(ctx.systemDb, kQuincenal, l), std::nullopt);
}

// The base entry is acceptable for the monthly regime, and each case spoils one field. The
// comparison covers the kind of message, its text and the control named.
TEST_F(RegimeLiquidation, AceptarRefusalsStoreNothing)
{
    const LiqInteres base = interes(2001, 6, 0, "1", "1");
    struct Case { const char* what; std::function<void(LiqInteres&)> change; Refusal expected; } cases[] = {
        {"no payment date", [](LiqInteres& l) { l.pago.reset(); },
         Refusal(MessageKind::Warning, "Debe ingresar Fecha de pago.", "txtPago")},
        {"payment before today", [&](LiqInteres& l) { l.pago = hoy.addDays(-1); },
         Refusal(MessageKind::Message, "La fecha de depósito debe ser mayor o igual a " + hoy.toString("dd/MM/yyyy"),
                 "txtPago")},
        {"due date without coefficient", [](LiqInteres& l) { l.vencimiento = QDate(1997, 4, 30); },
         Refusal(MessageKind::Warning, "Fecha de vencimiento no válida. Ingrese una fecha válida.", "txtVence")},
        {"month out of range", [](LiqInteres& l) { l.periodo = 13; },
         Refusal(MessageKind::Message, "El número ingresado no es un mes válido.", "cboPeriodo")},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one change does not carry over into the next.
        LiqInteres l = base;
        c.change(l);
        EXPECT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), c.expected) << c.what;
    }
    // Checked once after all the cases: a refusal must come before any write.
    EXPECT_EQ(rows("liqIntereses").recordCount(), 0);
}

// Covers what is decided when a liquidation is emitted rather than when it is accepted. A total
// that is too long is stored without complaint and refused only at emission.
TEST_F(RegimeLiquidation, BothAmountsZeroIsStateFiveAndTheTotalLimitsPrinting)
{
    // Takes no entry, only the agent and regime, so it judges the stored row. Every change to l
    // must therefore go through aceptarLiqInteres before the next call.
    const auto emitir = [&](bool imprimir) { return puedeEmitirLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, imprimir); };
    EXPECT_EQ(emitir(true), Refusal(MessageKind::Message, InteresText::sinLiquidacion));
    EXPECT_EQ(emitir(false), Refusal(MessageKind::Message, InteresText::sinLiquidacion));

    LiqInteres l = interes(2001, 6, 0, "0", "0");
    ASSERT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), std::nullopt);
    EXPECT_EQ(estadoLiqInteres(*leerLiqInteres(ctx.appDb, kCuit, kMensual)), 5);

    // The surcharge 0.09 is cut to 0.0, which leaves the longest total still accepted. The next
    // step of 0.1 adds a digit and a separator at once, so no total has 11 characters.
    l = interes(2001, 6, 0, "999999.9", "0.09");  // 999.999,90: 10 characters
    ASSERT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), std::nullopt);
    EXPECT_EQ(estadoLiqInteres(l), 0);
    EXPECT_EQ(emitir(true), std::nullopt);

    l = interes(2001, 6, 0, "999999.9", "0.1");  // 1.000.000,00: 12 characters, stored all the same
    ASSERT_EQ(aceptarLiqInteres(ctx.appDb, ctx.systemDb, kCuit, kMensual, l, hoy), std::nullopt);
    EXPECT_EQ(textoTotalADepositar(*leerLiqInteres(ctx.appDb, kCuit, kMensual)), "1.000.000,00");
    const Refusal largo(MessageKind::Message, "El largo del total a depositar, supera el máximo permitido.", "txtTotInteres");
    EXPECT_EQ(emitir(true), largo);
    // The limit holds for both values of the flag, not just for printing.
    EXPECT_EQ(emitir(false), largo);
}

// The fourth operand is made by joining digit groups, so each group needs its fixed width, or the
// groups after it would shift.
TEST_F(RegimeLiquidation, VerificationNumbersTakeThePeriodDigitsAsFourthOperand)
{
    // This changes the environment of the whole process, so the value stays set for tests that run
    // later in the same executable.
    qputenv("KIVAR_SYSDIR", KIVAR_BINARY_DIR);
    LiqInteres l = interes(2001, 6, 1, "10.5", "2.3");
    // As an integer the operand loses the leading zero of June: 06 2001 05 1 becomes 62001051.
    // With nothing stored, only regime 12 and the fortnight digit 0 remain, which gives 120.
    EXPECT_EQ(operandoPeriodoInteres(l, 5), 62001051);   // 06 2001 05 1
    EXPECT_EQ(operandoPeriodoInteres(LiqInteres{}, 12), 120);  // nothing stored: zeros
    // The second operand is the total to deposit, 10.5 + 2.3 = 12.8, and the third is the form
    // number.
    EXPECT_EQ(verificadorLiqInteres(kCuit, 5, l),
              numeroVerificador(Money::fromInt(30500010912), money("12.8"), Money::fromInt(5014), Money::fromInt(62001051)));

    Multa f = multa({});
    // The fine puts its type after the regime and widens the fortnight to four digits. December
    // 1999, regime 17, type 3, fortnight 2 gives 12 1999 17 3 0002, a value too large for 32 bits.
    EXPECT_EQ(operandoPeriodoMulta(f, 5), 320010520001);  // 03 2001 05 2 0001
    f.tipo = 3;
    f.quincena = 2;
    f.año = 1999;
    f.mes = 12;
    EXPECT_EQ(operandoPeriodoMulta(f, 17), 1219991730002);
    EXPECT_EQ(verificadorMulta(kCuit, 17, f),
              numeroVerificador(Money::fromInt(30500010912), money("150.5"), Money::fromInt(5015),
                                Money::fromInt(1219991730002)));
}

// A file number may be left out altogether, but parts 1 and 3 are refused without the year in part
// 4, and part 6 cannot stand alone. Empty parts are stored as nulls, except doble, which gets a
// single blank.
TEST_F(RegimeLiquidation, FileNumberRuleAndItsStoredNulls)
{
    struct Case {
        const char* what;
        std::array<QString, kPartesExpediente> parts;
        bool accepted;
        QVariantList stored;  // caract, tipoExp, nroExp, añoExp, alcance, doble
    } cases[] = {
        {"only part 6", {"", "", "", "", "", "AB"}, false, {}},
        {"parts 1 and 3 without the year", {"12", "", "345", "", "", ""}, false, {}},
        {"parts 1, 3 and 4", {"12", "", "345", "2001", "", ""}, true,
         {"12", QVariant(), "345", "2001", QVariant(), " "}},
        {"none", {}, true, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), " "}},
        {"all six", {"00012", "1", "0000345", "2001", "7", "b2"}, true, {"00012", "1", "0000345", "2001", "7", "b2"}},
    };
    // In the order of the parts, so one index serves the typed part, its column and the expected
    // value.
    const char* columns[] = {"caract", "tipoExp", "nroExp", "añoExp", "alcance", "doble"};
    for (const Case& c : cases) {
        const Multa f = multa(c.parts);
        const auto refusal = aceptarMulta(ctx.appDb, kCuit, kMensual, f);
        if (!c.accepted) {
            EXPECT_EQ(refusal, Refusal(MessageKind::Message, "El nro de expediente no es correcto.", "txtNroExp1")) << c.what;
            continue;
        }
        ASSERT_EQ(refusal, std::nullopt) << c.what;
        const Recordset rs = rows("liqMulta");
        // The accepted cases share one agent and regime, so each overwrites the row of the one
        // before and the count stays at 1.
        ASSERT_EQ(rs.recordCount(), 1) << c.what;
        for (int i = 0; i < kPartesExpediente; ++i) {
            // Nullness is compared separately because a null also converts to an empty string,
            // which would hide the difference.
            EXPECT_EQ(rs.value(0, columns[i]).isNull(), c.stored[i].isNull()) << c.what << " " << columns[i];
            if (!c.stored[i].isNull()) {
                EXPECT_EQ(rs.value(0, columns[i]).toString(), c.stored[i].toString()) << c.what;
            }
        }
        // Read back: the parts as typed (none when there is no file number).
        EXPECT_EQ(leerMulta(ctx.appDb, kCuit, kMensual), f) << c.what;
    }
}

// A zero amount makes state 2 here, where the interest liquidation uses 5. Such a fine is stored
// and puedeEmitirMulta lets it through.
TEST_F(RegimeLiquidation, FineStatesAndRequiredYear)
{
    EXPECT_EQ(puedeEmitirMulta(ctx.appDb, kCuit, kMensual), Refusal(MessageKind::Message, MultaText::sinMulta));
    Multa f = multa({});
    f.año.reset();
    EXPECT_EQ(aceptarMulta(ctx.appDb, kCuit, kMensual, f), Refusal(MessageKind::Message, "No ingresó el año.", "txtAño"));
    f = multa({}, "0");
    // An empty resolution number becomes a null in the row, not an empty string.
    f.nroRes.clear();
    ASSERT_EQ(aceptarMulta(ctx.appDb, kCuit, kMensual, f), std::nullopt);
    EXPECT_TRUE(rows("liqMulta").value(0, "nroRes").isNull());
    const auto back = leerMulta(ctx.appDb, kCuit, kMensual);
    EXPECT_EQ(estadoMulta(*back), 2);
    EXPECT_EQ(textoTipoMulta(back->tipo), "Por omisión");
    EXPECT_EQ(puedeEmitirMulta(ctx.appDb, kCuit, kMensual), std::nullopt);
    EXPECT_TRUE(trabajoDelRegimen(ctx.appDb, kCuit, kMensual, false).fines);
    EXPECT_EQ(estadoMulta(multa({}, "0.1")), 0);
}

// Parts are counted from 0 here but from 1 in the control names, so part 3, the year, reports
// txtNroExp4. The cases sit on both sides of each limit: 1991 is refused and 1992 accepted, 2900
// accepted and 2901 refused.
TEST(ParteExpediente, EachEntryKeepsItsRange)
{
    struct Case { int part; const char* text; bool ok; } cases[] = {
        {0, "99999", true},  {0, "100000", false}, {0, "1a", false},
        {1, "1", true},      {1, "2", false},
        {2, "9999999", true}, {2, "10000000", false},
        {3, "1991", false},  {3, "1992", true},     {3, "2900", true}, {3, "2901", false},
        {4, "9999", true},   {4, "-1", false},
        {5, "A1", true},     {5, "z", true},       {5, "ñ", false},   {5, "A-", false}, {5, "ABC", false},
        {5, "", true},
    };
    // No refusal means the entry is accepted, hence the negation. The text is read as UTF-8 so
    // that ñ arrives as one character and is refused for what it is, not for its length.
    for (const Case& c : cases)
        EXPECT_EQ(!validarParteExpediente(c.part, QString::fromUtf8(c.text)).has_value(), c.ok)
            << c.part << " " << c.text;
    EXPECT_EQ(validarParteExpediente(3, "1991")->field, "txtNroExp4");
}

} // namespace
