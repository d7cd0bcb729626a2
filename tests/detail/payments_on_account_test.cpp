// Payments on account: the checks of "Acep" and the table-wide numbering.

#include "detail/detail_fixture.h"
#include "detail/detail_texts.h"
#include "detail/payments_on_account.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// Today's date is handed to the rules as a parameter, so the results do not depend on the day the
// tests run.
struct Payments : ::testing::Test, DetailFixture {
    const QDate hoy{2024, 3, 15};
    int add(const DeclarationKey& k, const char* importe, const QDate& fecha = QDate(2001, 6, 10))
    {
        const Aceptacion a = agregoPagoCuenta(ctx.appDb, k, {fecha, money(importe)}, hoy);
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
        return a.nro;
    }
};

} // namespace

TEST_F(Payments, DateNotAfterTodayAndTotalLimitOnAddAndChange)
{
    // A payment dated today is accepted. Its 1.00 stays stored and counts in the sums below.
    add(retMensual, "1.00", hoy);
    const Aceptacion tomorrow = agregoPagoCuenta(ctx.appDb, retMensual, {hoy.addDays(1), money("1.00")}, hoy);
    ASSERT_TRUE(tomorrow.refusal);
    EXPECT_EQ(tomorrow.refusal->text, DetailText::pagoFechaFutura);
    EXPECT_EQ(tomorrow.refusal->field, "txtFechaPago");

    const int first = add(retMensual, "9999998.99");  // total 9.999.999,99
    // The total stands exactly at the limit, so the limit itself is allowed and one cent more is
    // not.
    const Aceptacion over = agregoPagoCuenta(ctx.appDb, retMensual, {hoy, money("0.01")}, hoy);
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->text, DetailText::pagosTotalMaximo);
    EXPECT_EQ(over.refusal->field, "txtTotalImp");
    // The limit is checked before the date.
    EXPECT_EQ(agregoPagoCuenta(ctx.appDb, retMensual, {hoy.addDays(1), money("0.01")}, hoy).refusal->text,
              DetailText::pagosTotalMaximo);
    // A change counts the other payments plus the new amount: 1.00 + 9,999,999.00 passes the
    // limit, 1.00 + 9,999,998.00 does not. The refused change must come first, because an accepted
    // one gives the payment another number and leaves `first` out of date.
    EXPECT_TRUE(modificoPagoCuenta(ctx.appDb, retMensual, first, {hoy, money("9999999.00")}, hoy).refusal);
    EXPECT_FALSE(modificoPagoCuenta(ctx.appDb, retMensual, first, {hoy, money("9999998.00")}, hoy).refusal);
    // Another declaration's payments do not count.
    add(retQ2, "9999999.99");
    EXPECT_EQ(totalPagosCuenta(ctx.appDb, retMensual), money("9999999.00"));

    const Aceptacion early = agregoPagoCuenta(ctx.appDb, perQ2, {QDate(1991, 12, 31), money("1.00")}, hoy);
    ASSERT_TRUE(early.refusal);
    EXPECT_EQ(early.refusal->text, DetailText::fechaMinima);
    // A refused payment leaves no row behind.
    EXPECT_EQ(count("pagCuentas", perQ2), 0);
}

TEST_F(Payments, EveryStoreTakesANumberAboveTheWholeTable)
{
    EXPECT_EQ(add(retMensual, "1.00"), 1);
    const int two = add(retMensual, "2.00");
    EXPECT_EQ(two, 2);
    EXPECT_EQ(add(perQ2, "3.00"), 3);
    // Changing a payment renumbers it above every other, also another declaration's.
    const Aceptacion changed = modificoPagoCuenta(ctx.appDb, retMensual, 1, {QDate(2001, 6, 11), money("1.50")}, hoy);
    ASSERT_FALSE(changed.refusal);
    EXPECT_EQ(changed.nro, 4);
    QList<int> numbers;
    recorroPagosCuenta(ctx.appDb, retMensual, [&](const Record& r) {
        numbers << r.value("nroPCuenta").toInt();
        if (r.value("nroPCuenta").toInt() == 4) {
            EXPECT_EQ(r.value("importe").value<Money>(), money("1.50"));
        }
    });
    // Number 1 is gone: the change moved the payment to 4 and did not leave a second row.
    EXPECT_EQ(numbers, QList<int>({2, 4}));
    // A payment of another declaration cannot be changed or deleted from this one.
    EXPECT_TRUE(modificoPagoCuenta(ctx.appDb, retMensual, 3, {hoy, money("1.00")}, hoy).refusal);
    // Payment 3 belongs to perQ2, so the number alone is not enough to reach it.
    EXPECT_FALSE(eliminoPagoCuenta(ctx.appDb, retMensual, 3));
    EXPECT_TRUE(eliminoPagoCuenta(ctx.appDb, retMensual, 4));
    // The highest number left is 3, in another declaration, so 4 is given out again: numbers
    // follow the highest one stored, not a running counter.
    EXPECT_EQ(add(retMensual, "1.00"), 4);
    EXPECT_EQ(count("pagCuentas", perQ2), 1);
}
