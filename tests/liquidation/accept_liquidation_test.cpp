// Aceptar of the tax liquidation windows: each check in its order with its
// message, and the row stored whole.

#include "liquidation/accept_liquidation.h"
#include "liquidation/liquidation_texts.h"
#include "liquidation_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// The date passed as today, so the results do not depend on the clock. Deposits before it are
// refused, and the message quotes it as 01/09/2000.
const QDate kHoy(2000, 9, 1);

// Calls the accept functions directly with the values a window would hold, with no window
// involved. The tests check the refusal that comes back and then what the liquidation tables
// contain.
struct LiqAccept : ::testing::Test, LiquidationFixture {
    // Fills in the dates and a default coefficient. The total and the payments stay unset, for the
    // test to supply where the declaration takes typed amounts.
    EntradaVentana entry(const QDate& venc, const QDate& dep)
    {
        EntradaVentana e;
        e.vencimiento = venc;
        e.deposito = dep;
        e.coeficiente = Coeficiente();
        return e;
    }
    // An empty result means accepted and stored. Otherwise the Refusal holds the kind of message,
    // its text and the entry it concerns, which may be blank.
    std::optional<Refusal> accept(const DeclarationKey& k, const EntradaVentana& e)
    {
        return aceptarLiquidacion(ctx.appDb, ctx.systemDb, k, e, kHoy);
    }
    // The empty filter counts the whole table, so 0 means that nothing was stored under any key.
    int rows(const QString& table) { return FormKit::Count(ctx.appDb, table, {}); }
};

