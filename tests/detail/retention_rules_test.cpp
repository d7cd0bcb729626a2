// Accepting, numbering and totalling retentions.

#include "detail/detail_fixture.h"
#include "detail/detail_leaving.h"
#include "detail/detail_texts.h"
#include "detail/retention_rules.h"
#include "store/form_kit.h"
#include "store/transaction.h"

#include <algorithm>

using namespace kivar;
using namespace kivar::test;

namespace {

// Most tests work on the monthly declaration through c. Its initializer calls contexto(), which is
// ready by then because base classes are constructed before members.
struct Retentions : ::testing::Test, DetailFixture {
    ContextoDetalle c = contexto(retMensual);

    Retencion ret(const QDate& fecha, qint64 suc, qint64 em, const char* importe, const QString& cuit = kOtroCuit)
    {
        return {cuit, fecha, suc, em, money(importe)};
    }
    // Adds a row that has to be accepted and returns the number it was given. The failure text is
    // streamed only when the expectation fails, that is, when a refusal exists, so dereferencing
    // it there is valid.
    int add(const Retencion& r)
    {
        const Aceptacion a = agregoRetencion(ctx.appDb, c, r);
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
        return a.nro;
    }
};

// One refused row: what labels the case in failure output, and control is the name of the form
// control that the refusal must point to.
struct Expected {
    const char* what;
    Retencion row;
    MessageKind kind;
    QString text;
    QString control;
};

} // namespace

TEST_F(Retentions, EachCheckRefusesWithItsMessageAndField)
{
    // This row is the one that the 1/5 cases below collide with, and the only one that may be left
    // in the table after the loop.
    add(ret(QDate(2001, 5, 10), 1, 5, "100.00"));
    // Most rows break a single check and use the free numbers 2/1. The repeated 1/5 has another
    // date, so the date plays no part in repetition. The combined case has the own CUIT, a June
    // date and the taken 1/5 at once, which fixes the CUIT check as the first of the three. The
    // 1991 date also lies before the declared month but must give the minimum-date text. The
    // previous month is the one case that comes as a Message instead of a Warning.
    const QList<Expected> cases{
        {"the agent's own CUIT", ret(QDate(2001, 5, 10), 2, 1, "1.00", kCuit), MessageKind::Warning,
         DetailText::retCuitPropio, "txtCUIT"},
        {"first day of the next month", ret(QDate(2001, 6, 1), 2, 1, "1.00"), MessageKind::Warning,
         DetailText::retFechaPosterior, "txtFechaRet"},
        {"repeated branch and issue", ret(QDate(2001, 5, 11), 1, 5, "1.00"), MessageKind::Warning, DetailText::retRepetida,
         "txtNroSuc"},
        {"previous month", ret(QDate(2001, 4, 30), 2, 1, "1.00"), MessageKind::Message, DetailText::retFueraDePeriodo,
         "txtFechaRet"},
        {"own CUIT and a later date: the CUIT first", ret(QDate(2001, 6, 1), 1, 5, "1.00", kCuit),
         MessageKind::Warning, DetailText::retCuitPropio, "txtCUIT"},
        {"bad check digit", ret(QDate(2001, 5, 10), 2, 1, "1.00", "20123456785"), MessageKind::Warning,
         DetailText::cuitInvalido, "txtCUIT"},
        {"before 1992", ret(QDate(1991, 12, 31), 2, 1, "1.00"), MessageKind::Warning, DetailText::fechaMinima,
         "txtFechaRet"},
        {"branch 10000", ret(QDate(2001, 5, 10), 10000, 1, "1.00"), MessageKind::Warning,
         "Número de sucursal: el valor debe ser menor o igual a 9999.", "txtNroSuc"},
        {"issue 0", ret(QDate(2001, 5, 10), 2, 0, "1.00"), MessageKind::Warning,
         "Número de emisión: el valor debe ser mayor o igual a 1.", "txtNroEm"},
        {"amount 0", ret(QDate(2001, 5, 10), 2, 1, "0.00"), MessageKind::Warning,
         "Importe de retención: el valor debe ser mayor o igual a 0,01.", "txtImpRet"},
    };
    for (const auto& e : cases) {
        const Aceptacion a = agregoRetencion(ctx.appDb, c, e.row);
        // Stops the test when there is no refusal, since the lines below dereference it.
        ASSERT_TRUE(a.refusal) << e.what;
        EXPECT_EQ(a.refusal->kind, e.kind) << e.what;
        EXPECT_EQ(a.refusal->text, e.text) << e.what;
        EXPECT_EQ(a.refusal->field, e.control) << e.what;
    }
    // None of the refused rows was written, and the number 2 given next shows that refusals use up
    // no numbers either.
    EXPECT_EQ(count("retenciones", retMensual), 1);

    // The last day of the month, branch 0 and the highest issue pass.
    EXPECT_EQ(add(ret(QDate(2001, 5, 31), 0, 99999999, "1.00")), 2);
}

