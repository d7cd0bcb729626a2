// The liquidation of stored declarations: the amounts by kind, the stored
// dates and coefficient, and both fortnights.

#include "liquidation/declaration_liquidation.h"
#include "liquidation_fixture.h"

using namespace kivar;
using namespace kivar::test;

namespace {

struct LiqDeclaration : ::testing::Test, LiquidationFixture {
    LiquidacionDeclaracion of(const DeclarationKey& k) { return liquidacionDeclaracion(ctx.appDb, ctx.systemDb, k); }
};

std::string plain(Money m) { return m.toPlainString().toStdString(); }

TEST_F(LiqDeclaration, MonthlyWorkedExample)
{
    const auto k = key(2000, 5, 0, 0, kMensual, true);
    addDeclaration(k);
    addDetail(k, 1, QDate(2000, 5, 3), money("10000.00"));
    addDetail(k, 2, QDate(2000, 5, 28), money("2500.00"));
    addPayment(k, 1, money("2500.00"));
    storeLiquidation(k, QDate(2000, 6, 15), QDate(2000, 9, 20), {{"vencManual", true}});

    const auto r = of(k);
    EXPECT_EQ(r.tipo, TipoLiq::Mensual);
    const Liquidacion& l = r.liquidacion;
    EXPECT_EQ(plain(l.total), "12500.00");
    EXPECT_EQ(plain(l.saldo), "10000.00");
    EXPECT_EQ(l.dias, 97);
    EXPECT_EQ(l.coeficiente->texto(), "1,07447310");
    EXPECT_EQ(plain(l.subtotal), "10744.70");
    EXPECT_EQ(plain(l.interes), "744.70");
    EXPECT_EQ(l.recargo, coef("30"));
    EXPECT_EQ(plain(l.montoRecargo), "3223.40");
    EXPECT_EQ(plain(r.totalADepositar), "13968.10");
}

TEST_F(LiqDeclaration, AmountsByKind)
{
    // perceptions less the compensation; no liquidation yet: K 1, R 0, ST = trunc₁(S)
    const auto per = key(2001, 3, 0, 0, kMensual, false);
    addDeclaration(per);
    addDetail(per, 1, QDate(2001, 3, 5), money("1000.05"));
    addRow("totalesPer", per, {{"compensacion", QVariant::fromValue(money("100.00"))}});
    addPayment(per, 1, money("200.00"));
    auto r = of(per);
    EXPECT_FALSE(r.guardada);
    EXPECT_EQ(plain(r.liquidacion.total), "900.05");
    EXPECT_EQ(plain(r.liquidacion.saldo), "700.05");
    EXPECT_EQ(r.liquidacion.coeficiente->valor(), 1);
    EXPECT_EQ(plain(r.liquidacion.subtotal), "700.00");
    EXPECT_EQ(plain(r.totalADepositar), "700.00");

    // kind 2 without detail: the balance is minus the payments, nothing owed
    const auto empty = key(2001, 4, 0, 0, kMensual, true);
    addDeclaration(empty);
    addPayment(empty, 1, money("50.00"));
    storeLiquidation(empty, QDate(2001, 5, 15), QDate(2001, 12, 20));
    r = of(empty);
    EXPECT_EQ(plain(r.liquidacion.saldo), "-50.00");
    EXPECT_EQ(r.liquidacion.recargo, Coefficient());
    EXPECT_EQ(plain(r.totalADepositar), "0.00");

    // before 2000: total and payments as typed; a first fortnight: typed total, summed payments
    const auto old = key(1999, 8, 0, 0, kMensual, true);
    addDeclaration(old);
    addPayment(old, 1, money("999.00"));
    storeLiquidation(old, QDate(1999, 9, 15), QDate(1999, 9, 15),
                     {{"totRetPer", QVariant::fromValue(money("300.00"))}, {"pagCuentas", QVariant::fromValue(money("100.00"))}});
    r = of(old);
    EXPECT_EQ(r.tipo, TipoLiq::Anterior2000);
    EXPECT_EQ(plain(r.liquidacion.saldo), "200.00");

    const auto q1 = key(2000, 7, 0, 1, kQuincenal, true);
    addDeclaration(q1, true);
    addDetail(q1, 1, QDate(2000, 7, 3), money("5000.00"));  // not used: the total is typed
    addPayment(q1, 1, money("100.00"));
    storeLiquidation(q1, QDate(2000, 7, 10), QDate(2000, 7, 25), {{"totRetPer", QVariant::fromValue(money("1000.00"))}});
    r = of(q1);
    EXPECT_EQ(r.tipo, TipoLiq::PrimeraQuincena);
    EXPECT_EQ(plain(r.liquidacion.saldo), "900.00");
    // same month: 900 × 1.0096774… = 908.709…
    EXPECT_EQ(plain(r.liquidacion.subtotal), "908.70");
    EXPECT_EQ(r.liquidacion.dias, 15);
    EXPECT_EQ(r.liquidacion.recargo, coef("10"));
}

TEST_F(LiqDeclaration, SecondFortnightLiquidatesBothFortnights)
{
    const auto k = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(k, true);
    addDetail(k, 1, QDate(2000, 6, 1), money("600.00"));
    addDetail(k, 2, QDate(2000, 6, 15), money("400.00"));   // day 15: first fortnight
    addDetail(k, 3, QDate(2000, 6, 16), money("2000.00"));  // day 16: second
    addDetail(k, 4, QDate(2000, 6, 30), money("500.00"));
    addDetail(k, 5, QDate(2000, 7, 2), money("7777.00"));   // another month counts in neither
    addRow("totalesRet", k, {{"pagoQ1", QVariant::fromValue(money("200.00"))}});
    addPayment(k, 1, money("100.00"));
    storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                     {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}, {"vencManual", true},
                      {"vencManualQ1", true}});

    const auto r = of(k);
    ASSERT_TRUE(r.primeraQuincena);
    const Liquidacion& q1 = *r.primeraQuincena;
    const Liquidacion& q2 = r.liquidacion;
    EXPECT_EQ(plain(q1.saldo), "800.00");
    // K1 from 15/06 to 25/07: 1.0125 × (1 + 0.02 × 25 ÷ 31) = 1.02883064…
    EXPECT_EQ(q1.coeficiente->texto(), "1,02883065");
    EXPECT_EQ(plain(q1.subtotal), "823.00");
    EXPECT_EQ(plain(q1.interes), "23.00");
    EXPECT_EQ(q1.dias, 40);
    EXPECT_EQ(q1.recargo, coef("20"));
    EXPECT_EQ(plain(q1.montoRecargo), "164.60");
    EXPECT_EQ(plain(q1.aDepositar), "987.60");
    EXPECT_EQ(plain(q2.total), "2500.00");
    EXPECT_EQ(plain(q2.saldo), "2400.00");
    EXPECT_EQ(plain(q2.subtotal), "2423.20");  // 2400 × 1.0096774…
    EXPECT_EQ(plain(q2.aDepositar), "2665.50");  // + trunc₁(10 % of 2423.20)
    EXPECT_EQ(plain(r.totalADepositar), "3653.10");
}