TEST_F(LiqAccept, ChecksInOrderWithTheirMessages)
{
    const auto old = key(1999, 8, 0, 0, kMensual, true);
    const auto oldPer = key(1999, 8, 0, 0, kMensual, false);
    const auto q1 = key(2000, 8, 0, 1, kQuincenal, true);
    addDeclaration(q1, true);
    // For this fortnightly key the payments come from the table and not from the entry. Its cases
    // pass 0.00 and are still refused against this 10.00.
    addPayment(q1, 1, money("10.00"));
    const QDate v(2000, 9, 15), d(2000, 9, 20);
    auto e = entry(v, d);

    struct Case {
        DeclarationKey key;
        const char* total;
        const char* pagos;
        QDate venc, dep;
        MessageKind kind;
        QString text, field;
    };
    const QString today = LiquidationText::depositoAnterior + "01/09/2000";
    // The rows follow the order of the checks. A total of -1.00 is also below its payments, yet
    // the message about negatives wins because it comes first. The amounts and dates sit on the
    // edges: 4.99 against 5.00, 9.99 against the summed 10.00, the day before kHoy, and
    // 10000000.00, one cent above the largest total.
    const Case cases[] = {
        {old, "-1.00", "5.00", v, d, MessageKind::Message, LiquidationText::retNegativaConPagos, "txtCuentas"},
        {oldPer, "-1.00", "5.00", v, d, MessageKind::Message, LiquidationText::perNegativaConPagos, "txtCuentas"},
        {old, "4.99", "5.00", v, d, MessageKind::Message, LiquidationText::pagosMayores, "txtTotRetPer"},
        {q1, "-1.00", "0.00", v, d, MessageKind::Message, LiquidationText::retNegativaConPagos, ""},  // the summed payments
        {q1, "9.99", "0.00", v, d, MessageKind::Message, LiquidationText::pagosMayores, "txtTotRetPer"},
        {old, "10.00", "5.00", v, QDate(2000, 8, 31), MessageKind::Message, today, "txtDep"},
        {old, "10.00", "5.00", QDate(1990, 1, 10), d, MessageKind::Warning, kVencimientoNoValido, "txtVence"},
        {old, "10.00", "5.00", QDate(), d, MessageKind::Warning, kVencimientoNoValido, "txtVence"},
        {old, "10000000.00", "0.00", v, d, MessageKind::Message, LiquidationText::largoTotal, ""},
    };
    for (const auto& c : cases) {
        // One entry is reused, and the four values that vary are set again in each round, so
        // nothing carries over from the case before.
        e.total = money(c.total);
        e.pagos = money(c.pagos);
        // An invalid QDate in the table stands for an empty due date, which is refused with the
        // same text as an unacceptable one.
        e.vencimiento = c.venc.isValid() ? std::optional<QDate>(c.venc) : std::nullopt;
        e.deposito = c.dep;
        const auto r = accept(c.key, e);
        ASSERT_TRUE(r) << c.text.toStdString();
        EXPECT_EQ(r->kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(r->text, c.text);
        EXPECT_EQ(r->field, c.field) << c.text.toStdString();
    }
    // Counted after the whole list, so one row written by a refused case would show here.
    EXPECT_EQ(rows("liqImpuesto"), 0);

    // the largest total accepted, deposited today; a deposit on the due date
    e.total = money("9999999.99");
    e.pagos = money("0.00");
    // Due date, deposit and today are the same day, so both date limits are tried at their
    // inclusive end.
    e.vencimiento = kHoy;
    e.deposito = kHoy;
    EXPECT_FALSE(accept(old, e));
}

TEST_F(LiqAccept, StoresOneRowAndReadsItBackAsTheWindowShows)
{
    const auto k = key(1999, 8, 0, 0, kMensual, true);
    addDeclaration(k);
    auto e = entry(QDate(2000, 6, 15), QDate(2000, 9, 20));
    e.total = money("12500.00");
    e.pagos = money("2500.00");
    e.vencManual = true;
    e.coeficiente = Coeficiente(fraction("1.07447310"));
    // Today is given as the deposit date itself, the latest day on which this deposit is still
    // accepted.
    ASSERT_FALSE(aceptarLiquidacion(ctx.appDb, ctx.systemDb, k, e, QDate(2000, 9, 20)));
    e.total = money("12600.00");  // a second Aceptar edits the same row
    ASSERT_FALSE(aceptarLiquidacion(ctx.appDb, ctx.systemDb, k, e, QDate(2000, 9, 20)));
    // The second call replaced the row of the same key. An insert would have left two rows.
    EXPECT_EQ(rows("liqImpuesto"), 1);

    const auto g = leerLiquidacion(ctx.appDb, k);
    EXPECT_EQ(g.fchVenc, QDate(2000, 6, 15));
    EXPECT_EQ(g.fchDep, QDate(2000, 9, 20));
    EXPECT_TRUE(g.vencManual);
    // The due date was marked as typed and the coefficient was not. The two flags are stored
    // independently.
    EXPECT_FALSE(g.coefManual);
    EXPECT_EQ(g.coefInteres, coef("1.07447310"));
    EXPECT_EQ(g.totRetPer, money("12600.00"));
    EXPECT_EQ(g.pagCuentas, money("2500.00"));
    const auto shown = liquidacionDeclaracion(ctx.appDb, ctx.systemDb, k);
    // The balance is 12600.00 - 2500.00 = 10100.00. Times 1.0744731 it gives 10852.178, cut to
    // 10852.10; 30 % of that is 3255.63, cut to 3255.60. The amounts are cut to ten centavos and
    // not rounded, since rounding would make the first one 10852.20.
    EXPECT_EQ(shown.totalADepositar.toPlainString(), "14107.70");  // 10100 × K → 10852.1, + 30 % → 3255.6
    // reopening shows the same entries
    const auto again = entradaGuardada(ctx.appDb, ctx.systemDb, k, QDate(2000, 9, 20));
    EXPECT_EQ(again.vencimiento, QDate(2000, 6, 15));
    EXPECT_TRUE(again.vencManual);
    // The exact value is compared, so the coefficient must survive storing and reading with its
    // eight decimals.
    EXPECT_EQ(again.coeficiente->valor(), fraction("1.07447310"));
}

TEST_F(LiqAccept, KindTwoStoresNoAmountsAndChecksThePaymentsAsTheBrowserDoes)
{
    const auto k = key(2001, 3, 0, 0, kMensual, true);
    addDeclaration(k);
    // With no detail yet, the total is 0.00 against payments of 50.00.
    addPayment(k, 1, money("50.00"));
    auto e = entry(QDate(2001, 4, 16), QDate(2001, 4, 20));
    // If this amount were used, the payments of 50.00 would fit under it and no refusal would
    // follow.
    e.total = money("999.00");  // ignored: kind 2 takes the detail
    // no retentions: the payments are above the total, as the browser refuses to open it
    auto r = aceptarLiquidacion(ctx.appDb, ctx.systemDb, k, e, QDate(2001, 4, 1));
    ASSERT_TRUE(r);
    // The kind is Error here, while the same excess over a typed total gives a Message.
    EXPECT_EQ(r->kind, MessageKind::Error);
    EXPECT_EQ(r->text, LiquidationText::pagosMayoresRetenciones);
    EXPECT_FALSE(leerLiquidacion(ctx.appDb, k).existe);
    // a negative retentions total passes with its payments; 50,00 exactly as the total passes too
    addDetail(k, 1, QDate(2001, 3, 5), money("-10.00"));
    ASSERT_FALSE(aceptarLiquidacion(ctx.appDb, ctx.systemDb, k, e, QDate(2001, 4, 1)));
    const auto g = leerLiquidacion(ctx.appDb, k);
    EXPECT_TRUE(g.existe);
    // Both amounts stay null in the row because this kind takes them from the detail and the
    // payments when the liquidation is worked out.
    EXPECT_FALSE(g.totRetPer);
    EXPECT_FALSE(g.pagCuentas);
    // -10.00 of detail less 50.00 of payments.
    EXPECT_EQ(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, k).liquidacion.saldo.toPlainString(), "-60.00");

    // perceptions: a negative total takes no payments; the second fortnight compares its own half
    const auto per = key(2001, 3, 0, 0, kMensual, false);
    addDeclaration(per);
    addDetail(per, 1, QDate(2001, 3, 5), money("-10.00"));
    addPayment(per, 1, money("5.00"));
    r = aceptarLiquidacion(ctx.appDb, ctx.systemDb, per, e, QDate(2001, 4, 1));
    ASSERT_TRUE(r);
    // The negative total that passed for withholdings is refused for perceptions as soon as there
    // is a payment.
    EXPECT_EQ(r->text, LiquidationText::perNegativaConPagos);
    const auto q2 = key(2001, 3, 0, 2, kQuincenal, false);
    addDeclaration(q2, true);
    addDetail(q2, 1, QDate(2001, 3, 5), money("100.00"));  // days 1-15 do not count
    // One centavo below the payment of 5.00. If the first half counted too, the total would be
    // 104.99 and the payment would pass.
    addDetail(q2, 2, QDate(2001, 3, 16), money("4.99"));
    addPayment(q2, 1, money("5.00"));
    // The same entry serves both halves, because the refusal expected here comes from the amounts
    // and not from the dates.
    r = aceptarLiquidacionQ2(ctx.appDb, ctx.systemDb, q2, e, e, QDate(2001, 4, 1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, LiquidationText::pagosMayoresPercepciones);
    EXPECT_EQ(rows("liqImpuestoQ2"), 0);
}

TEST_F(LiqAccept, EntryLimitsAndTheTypedCoefficientAsTheWindowTakesThem)
{
    const auto old = key(1999, 8, 0, 0, kMensual, true);
    addDeclaration(old);
    const QDate d(2000, 9, 20);
    const QString today = LiquidationText::depositoAnterior + "01/09/2000";
    // typed has three states: no value leaves the coefficient computed, "" is a typed coefficient
    // left empty, and other text is the number entered. The dates come in pairs around a limit.
    // 30/04/1997 is under the lowest deposit, while 01/05/1997 passes that check and fails on
    // being before today. 31/12/1969 is under the lowest due date, while 01/01/1970 gets as far as
    // the coefficient check.
    const struct {
        QDate venc, dep;
        std::optional<const char*> typed;  // a typed coefficient; "" for an empty entry
        MessageKind kind;
        QString text, field;
    } cases[] = {
        {QDate(2000, 8, 15), QDate(1997, 4, 30), {}, MessageKind::Warning, LiquidationText::depositoBajoMinimo, "txtDep"},
        {QDate(2000, 8, 15), QDate(1997, 5, 1), {}, MessageKind::Message, today, "txtDep"},  // the minimum itself passes it
        {QDate(1969, 12, 31), d, "2", MessageKind::Warning, LiquidationText::vencimientoBajoMinimo, "txtVence"},
        {QDate(1977, 5, 1), d, "", MessageKind::Message, LiquidationText::faltaCoeficiente, "txtCoefInteres"},
        {QDate(1977, 5, 1), d, "-1", MessageKind::Message, LiquidationText::coeficienteNoPositivo, "txtCoefInteres"},
        {QDate(1970, 1, 1), d, "0", MessageKind::Message, LiquidationText::coeficienteNoPositivo, "txtCoefInteres"},
    };
    for (const auto& c : cases) {
        auto e = entry(c.venc, c.dep);
        e.total = money("10.00");
        e.pagos = money("0.00");
        e.coefManual = c.typed.has_value();
        // Looks at the first character, so an empty string is not parsed as a number but clears
        // the coefficient in the branch below.
        if (c.typed && **c.typed) e.coeficiente = Coeficiente::de(coef(*c.typed));
        else if (c.typed) e.coeficiente.reset();
        const auto r = accept(old, e);
        ASSERT_TRUE(r) << c.text.toStdString();
        EXPECT_EQ(r->kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(r->text, c.text);
        EXPECT_EQ(r->field, c.field) << c.text.toStdString();
    }
    EXPECT_EQ(rows("liqImpuesto"), 0);
    // The lowest due date again, now with a coefficient above 0: the row that failed on "0" shows
    // that zero itself is excluded.
    auto e = entry(QDate(1970, 1, 1), d);
    e.total = money("10.00");
    e.pagos = money("0.00");
    e.coefManual = true;
    e.coeficiente = Coeficiente::de(coef("0.00000001"));  // the smallest coefficient greater than 0
    EXPECT_FALSE(accept(old, e));

    // The first fortnight's entries are checked under their own names.
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    // Only the first fortnight's entry lacks its coefficient. The other one is complete, so the
    // refusal can come from this entry alone.
    auto q1 = entry(QDate(1977, 5, 1), QDate(2000, 9, 10));
    q1.coefManual = true;
    q1.coeficiente.reset();
    const auto r = aceptarLiquidacionQ2(ctx.appDb, ctx.systemDb, k, entry(QDate(2000, 9, 10), QDate(2000, 9, 10)), q1, kHoy);
    ASSERT_TRUE(r);
    // The first fortnight's fields carry the suffix Q1, which lets the caller point at the right
    // entry of a window that holds both.
    EXPECT_EQ(r->field, "txtCoefInteresQ1");
}

TEST_F(LiqAccept, ADueDateBeforeNineteenSeventySevenEmptiesAComputedCoefficientButKeepsATypedOne)
{
    auto e = entry(QDate(2000, 6, 15), QDate(2000, 9, 20));
    // Works out the coefficient from the two dates. It has to be called again after a date
    // changes, since setting the field alone recomputes nothing.
    refrescarEntrada(ctx.systemDb, e);
    ASSERT_TRUE(e.coeficiente);
    EXPECT_FALSE(e.coefManual);
    e.vencimiento = QDate(1977, 5, 1);  // no coefficient can be computed: the entry shows, empty
    // The value computed for June 2000 must not remain as if it had been typed, so the entry
    // becomes manual and empty.
    refrescarEntrada(ctx.systemDb, e);
    EXPECT_TRUE(e.coefManual);
    EXPECT_FALSE(e.coeficiente);
    e.coeficiente = Coeficiente::de(coef("2.5"));
    e.vencimiento = QDate(1977, 4, 10);  // still typed: what was typed stays
    // The entry is already manual, so the refresh leaves 2.5 alone. Clearing it again would lose
    // the user's number whenever a date changed.
    refrescarEntrada(ctx.systemDb, e);
    EXPECT_TRUE(e.coefManual);
    ASSERT_TRUE(e.coeficiente);
    EXPECT_EQ(e.coeficiente->redondeado(), coef("2.5"));
}

TEST_F(LiqAccept, TypedCoefficientBeforeNineteenSeventySevenIsKept)
{
    const auto k = key(1999, 8, 0, 0, kMensual, true);
    addDeclaration(k);
    auto e = entry(QDate(1977, 4, 10), QDate(2000, 9, 20));
    e.total = money("1000.00");
    e.pagos = money("0.00");
    e.coefManual = true;
    e.coeficiente = Coeficiente::de(coef("3.25"));
    ASSERT_FALSE(accept(k, e));
    // Reading back must bring the typed 3.25 and its flag, as this due date gives no coefficient
    // to compute.
    const auto again = entradaGuardada(ctx.appDb, ctx.systemDb, k, kHoy);
    EXPECT_TRUE(again.coefManual);
    EXPECT_EQ(again.coeficiente->redondeado(), coef("3.25"));
    // 1000.00 × 3.25.
    EXPECT_EQ(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, k).liquidacion.subtotal.toPlainString(), "3250.00");

    // A row that says "typed" but holds no coefficient reopens with the entry empty, and Aceptar asks for one.
    ctx.appDb.Execute("UPDATE liqImpuesto SET coefInteres=NULL");
    const auto empty = entradaGuardada(ctx.appDb, ctx.systemDb, k, kHoy);
    EXPECT_TRUE(empty.coefManual);
    EXPECT_FALSE(empty.coeficiente);
    // The entry goes back to Aceptar just as it was read, so a missing coefficient cannot slip
    // through as a default value.
    const auto r = accept(k, empty);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, LiquidationText::faltaCoeficiente);
}