TEST_F(Retentions, RetencionCorrectaHasTheContractTheImportReliesOn)
{
    const int first = add(ret(QDate(2001, 5, 10), 1, 5, "100.00"));
    // Both start with text in them to show what an accepted row does to the output parameters: msg
    // is emptied, while campo keeps what it had.
    QString msg = "old", campo = "untouched";
    // A month before the declared one passes: only the form refuses it.
    EXPECT_EQ(retencionCorrecta(ctx.appDb, c, ret(QDate(2001, 4, 1), 1, 6, "1.00"), false, 0, msg, campo), "");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(campo, "untouched");
    // Changing a row and keeping its numbers is no repetition of itself.
    EXPECT_EQ(retencionCorrecta(ctx.appDb, c, ret(QDate(2001, 5, 10), 1, 5, "1.00"), true, first, msg, campo), "");
    // Naming a different row as the one being changed turns row first into another row, so its 1/5
    // now counts as repeated.
    EXPECT_EQ(retencionCorrecta(ctx.appDb, c, ret(QDate(2001, 5, 10), 1, 5, "1.00"), true, first + 1, msg, campo),
              DetailText::retRepetida);
    // The check reports a field name here, not a control name; the txt names come from
    // controlRetencion, tried below.
    EXPECT_EQ(campo, "nroSuc");
    // The same numbers in another declaration are no repetition.
    EXPECT_EQ(retencionCorrecta(ctx.appDb, contexto(retQ2), ret(QDate(2001, 5, 10), 1, 5, "1.00"), false, 0, msg, campo),
              "");
    // A missing date is no date inside the declared month.
    EXPECT_EQ(retencionCorrecta(ctx.appDb, c, ret(QDate(), 1, 7, "1.00"), false, 0, msg, campo), DetailText::retFechaPosterior);

    // The lookup has to accept the lower-case nrosuc, although the check above reports nroSuc. For
    // importe it returns an empty string, not the txtImpRet seen in refusals of the amount.
    for (const auto& [campoError, control] : QList<QPair<QString, QString>>{
             {"CUITAGRET", "txtCUIT"}, {"fechaRet", "txtFechaRet"}, {"nrosuc", "txtNroSuc"}, {"importe", ""}})
        EXPECT_EQ(controlRetencion(campoError), control) << campoError.toStdString();
}

