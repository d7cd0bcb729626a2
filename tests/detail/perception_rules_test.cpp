// Accepting perceptions, and what the perception form keeps on leaving:
// the compensation and the first-fortnight payment.

#include "detail/detail_fixture.h"
#include "detail/detail_leaving.h"
#include "detail/detail_texts.h"
#include "detail/perception_rules.h"
#include "store/form_kit.h"

using namespace kivar;
using namespace kivar::test;

namespace {

// The context can use the keys and contexto() of DetailFixture here because a base class is built
// before the members of the derived one.
struct Perceptions : ::testing::Test, DetailFixture {
    ContextoDetalle c = contexto(perMensual);

    // The taxable base stays at 1000.00 and the date and CUIT default to valid ones, so a case
    // shows just what it varies.
    static Percepcion per(const QString& tipo, const QString& letra, qint64 suc, qint64 em, const char* importe,
                          const QDate& fecha = QDate(2001, 5, 10), const QString& cuit = kOtroCuit)
    {
        return {cuit, fecha, tipo, letra, suc, em, money("1000.00"), money(importe)};
    }
};

} // namespace

TEST_F(Perceptions, EachCheckRefusesWithItsMessageAndField)
{
    // This row takes number 1 and is the voucher the "repeated voucher" case runs into. The other
    // cases use another letter, type or issue number, so that each meets the check it is named
    // for.
    ASSERT_FALSE(agregoPercepcion(ctx.appDb, c, per("F", "A", 1, 5, "10.00")).refusal);
    struct Case {
        const char* what;
        Percepcion row;
        MessageKind kind;
        QString text, control;
    };
    // A date after the declared month gives a Warning and one before it a Message, so the two need
    // separate cases. Texts that carry a value are written out in full, which also checks how the
    // value is put into them.
    const QList<Case> cases{
        {"own CUIT", per("F", "B", 1, 6, "1.00", QDate(2001, 5, 10), kCuit), MessageKind::Warning, DetailText::perCuitPropio,
         "txtCUIT"},
        {"next month", per("F", "B", 1, 6, "1.00", QDate(2001, 6, 1)), MessageKind::Warning, DetailText::perFechaPosterior,
         "txtFechaPer"},
        {"amount 0", per("F", "B", 1, 6, "0.00"), MessageKind::Warning, DetailText::perImporteCero, "txtImporte"},
        {"unknown type", per("X", "B", 1, 6, "1.00"), MessageKind::Warning,
         "Tipo de comprobante 'X' no es admitido como un tipo válido", "cboTipoComprobante"},
        {"unknown letter", per("F", "D", 1, 6, "1.00"), MessageKind::Warning,
         "Letra de comprobante 'D' no es admitida como una letra válida", "cboLetraComprobante"},
        {"letters are compared as written", per("F", "a", 1, 6, "1.00"), MessageKind::Warning,
         DetailText::perLetraInvalida("a"), "cboLetraComprobante"},
        {"repeated voucher", per("F", "A", 1, 5, "1.00"), MessageKind::Warning, DetailText::perRepetida, "txtNroSuc"},
        {"previous month", per("F", "B", 1, 6, "1.00", QDate(2001, 4, 30)), MessageKind::Message,
         DetailText::perFueraDePeriodo, "txtFechaPer"},
        {"amount under -9.999.999,99", per("C", "B", 1, 6, "-10000000.00"), MessageKind::Warning,
         "Importe de percepción: el valor debe ser mayor o igual a -9.999.999,99.", "txtImporte"},
    };
    for (const auto& e : cases) {
        const Aceptacion a = agregoPercepcion(ctx.appDb, c, e.row);
        // An ASSERT, because the lines after it dereference the refusal.
        ASSERT_TRUE(a.refusal) << e.what;
        EXPECT_EQ(a.refusal->kind, e.kind) << e.what;
        EXPECT_EQ(a.refusal->text, e.text) << e.what;
        EXPECT_EQ(a.refusal->field, e.control) << e.what;
    }
    // Another letter, another type, or a blank letter make another voucher;
    // a credit note carries a negative amount.
    for (const auto& p : {per("F", "B", 1, 5, "1.00"), per("D", "A", 1, 5, "1.00"), per("C", " ", 1, 5, "-3.00")}) {
        const Aceptacion a = agregoPercepcion(ctx.appDb, c, p);
        EXPECT_FALSE(a.refusal) << a.refusal->text.toStdString();
    }
    // One row from the start and three accepted vouchers make 5 the next number, so the refused
    // cases stored nothing. The sum agrees: 10.00 + 1.00 + 1.00 - 3.00 = 9.00.
    EXPECT_EQ(siguienteNumero(ctx.appDb, tablaPercepciones(), perMensual), 5);
    EXPECT_EQ(FormKit::SumMoney(ctx.appDb, QStringLiteral("percepciones"), QStringLiteral("importe"), condicionDDJJ(perMensual)), money("9.00"));

    QString msg, campo = "untouched";
    // Checking a change to row 1, which already holds this voucher, finds no repetition.
    // Acceptance is an empty text and leaves campo as it was.
    EXPECT_EQ(percepcionCorrecta(ctx.appDb, c, per("F", "A", 1, 5, "2.00"), true, 1, msg, campo), "");
    EXPECT_EQ(campo, "untouched");
    EXPECT_EQ(percepcionCorrecta(ctx.appDb, c, per("", "A", 1, 9, "2.00"), false, 0, msg, campo),
              DetailText::perTipoInvalido(""));
    // Column names are matched without regard to case, and a column without a control of its own
    // gives an empty name.
    EXPECT_EQ(controlPercepcion("cuitagper"), "txtCUIT");
    EXPECT_EQ(controlPercepcion("LETRACOMP"), "cboLetraComprobante");
    EXPECT_EQ(controlPercepcion("baseImp"), "");
}

