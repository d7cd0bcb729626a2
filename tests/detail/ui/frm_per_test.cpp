// frmPer: the compensation of a monthly declaration and the payment of the
// first fortnight, as a user meets them.

#include "detail/detail_fixture.h"
#include "detail/detail_texts.h"
#include "detail/ui/frm_per.h"
#include "printing/printing_forms.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"
#include "support/recording_launcher.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

// Puts one frmPer at a time over a declaration held in the fixture's databases and works it
// through its fields and buttons. Tests insert their rows first, then call open, then type and
// click: button 0 adds, 4 stores the entry, and 6 checks the totals and writes or removes the
// totalesPer row. Outcomes are read from the notifier log, the labels and the tables. A pointer
// got from find or field lasts only until the next open, which replaces the form.
struct PerForm : ::testing::Test, DetailFixture {
    std::unique_ptr<frmPer> form;

    void open(const DeclarationKey& k)
    {
        ctx.setCurrent(k, k.quincena != 0);
        form = std::make_unique<frmPer>(ctx);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(form->prepare({"Percepciones", k.quincena == 0, true})) << notifier.last().toStdString();
    }
    template <typename T> T* find(const QString& name) { return form->findChild<T*>(name); }
    void click(int i) { find<QPushButton>(QStringLiteral("cmdMant(%1)").arg(i))->click(); }
    ValidatedField* field(const char* name) { return find<ValidatedField>(name); }
};

} // namespace

TEST_F(PerForm, CompensationUpToThePerceptionsOfAMonthlyDeclaration)
{
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    addDetail(perMensual, 1, QDate(2001, 5, 10), money("1000.00"));
    open(perMensual);
    ASSERT_FALSE(field("txtComp")->isHidden());
    EXPECT_TRUE(field("txtComp")->isEnabled());
    // One cent above the 1000.00 perceived is refused and nothing is stored; exactly 1000.00
    // passes and leaves 0,00 in lblPerDeduc.
    field("txtComp")->setValue(QVariant::fromValue(money("1000.01")));
    click(6);
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.last(), DetailText::compensacionFuera);
    EXPECT_EQ(count("totalesPer", perMensual), 0);
    field("txtComp")->setValue(QVariant::fromValue(money("1000.00")));
    EXPECT_EQ(find<QLabel>("lblPerDeduc")->text(), "0,00");
    click(6);
    // Still the one message of the refusal: the log was not cleared, so the second click added
    // none.
    EXPECT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(count("totalesPer", perMensual), 1);
}

TEST_F(PerForm, NegativePerceptionsHideTheCompensationAndOtherRegimesNeverShowIt)
{
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    addDetail(perMensual, 1, QDate(2001, 5, 10), money("-5.00"));
    // A compensation already stored meets perceptions of -5.00: the field is hidden, and button 6
    // removes the row without a message.
    addRow("totalesPer", perMensual, {{"compensacion", QVariant::fromValue(money("1.00"))}});
    open(perMensual);
    EXPECT_TRUE(field("txtComp")->isHidden());
    click(6);
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(count("totalesPer", perMensual), 0);

    // The test adds no perComp row for kQuincenal, and here even positive perceptions of 5.00
    // leave the field hidden.
    const DeclarationKey otro = key(2001, 5, 0, 0, kQuincenal, false);
    addDeclaration(otro);
    addDetail(otro, 1, QDate(2001, 5, 10), money("5.00"));
    open(otro);
    EXPECT_TRUE(field("txtComp")->isHidden());
}

TEST_F(PerForm, AddsACreditNoteAndRefusesAFirstFortnightPaymentOverANilTotal)
{
    open(perQ2);
    click(0);
    find<CuitField>("txtCUIT")->setValue(kOtroCuit);
    find<DateField>("txtFechaPer")->setValue(QDate(2001, 5, 20));
    // Index 3 is stored as "C" and index 1 of the letters as "A", as the row read back below
    // shows.
    find<QComboBox>("cboTipoComprobante")->setCurrentIndex(3);
    find<QComboBox>("cboLetraComprobante")->setCurrentIndex(1);
    field("txtNroSuc")->setValue(qlonglong(1));
    field("txtNroEm")->setValue(qlonglong(2));
    field("txtBase")->setValue(QVariant::fromValue(money("-100.00")));
    field("txtImporte")->setValue(QVariant::fromValue(money("-3.00")));
    click(4);
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    const auto row = filaDe(ctx.appDb, tablaPercepciones(), perQ2, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("tipoComprobante").toString(), "C");
    EXPECT_EQ(row->value("letraComprobante").toString(), "A");
    EXPECT_EQ(find<QLabel>("lblTotQ2")->text(), "-3,00");

    // The only perception, of 20 May, counts in the second fortnight, so the first has a nil total
    // and a payment of 10.00 is refused.
    field("txtPago")->setValue(QVariant::fromValue(money("10.00")));
    click(6);
    EXPECT_EQ(notifier.last(), DetailText::perPagoQ1NoCero);
    EXPECT_EQ(count("totalesPer", perQ2), 0);
}

// The printout carries the totals as the form shows them, a compensation
// typed and not yet stored included.
TEST_F(PerForm, ThePrintoutCarriesTheCompensationAsTyped)
{
    RecordingLauncher launcher;
    ctx.launcher = &launcher;
    ctx.systemDb.Insert("perComp", {{"nroReg", kMensual}});
    addDetail(perMensual, 1, QDate(2001, 5, 10), money("1000.00"));
    addRow("totalesPer", perMensual, {{"compensacion", QVariant::fromValue(money("100.00"))}});
    open(perMensual);
    field("txtComp")->setValue(QVariant::fromValue(money("250.50")));
    for (auto* b : form->findChildren<QPushButton*>())
        if (FormKit::actionOf(b) == QLatin1String("I")) {
            // click() does nothing on a disabled button, so it is enabled first whatever state the
            // form left it in.
            b->setEnabled(true);
            b->click();
        }
    ASSERT_EQ(launcher.forms(), QStringList{QStringLiteral("frmImpresion")}) << notifier.texts().join(" | ").toStdString();
    const PrintRequest& request = launcher.last().argsOf<PrintForm>();
    EXPECT_EQ(request.reporte, QStringLiteral("rpfrmper_compensacion"));
    const QStringList& f = request.formulas;
    EXPECT_TRUE(f.contains("tot1='1.000,00'")) << f.join(" | ").toStdString();
    EXPECT_TRUE(f.contains("tot2='250,50'")) << f.join(" | ").toStdString();
    // What remains after the typed amount: 1000.00 - 250.50 = 749.50. The stored 100.00 would have
    // given 900,00.
    EXPECT_TRUE(f.contains("tot3='749,50'")) << f.join(" | ").toStdString();
    EXPECT_EQ(count("totalesPer", perMensual), 1);  // printing stores nothing
}