TEST_F(Retentions, TotalLimitOnAddAndOnChange)
{
    // Leaves 0.99 of room below the highest total, 9,999,999.99. Adding 1.00 would make
    // 10,000,000.00 and is refused; adding 0.99 lands on the limit and passes; after that even
    // 0.01 is too much.
    const int big = add(ret(QDate(2001, 5, 1), 1, 1, "9999999.00"));
    // Compares the text as well, so that a refusal for another reason is not taken for the total
    // limit.
    auto refusedOn = [&](const Aceptacion& a) { return a.refusal && a.refusal->text == DetailText::retTotalMaximo; };
    EXPECT_TRUE(refusedOn(agregoRetencion(ctx.appDb, c, ret(QDate(2001, 5, 2), 1, 2, "1.00"))));
    const int small = add(ret(QDate(2001, 5, 2), 1, 2, "0.99"));  // exactly 9.999.999,99
    EXPECT_TRUE(refusedOn(agregoRetencion(ctx.appDb, c, ret(QDate(2001, 5, 3), 1, 3, "0.01"))));
    // The same row can be tried again to read its field because the refused attempt stored
    // nothing.
    EXPECT_EQ(agregoRetencion(ctx.appDb, c, ret(QDate(2001, 5, 3), 1, 3, "0.01")).refusal->field, "txtImpRet");

    // Changing a row counts every other row plus its new amount.
    EXPECT_FALSE(modificoRetencion(ctx.appDb, c, small, ret(QDate(2001, 5, 2), 1, 2, "0.99")).refusal);
    // The other row holds 9,999,999.00, so 1.00 here gives 10,000,000.00. The row's old 0.99 must
    // be left out of the sum, or the unchanged amount just before would have been refused too.
    EXPECT_TRUE(refusedOn(modificoRetencion(ctx.appDb, c, small, ret(QDate(2001, 5, 2), 1, 2, "1.00"))));
    // Lowering this row to 0.01 makes room for the next change: 9,999,999.98 + 0.01 is exactly the
    // limit, and one cent more in the big row goes over it.
    EXPECT_FALSE(modificoRetencion(ctx.appDb, c, small, ret(QDate(2001, 5, 2), 1, 2, "0.01")).refusal);
    EXPECT_FALSE(modificoRetencion(ctx.appDb, c, big, ret(QDate(2001, 5, 1), 1, 1, "9999999.98")).refusal);
    EXPECT_TRUE(refusedOn(modificoRetencion(ctx.appDb, c, big, ret(QDate(2001, 5, 1), 1, 1, "9999999.99"))));
    // Summed from the table itself, which shows that the refused changes wrote nothing.
    EXPECT_EQ(FormKit::SumMoney(ctx.appDb, QStringLiteral("retenciones"), QStringLiteral("importe"), condicionDDJJ(retMensual)), money("9999999.99"));

    // A change keeps the row's number and key and writes its fields.
    const auto row = filaDe(ctx.appDb, tablaRetenciones(), retMensual, big);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("importe").value<Money>(), money("9999999.98"));
    EXPECT_EQ(row->value("cuitAgRet").toString(), kOtroCuit);
    // No row of this declaration is numbered 99, and the change comes back as a refusal.
    EXPECT_TRUE(modificoRetencion(ctx.appDb, c, 99, ret(QDate(2001, 5, 1), 1, 9, "1.00")).refusal);
}

TEST_F(Retentions, NumberingPrefillAndImportLeftovers)
{
    // i serves as day, issue number and expected row number. Only the fifth row has the other
    // CUIT, so the suggestion below can be traced to the last retention.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(add(ret(QDate(2001, 5, i), 1, i, "1.00", i == 5 ? kTercerCuit : kOtroCuit)), i);
    EXPECT_EQ(cuitSugerido(ctx.appDb, tablaRetenciones(), retMensual), kTercerCuit);
    // A declaration without rows has nothing to suggest and gives an empty string.
    EXPECT_EQ(cuitSugerido(ctx.appDb, tablaRetenciones(), retQ2), "");
    EXPECT_TRUE(eliminoFila(ctx.appDb, tablaRetenciones(), c, 3));
    // The second delete finds no row 3 and reports it by returning false.
    EXPECT_FALSE(eliminoFila(ctx.appDb, tablaRetenciones(), c, 3));
    // The gap at 3 is not filled: four rows are left, yet the next number is 6. Numbering by row
    // count would give 5, which is taken.
    EXPECT_EQ(add(ret(QDate(2001, 5, 9), 1, 9, "1.00")), 6);
    EXPECT_EQ(add(ret(QDate(2001, 5, 9), 1, 3, "1.00", kTercerCuit)), 7);  // the deleted numbers are free again
}