TEST_F(LiqDeclaration, FirstFortnightOverpaidIsACreditForRetentionsAndZeroForPerceptions)
{
    // 300,00 retained on days 1-15, 450,00 paid for them; 1.000,00 from day 16.
    // Second fortnight due 10/07, deposited 25/07: 15 days, K = 1 + 0,02 x 15/31,
    // U = trunc1(1.009,677...) = 1.009,60, I = 9,60, R 10 %, G = trunc1(100,96) = 100,90, B = 1.110,50.
    const struct {
        bool retencion;
        const char* a1;        // A1 as file and work paper take it
        Coefficient r1;        // a credit owes no surcharge; a paid-off half still shows it
    } cases[] = {
        {true, "-150.00", Coefficient()},
        {false, "0.00", coef("20")},
    };
    for (const auto& c : cases) {
        const auto k = key(2000, 6, 0, 2, kQuincenal, c.retencion);
        addDeclaration(k, true);
        addDetail(k, 1, QDate(2000, 6, 10), money("300.00"));
        addDetail(k, 2, QDate(2000, 6, 20), money("1000.00"));
        addRow(c.retencion ? "totalesRet" : "totalesPer", k, {{"pagoQ1", QVariant::fromValue(money("450.00"))}});
        storeLiquidation(k, QDate(2000, 7, 10), QDate(2000, 7, 25),
                         {{"fchVencQ1", QDate(2000, 6, 15)}, {"fchDepQ1", QDate(2000, 7, 25)}});
        const auto r = of(k);
        const Liquidacion& q1 = *r.primeraQuincena;
        EXPECT_EQ(plain(q1.saldo), c.a1) << c.retencion;
        EXPECT_EQ(plain(q1.subtotal), "0.00");
        EXPECT_EQ(plain(q1.interes), "0.00");
        EXPECT_EQ(q1.recargo, c.r1) << c.retencion;
        EXPECT_EQ(plain(q1.montoRecargo), "0.00");
        EXPECT_EQ(plain(q1.aDepositar), "0.00");
        EXPECT_EQ(plain(r.totalADepositar), "1110.50");

        EXPECT_EQ(plain(r.liquidacion.aDepositar), "1110.50");  // B, which is all W holds

        // The window shows the credit as 0 and owes nothing for the first fortnight.
        const Montos m = montosDeclaracion(ctx.appDb, k, leerLiquidacion(ctx.appDb, k));
        EXPECT_EQ(plain(m.diferenciaQ1), c.a1);
        EXPECT_EQ(plain(m.diferenciaQ1Mostrada()), "0.00");
    }
}