TEST_F(LiqAccept, SecondFortnightChecksBothAndStoresBoth)
{
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    addDetail(k, 1, QDate(2000, 6, 5), money("6000000.00"));
    addDetail(k, 2, QDate(2000, 6, 20), money("6000000.00"));
    auto q2 = entry(QDate(2000, 9, 10), QDate(2000, 9, 10));
    auto q1 = entry(QDate(2000, 9, 10), QDate(2000, 9, 10));
    auto accept2 = [&] { return aceptarLiquidacionQ2(ctx.appDb, ctx.systemDb, k, q2, q1, kHoy); };

    // two totals of 6.000.000,00 make 12.000.000,00: thirteen characters
    auto r = accept2();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, LiquidationText::largoTotalQ2);

    ctx.appDb.Execute("UPDATE retenciones SET importe=? WHERE nroRet=1", {QVariant::fromValue(money("600.00"))});
    q1.deposito = QDate(2000, 8, 31);
    r = accept2();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, "txtDepQ1");
    q1.deposito.reset();
    EXPECT_EQ(accept2()->field, "txtDepQ1");
    q1.deposito = QDate(2000, 9, 12);
    q2.vencimiento = QDate(1990, 1, 1);
    EXPECT_EQ(accept2()->text, kVencimientoNoValido);
    // The first fortnight's due date is held to the same: one the consolidated
    // table does not know is refused there, on either side of its last day.
    q2.vencimiento = QDate(2000, 9, 10);
    q1.vencManual = true;
    const auto imprimir2 = [&] { return chequeoImpresionQ2(ctx.appDb, ctx.systemDb, k, q2, q1, Money()); };
    for (const QDate& sinIndice : {QDate(1990, 1, 1), QDate(1997, 3, 31), QDate(1997, 4, 30)}) {
        SCOPED_TRACE(sinIndice.toString("dd/MM/yyyy").toStdString());
        q1.vencimiento = sinIndice;
        r = accept2();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, MessageKind::Warning);
        EXPECT_EQ(r->text, kVencimientoNoValido);
        EXPECT_EQ(r->field, "txtVenceQ1");
        EXPECT_EQ(rows("liqImpuestoQ2"), 0);
        // and Imp, on a row stored before, says the same
        addRow("liqImpuestoQ2", k, {});
        r = imprimir2();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->field, "txtVenceQ1");
        ctx.appDb.Execute("DELETE FROM liqImpuestoQ2");
    }
    // the first day after the table takes the monthly rates; a known day its index
    rate(QDate(1997, 5, 1), QDate(2000, 5, 31), "0");
    q1.vencimiento = QDate(1997, 5, 1);
    EXPECT_FALSE(accept2());
    EXPECT_FALSE(imprimir2());
    consolidated("300497", "1.5");
    q1.vencimiento = QDate(1997, 4, 30);
    EXPECT_FALSE(accept2());

    const auto g = leerLiquidacion(ctx.appDb, k);
    EXPECT_EQ(g.fchVencQ1, QDate(1997, 4, 30));
    EXPECT_EQ(g.fchDepQ1, QDate(2000, 9, 12));
    EXPECT_EQ(g.fchDep, QDate(2000, 9, 10));
    EXPECT_TRUE(g.vencManual);
    EXPECT_TRUE(g.vencManualQ1);
    EXPECT_EQ(rows("liqImpuestoQ2"), 1);
    EXPECT_EQ(rows("liqImpuesto"), 0);
}

} // namespace