TEST_F(Retentions, FortnightTotalsSplitOnDaySixteenAndLeaveOtherMonthsOut)
{
    // Each amount has its own decimal place, so a total shows by its digits which rows went into
    // it: 11.00 is rows 1 and 2, 1100.00 is rows 3 and 4, 111111.00 is all six.
    addDetail(retQ2, 1, QDate(2001, 5, 1), money("1.00"));
    addDetail(retQ2, 2, QDate(2001, 5, 15), money("10.00"));
    addDetail(retQ2, 3, QDate(2001, 5, 16), money("100.00"));
    addDetail(retQ2, 4, QDate(2001, 5, 31), money("1000.00"));
    // This row and the next have days that would fit a fortnight, but one is in another month and
    // the other in May of another year. They count in filas and total only.
    addDetail(retQ2, 5, QDate(2001, 4, 20), money("10000.00"));
    addDetail(retQ2, 6, QDate(2002, 5, 3), money("100000.00"));
    addDetail(retMensual, 1, QDate(2001, 5, 3), money("7.00"));  // another declaration
    const TotalesDetalle t = totalesDetalle(ctx.appDb, tablaRetenciones(), retQ2);
    EXPECT_EQ(t.filas, 6);
    EXPECT_EQ(t.q1, money("11.00"));
    EXPECT_EQ(t.q2, money("1100.00"));
    EXPECT_EQ(t.total, money("111111.00"));
    EXPECT_EQ(FormKit::SumMoney(ctx.appDb, QStringLiteral("retenciones"), QStringLiteral("importe"), condicionDDJJ(retQ2)), t.total);
    // The recount must agree with totalesDetalle in every field that the comparison covers,
    // including the rows outside the month.
    EXPECT_EQ(recuento(ctx.appDb, detalleSumado("retenciones"), retQ2), t);

    // February of a leap year ends on the 29th.
    const DeclarationKey feb = key(2000, 2, 0, 2, kQuincenal, true);
    addDetail(feb, 1, QDate(2000, 2, 29), money("3.00"));
    // With the month taken to end on the 28th, this row would drop out of q2.
    EXPECT_EQ(totalesDetalle(ctx.appDb, tablaRetenciones(), feb).q2, money("3.00"));
    EXPECT_EQ(totalesDetalle(ctx.appDb, tablaRetenciones(), retMensual).q1, money("7.00"));
    // A declaration with no rows totals zero.
    EXPECT_EQ(totalesDetalle(ctx.appDb, tablaRetenciones(), key(2001, 6, 0, 0, kMensual, true)).total, Money());
    EXPECT_EQ(recuento(ctx.appDb, detalleSumado("retenciones"), feb), totalesDetalle(ctx.appDb, tablaRetenciones(), feb));
}

TEST_F(Retentions, RowsAreWalkedPageByPageInNumberOrder)
{
    {
        // The inner block ends the transaction before the rows are read.
        Transaction tx(ctx.appDb);
        // Rows go in from the highest number down, so ascending order cannot come from insertion
        // order. The amount equals the row number, and i % 28 keeps the day between 1 and 28.
        for (int i = 1203; i >= 1; --i) addDetail(retMensual, i, QDate(2001, 5, 1 + i % 28), Money::fromRaw(i));
        tx.commit();
    }
    // A row of another declaration, which the walk must not visit.
    addDetail(retQ2, 1, QDate(2001, 5, 1), money("1.00"));
    QList<int> seen;
    qint64 sum = 0;
    recorroFilas(ctx.appDb, tablaRetenciones(), retMensual, [&](const Record& r) {
        seen << r.value("nroRet").toInt();
        sum += r.value("importe").value<Money>().raw();
    });
    ASSERT_EQ(seen.size(), 1203);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), 1203);
    // Size and order alone would miss one row visited twice while another is skipped, because
    // is_sorted accepts equal neighbours. The sum 724,206 would change.
    EXPECT_EQ(sum, 1203 * 1204 / 2);
}