TEST_F(Perceptions, TotalLimitCountsCreditNotes)
{
    // Amounts are summed with their sign. This row reaches the limit, one cent more is refused,
    // and the credit note of -0.01 lowers the total to 9,999,999.98, so the same voucher then
    // fits.
    ASSERT_FALSE(agregoPercepcion(ctx.appDb, c, per("F", "A", 1, 1, "9999999.99")).refusal);
    const Aceptacion over = agregoPercepcion(ctx.appDb, c, per("F", "A", 1, 2, "0.01"));
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->text, DetailText::perTotalMaximo);
    EXPECT_EQ(over.refusal->field, "txtImporte");
    const Aceptacion credit = agregoPercepcion(ctx.appDb, c, per("C", "A", 1, 3, "-0.01"));
    ASSERT_FALSE(credit.refusal);
    EXPECT_FALSE(agregoPercepcion(ctx.appDb, c, per("F", "A", 1, 2, "0.01")).refusal);
    // The other rows now add up to 10,000,000.00, and the credit note was what kept the total
    // within the limit. Turning it into +0.01 would give 10,000,000.01.
    EXPECT_TRUE(modificoPercepcion(ctx.appDb, c, credit.nro, per("C", "A", 1, 3, "0.01")).refusal);
}

TEST_F(Perceptions, CompensationControlsFollowRegimeStateAndTotal)
{
    // A row in perComp is what allows a regime to compensate; the fortnightly one has none.
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    EXPECT_TRUE(compensacionPermitida(ctx.systemDb, kMensual));
    EXPECT_FALSE(compensacionPermitida(ctx.systemDb, kQuincenal));

    // The first three fields are what goes into controlesCompensacion and the last four what must
    // come out.
    struct Case {
        bool permitida;
        int estado;
        const char* perSop;
        bool visible, habilitado, etiqueta, vaciar;
    };
    // A total of 0.00 still leaves the control enabled, but one cent below hides it and asks for
    // its value to be emptied. State 2 shows the control disabled, and state 5 leaves just the
    // label.
    for (const Case& k : QList<Case>{{false, 1, "10.00", false, false, false, false},
                                     {true, 1, "10.00", true, true, true, false},
                                     {true, 1, "0.00", true, true, true, false},
                                     {true, 2, "10.00", true, false, true, false},
                                     {true, 5, "0.00", false, false, true, false},
                                     {true, 1, "-0.01", false, false, false, true}}) {
        const auto r = controlesCompensacion(k.permitida, k.estado, money(k.perSop));
        const auto where = ::testing::Message() << k.permitida << " " << k.estado << " " << k.perSop;
        EXPECT_EQ(r.visible, k.visible) << where;
        EXPECT_EQ(r.habilitado, k.habilitado) << where;
        EXPECT_EQ(r.etiquetaVisible, k.etiqueta) << where;
        EXPECT_EQ(r.vaciar, k.vaciar) << where;
    }
    // The compensation is taken off the perceptions, and an absent one takes off nothing.
    EXPECT_EQ(percepcionesADepositar(money("1000.00"), money("1000.00")), Money());
    EXPECT_EQ(percepcionesADepositar(money("1000.00"), std::nullopt), money("1000.00"));
}

