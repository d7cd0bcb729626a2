// The restore button beside a due date: Tab goes from the typed due date to
// the next entry, Enter there keeps the typed date, and the button answers
// its own access key.

#include "liquidation/ui/frm_liq_imp_q1.h"
#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/liquidation_form_test.h"
#include "shell/ui/form_keys.h"
#include "store/ui/entry_controls.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace kivar;
using namespace kivar::test;

namespace {

// Types `typed` over the due date, Tabs on and presses Enter: where the
// focus went and what the due date then holds.
struct AfterTabEnter {
    QString focus;
    QString vence;
};
AfterTabEnter tabThenEnter(QDialog* form, DateField* vence, const QString& typed)
{
    QApplication::setActiveWindow(form);
    vence->setFocus();
    vence->clear();
    typeText(vence, typed);
    pressKey(vence, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    const QString name = focus ? focus->objectName() : QString();
    if (focus) pressKey(focus, Qt::Key_Return);
    return {name, vence->text()};
}

struct RestoreQ1 : LiquidationFormTest<frmLiqImpQ1> {
    DeclarationKey k = key(2000, 5, 0, 0, kMensual, true);
    void SetUp() override
    {
        addDeclaration(k);
        addDetail(k, 1, QDate(2000, 5, 3), money("12500.00"));
        dueDate(kMensual, false, 2000, 5, 0, QDate(2000, 6, 15));
        ctx.setCurrent(k, false);
        form = std::make_unique<frmLiqImpQ1>(ctx);
        ASSERT_TRUE(form->prepare({2, "Liquidación final mensuales"})) << notifier.last().toStdString();
        form->show();
    }
};

} // namespace

TEST_F(RestoreQ1, TabFromTheDueDateSkipsTheRestoreButtonAndEnterKeepsTheTypedDate)
{
    click("Mod");
    ASSERT_EQ(text("lblVenceSist"), "15/06/2000");
    const AfterTabEnter r = tabThenEnter(form.get(), find<DateField>("txtVence"), "20/06/2000");
    EXPECT_EQ(r.focus, "txtDep");
    EXPECT_EQ(r.vence, "20/06/2000");

    // Its access key, shown in its tooltip, still puts the official date back.
    auto* rest = find<QPushButton>("cmdRest");
    const QChar k = accessKeyOf(rest->property("kivar_name_key").toString());
    ASSERT_FALSE(k.isNull());
    EXPECT_EQ(rest->shortcut(), QKeySequence(QStringLiteral("Alt+") + k.toUpper()));
    EXPECT_TRUE(rest->toolTip().endsWith(QStringLiteral("(Alt+%1)").arg(k.toUpper())));
    if (form->estado() != frmLiqImpQ1::Estado::Edicion) click("Mod");  // Enter accepted
    EXPECT_EQ(find<DateField>("txtVence")->text(), "20/06/2000");
    rest->click();
    EXPECT_EQ(find<DateField>("txtVence")->text(), "15/06/2000");
}

TEST_F(RestoreQ1, InterestFormTabsFromTheDueDateToThePaymentDate)
{
    dueDate(kMensual, false, 2001, 6, 0, QDate(2001, 7, 10));
    frmLiqInt interes(ctx);
    ASSERT_TRUE(interes.prepare({"Liquidación de intereses y recargos", kMensual, "Régimen mensual", "ret", true}));
    interes.show();
    interes.accion("M");
    auto* año = interes.findChild<QLineEdit*>("txtAño");
    año->clear();
    typeText(año, "2001");
    auto* mes = interes.findChild<QComboBox*>("cboPeriodo");
    mes->setCurrentIndex(mes->findText("6"));
    emit mes->activated(mes->currentIndex());
    ASSERT_EQ(interes.findChild<QLabel*>("lblVenceSist")->text(), "10/07/2001");
    const AfterTabEnter r = tabThenEnter(&interes, interes.findChild<DateField*>("txtVence"), "20/07/2001");
    EXPECT_EQ(r.focus, "txtPago");
    EXPECT_EQ(r.vence, "20/07/2001");
}