TEST_F(Retentions, FirstFortnightPaymentOnLeaving)
{
    const auto none = std::nullopt;
    const Money q1 = money("11.00");
    // A payment equal to the first-fortnight total is allowed; one cent more is refused.
    EXPECT_FALSE(controloSalidaRet(false, q1, q1, true).refusal);
    const Salida over = controloSalidaRet(false, money("11.01"), q1, true);
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->text, DetailText::retPagoQ1Mayor);
    EXPECT_EQ(over.refusal->field, "txtPagQ1");
    // A missing payment is not refused outright but asks for a question to the user; with a zero
    // total and a false last argument there is no question.
    EXPECT_TRUE(controloSalidaRet(false, none, q1, true).preguntar);
    EXPECT_FALSE(controloSalidaRet(false, none, Money(), false).preguntar);
    // With the first argument true, the payment is not held against the total: 99.00 passes
    // although q1 is 11.00.
    EXPECT_FALSE(controloSalidaRet(true, money("99.00"), q1, true).refusal);

    EXPECT_FALSE(guardoPagoQ1Ret(ctx.appDb, retQ2, false, money("4.00"), q1));
    EXPECT_EQ(cargoPagoQ1Ret(ctx.appDb, retQ2, false), money("4.00"));
    // The refused payment leaves the stored 4.00 as it was.
    EXPECT_TRUE(guardoPagoQ1Ret(ctx.appDb, retQ2, false, money("11.01"), q1));
    EXPECT_EQ(cargoPagoQ1Ret(ctx.appDb, retQ2, false), money("4.00"));
    // Accepted without a refusal, yet no row is written for the monthly declaration.
    EXPECT_FALSE(guardoPagoQ1Ret(ctx.appDb, retMensual, true, money("4.00"), q1));
    EXPECT_EQ(count("totalesRet", retMensual), 0);
    // Saving no payment deletes the stored row, so loading afterwards finds nothing.
    EXPECT_FALSE(guardoPagoQ1Ret(ctx.appDb, retQ2, false, none, q1));
    EXPECT_EQ(count("totalesRet", retQ2), 0);
    EXPECT_FALSE(cargoPagoQ1Ret(ctx.appDb, retQ2, false));
}

TEST_F(Retentions, KeptTotalsFollowEveryStoreAndDeleteAndDecideTheLimit)
{
    addDetail(retQ2, 1, QDate(2001, 4, 30), money("5.00"));  // outside the month: total only
    // Taken once, after the first row is in; from here on the calls that receive q2 have to keep
    // it up to date.
    TotalesDetalle kept = totalesDetalle(ctx.appDb, tablaRetenciones(), retQ2);
    ContextoDetalle q2 = contexto(retQ2);
    // The context holds a pointer, so kept must stay alive as long as q2 is used.
    q2.totales = &kept;
    // Hides the fixture's add, which would store into the monthly declaration and leave these
    // totals alone.
    auto add = [&](const Retencion& r) {
        const Aceptacion a = agregoRetencion(ctx.appDb, q2, r);
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
        return a.nro;
    };
    const int a = add(ret(QDate(2001, 5, 15), 2, 1, "10.00"));
    const int b = add(ret(QDate(2001, 5, 16), 2, 2, "20.00"));
    // Moves the row from day 15 to day 20 and from 10.00 to 11.00, so the old amount has to leave
    // q1 and the new one enter q2.
    ASSERT_FALSE(modificoRetencion(ctx.appDb, q2, a, ret(QDate(2001, 5, 20), 2, 1, "11.00")).refusal);
    EXPECT_TRUE(eliminoFila(ctx.appDb, tablaRetenciones(), q2, b));
    add(ret(QDate(2001, 5, 1), 2, 3, "1.00"));
    // Read anew from the table as the reference: 5.00 outside the month, 11.00 in q2 and 1.00 in
    // q1, 17.00 in all.
    const TotalesDetalle fresh = totalesDetalle(ctx.appDb, tablaRetenciones(), retQ2);
    EXPECT_EQ(kept.filas, fresh.filas);
    EXPECT_EQ(kept.total, fresh.total);
    EXPECT_EQ(kept.q1, fresh.q1);
    EXPECT_EQ(kept.q2, fresh.q2);
    EXPECT_EQ(fresh.q1, money("1.00"));
    EXPECT_EQ(fresh.q2, money("11.00"));

    // The limit is checked against the kept total, to the cent.
    add(ret(QDate(2001, 5, 3), 2, 5, "9999982.99"));
    EXPECT_EQ(kept.total, money("9999999.99"));
    const Aceptacion over = agregoRetencion(ctx.appDb, q2, ret(QDate(2001, 5, 2), 2, 4, "0.01"));
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->text, DetailText::retTotalMaximo);
}