// A month the reference data do not reach: Aceptar and printing name it and
// store nothing; a declaration without an official due date says which one
// is missing, and a typed one is still taken.
TEST_F(LiqAccept, AMissingRateOrDueDateIsNamedAndATypedDueDateStillServes)
{
    const auto k = key(2031, 1, 0, 0, kMensual, true);
    addDeclaration(k, true);
    const QString sinTasa = "No hay tasa de interés para 01/2031 en los datos de referencia de la instalación. "
                            "Actualícelos con kivar-batch referencia-importar CARPETA.";
    // the rates end on 31/12/2030: a deposit on its last day is liquidated, the next day is not
    EXPECT_EQ(accept(k, entry(QDate(2030, 12, 20), QDate(2030, 12, 31))), std::nullopt);
    ctx.appDb.Execute("DELETE FROM liqImpuesto");
    const Refusal expected{MessageKind::Warning, sinTasa, "txtDep"};
    EXPECT_EQ(accept(k, entry(QDate(2030, 12, 20), QDate(2031, 1, 1))), expected);
    EXPECT_EQ(rows("liqImpuesto"), 0);

    // no due date on record for 01/2031: the window opens without one and says so
    const EntradaVentana opened = entradaGuardada(ctx.appDb, ctx.systemDb, k, kHoy);
    EXPECT_FALSE(opened.vencimiento);
    EXPECT_EQ(opened.sinVencimiento,
              QString("No hay fecha de vencimiento oficial para el régimen %1, período 01/2031 (mes completo) en los "
                      "datos de referencia de la instalación. Ingrese la fecha de vencimiento o actualice los datos "
                      "con kivar-batch referencia-importar CARPETA.").arg(kMensual));
    dueDate(kMensual, false, 2031, 1, 0, QDate(2031, 2, 17));
    dueDate(kMensual, true, 2031, 1, 0, QDate(2031, 2, 20));
    EXPECT_TRUE(entradaGuardada(ctx.appDb, ctx.systemDb, k, kHoy).sinVencimiento.isEmpty());
}
