// frmPCuentas: entering, changing and deleting payments on account.

#include "detail/detail_fixture.h"
#include "detail/detail_texts.h"
#include "detail/ui/frm_p_cuentas.h"
#include "store/ui/entry_controls.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace kivar;
using namespace kivar::test;

// Takes one payment on account from entry to deletion in frmPCuentas, pressing the cmdMant buttons
// by index: 0 adds, 1 changes, 2 deletes and 4 stores. The steps share one form and depend on
// their order, since the change and the deletion act on the payment stored before them. The form's
// state, the total label and the notifier log show the outcome of the steps.
TEST(PCuentasForm, AddRefuseChangeAndDelete)
{
    DetailFixture f;
    f.ctx.setCurrent(f.retMensual, false);
    frmPCuentas form(f.ctx);
    ASSERT_TRUE(form.prepare({"Pagos a cuenta", false, true})) << f.notifier.last().toStdString();
    auto click = [&](int i) { form.findChild<QPushButton*>(QStringLiteral("cmdMant(%1)").arg(i))->click(); };
    auto* fecha = form.findChild<DateField*>("txtFechaPago");
    auto* importe = form.findChild<ValidatedField*>("txtTotalImp");
    EXPECT_EQ(form.estado(), frmPCuentas::Estado::SinDatos);

    click(0);
    fecha->setValue(QDate::currentDate().addDays(1));
    importe->setValue(QVariant::fromValue(money("5.00")));
    click(4);
    ASSERT_EQ(f.notifier.log.size(), 1);
    EXPECT_EQ(f.notifier.last(), DetailText::pagoFechaFutura);
    EXPECT_EQ(f.notifier.log[0].focus, fecha);
    fecha->setValue(QDate::currentDate());
    // The refusal left the entry open with its 5.00, so correcting the date alone is enough to
    // store it.
    click(4);
    EXPECT_EQ(form.estado(), frmPCuentas::Estado::ConDatos);
    EXPECT_EQ(form.findChild<QLabel*>("lblTotal")->text(), "5,00");

    click(1);
    importe->setValue(QVariant::fromValue(money("7.50")));
    click(4);
    EXPECT_EQ(form.findChild<QLabel*>("lblTotal")->text(), "7,50");
    EXPECT_EQ(form.modelo()->record(0).value("nroPCuenta").toInt(), 2);  // renumbered on every store

    click(2);
    EXPECT_EQ(form.estado(), frmPCuentas::Estado::SinDatos);
    EXPECT_EQ(form.findChild<QLabel*>("lblTotal")->text(), "0,00");
    // Either a blank text or an invalid date counts as an emptied field.
    EXPECT_TRUE(fecha->text().trimmed().isEmpty() || !fecha->value().isValid());
}