TEST_F(LiqDeclaration, StoredCoefficientsTypedOrMissing)
{
    // a typed coefficient counts; a typed −1 gives no subtotal
    const auto k = key(2000, 5, 0, 0, kMensual, true);
    addDeclaration(k);
    addDetail(k, 1, QDate(2000, 5, 3), money("1000.00"));
    storeLiquidation(k, QDate(1977, 4, 10), QDate(2000, 9, 20),
                     {{"coefManual", true}, {"coefInteres", QVariant::fromValue(coef("2.5"))}});
    EXPECT_EQ(plain(of(k).liquidacion.subtotal), "2500.00");
    ctx.appDb.Execute("UPDATE liqImpuesto SET coefInteres=?", {QVariant::fromValue(coef("-1"))});
    EXPECT_EQ(plain(of(k).liquidacion.subtotal), "0.00");
    EXPECT_EQ(plain(of(k).totalADepositar), "0.00");
    // the typed flag set with no value: no number, nothing computed, and the window opens it empty
    ctx.appDb.Execute("UPDATE liqImpuesto SET coefInteres=NULL");
    const auto sinValor = of(k);
    ASSERT_TRUE(sinValor.liquidacion.coeficiente);
    EXPECT_TRUE(sinValor.liquidacion.coeficiente->esMarcador());
    EXPECT_EQ(plain(sinValor.liquidacion.subtotal), "0.00");
    EXPECT_EQ(plain(sinValor.liquidacion.interes), "0.00");
    EXPECT_EQ(plain(sinValor.totalADepositar), "0.00");

    // a second fortnight without a liquidation: coefficient 1, not 0
    const auto q2 = key(2000, 6, 0, 2, kQuincenal, true);
    addDeclaration(q2, true);
    addDetail(q2, 1, QDate(2000, 6, 20), money("1000.00"));
    const auto r = of(q2);
    EXPECT_EQ(r.liquidacion.coeficiente->valor(), 1);
    EXPECT_EQ(plain(r.liquidacion.subtotal), "1000.00");
    EXPECT_EQ(plain(r.liquidacion.interes), "0.00");
    EXPECT_EQ(plain(r.totalADepositar), "1000.00");
}

} // namespace