TEST_F(Perceptions, LeavingChecksCompensationAndFirstFortnightPayment)
{
    const auto none = std::nullopt;
    // Qt treats a null QString as equal to "", so a result without refusal compares as an empty
    // text.
    auto refusal = [](const Salida& s) { return s.refusal ? s.refusal->text : QString(); };
    const Money mil = money("1000.00");
    // Monthly: 0 <= compensation <= perceptions.
    EXPECT_EQ(refusal(controloSalidaPer(true, none, {}, true, mil, mil)), "");
    // The compensation may equal the perceptions, as 1000.00 did above; one cent over is refused.
    EXPECT_EQ(refusal(controloSalidaPer(true, none, {}, true, money("1000.01"), mil)), DetailText::compensacionFuera);
    EXPECT_EQ(refusal(controloSalidaPer(true, none, {}, true, money("-0.01"), mil)), DetailText::compensacionFuera);
    // With perceptions of -5.00 no compensation lies between 0 and the total, so even zero is
    // refused. An empty one, tried further down, is not held to the range.
    EXPECT_EQ(refusal(controloSalidaPer(true, none, {}, true, Money(), money("-5.00"))), DetailText::compensacionFuera);
    EXPECT_EQ(controloSalidaPer(true, none, {}, true, money("1000.01"), mil).refusal->field, "txtComp");
    EXPECT_EQ(refusal(controloSalidaPer(true, none, {}, true, none, mil)), "");
    // Second fortnight.
    EXPECT_EQ(refusal(controloSalidaPer(false, money("10.00"), Money(), true, none, {})), DetailText::perPagoQ1NoCero);
    // When the first fortnight's total is zero or negative, the payment has to be zero, which is
    // what the next case shows passing.
    EXPECT_EQ(refusal(controloSalidaPer(false, money("10.00"), money("-1.00"), true, none, {})), DetailText::perPagoQ1NoCero);
    EXPECT_EQ(refusal(controloSalidaPer(false, Money(), money("-1.00"), true, none, {})), "");
    EXPECT_EQ(refusal(controloSalidaPer(false, money("10.01"), money("10.00"), true, none, {})), DetailText::perPagoQ1Mayor);
    EXPECT_EQ(refusal(controloSalidaPer(false, money("10.00"), money("10.00"), true, none, {})), "");
    // An empty payment is no refusal but a question to the user, and the fourth argument decides
    // whether it is asked.
    EXPECT_TRUE(controloSalidaPer(false, none, money("10.00"), true, none, {}).preguntar);
    EXPECT_FALSE(controloSalidaPer(false, none, money("10.00"), false, none, {}).preguntar);

    // Stored totals: a value is written into the declaration's one row, an empty one deletes it.
    EXPECT_FALSE(guardoTotalesPer(ctx.appDb, perMensual, true, none, money("30.00")));
    // The second store replaces 30.00 with 40.00 in the same row; a second row for the declaration
    // would make the count 2.
    EXPECT_FALSE(guardoTotalesPer(ctx.appDb, perMensual, true, none, money("40.00")));
    EXPECT_EQ(count("totalesPer", perMensual), 1);
    EXPECT_EQ(cargoTotalesPer(ctx.appDb, perMensual, true).compensacion, money("40.00"));
    EXPECT_FALSE(guardoTotalesPer(ctx.appDb, perQ2, false, money("5.00"), none));
    EXPECT_EQ(cargoTotalesPer(ctx.appDb, perQ2, false).pagoQ1, money("5.00"));
    EXPECT_FALSE(cargoTotalesPer(ctx.appDb, perQ2, false).compensacion);
    // For a monthly declaration the first-fortnight payment of 5.00 is not kept. With the
    // compensation empty too nothing remains to store, so the row goes, while that of perQ2 stays.
    EXPECT_FALSE(guardoTotalesPer(ctx.appDb, perMensual, true, money("5.00"), none));
    EXPECT_EQ(count("totalesPer", perMensual), 0);
    EXPECT_EQ(count("totalesPer", perQ2), 1);
}
