/*
 * Drives the declaration browser and the copy form through their own controls: buttons are
 * clicked, fields set, and header or tree signals emitted. The checks then read the form's state,
 * the current key in ctx and the stored rows. A row stored after the form is open shows up only
 * once the form reloads, through activar() or after a copy. Forms the browser would open are
 * recorded by the launcher, and a result scripted there beforehand stands for what the user did in
 * them.
 */
#include "detail/detail_forms.h"
#include "liquidation/liquidation_forms.h"
#include "declarations/ui/browser_fixture.h"
#include "declarations/declaration_texts.h"
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "store/ui/entry_controls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace kivar;
using namespace kivar::test;

namespace {

struct Browser : BrowserFixture {
    QStringList usable()
    {
        // Captions come out in index order, so a test compares the whole button bar at once.
        // isHidden() is asked instead of isVisible() because open() does not itself show the
        // window, and a child of a window not shown is never visible.
        QStringList out;
        for (int i = 0; i < 8; ++i)
            if (!button(i)->isHidden() && button(i)->isEnabled()) out << button(i)->text();
        return out;
    }
    int currentSequence() { return form->lista().value("secuencia").toInt(); }
};

} // namespace

TEST_F(Browser, StatesSwitchTheRightButtons)
{
    // Walks the states in order: empty list, entry open, entry cancelled, then a list with one
    // row.
    open(kMensual, "ret");
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ListaVacia);
    EXPECT_EQ(usable(), QStringList({"Agregar", "Salir"}));
    EXPECT_EQ(find<QTableWidget>("grdDatos")->rowCount(), 0);
    EXPECT_TRUE(find<QTreeWidget>("tvwDatos")->isHidden());

    button(0)->click();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::Agregando);
    EXPECT_EQ(usable(), QStringList({"Agregar", "Acep", "Canc", "Salir"}));
    EXPECT_TRUE(find<QWidget>("fmeAux")->isEnabled());
    // With the grid locked, the current row cannot change under an open entry.
    EXPECT_FALSE(find<QWidget>("grdDatos")->isEnabled());

    button(5)->click();  // Canc
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ListaVacia);

    // Stored directly, so the form knows nothing of it until activar() reads the list again and
    // makes the row current.
    addDeclaration(key(2001, 5, 0, 0, kMensual, true));
    form->activar();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
    EXPECT_EQ(usable(), QStringList({"Agregar", "Imp", "Eliminar", "SprItem", "Salir", "Copiar DDJJ"}));
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 0, 0, kMensual, true));
}

TEST_F(Browser, AddingSelectsTheNewDeclaration)
{
    // The one stored declaration has percibido true. Nothing typed below sets that flag, yet the
    // added declaration is expected to come out with it true as well.
    addDeclaration(key(2001, 3, 0, 1, kQuincenal, false), true);
    open(kQuincenal, "per");
    button(0)->click();
    find<YearField>("txtAño")->setText("2001");
    // Setting the text from code does not move the focus out of the field, so the year check is
    // run by hand before the month is chosen.
    form->controloAño();
    auto* mes = find<QComboBox>("cboPeriodo");
    mes->setCurrentIndex(mes->findText("5"));
    auto* quincena = find<QComboBox>("cboQuincena");
    EXPECT_FALSE(quincena->isHidden());
    // No fortnight is preselected; the user has to choose one.
    EXPECT_EQ(quincena->currentIndex(), -1);
    quincena->setCurrentIndex(quincena->findText("2"));
    find<QComboBox>("cboSecuencia")->setCurrentIndex(0);
    button(4)->click();  // Acep
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
    EXPECT_EQ(form->lista().recordCount(), 2);
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 0, 2, kQuincenal, false));
    EXPECT_TRUE(ctx.currentPercibido);
    // The grid and the record list behind it must stand on the same row, or the buttons would act
    // on another declaration than the one highlighted.
    EXPECT_EQ(find<QTableWidget>("grdDatos")->currentRow(), form->lista().position());

    // The same again is refused and the entry stays open with what was typed.
    button(0)->click();
    // The entry is filled again from the start, with the same widgets: mes and quincena still
    // point at live controls.
    find<YearField>("txtAño")->setText("2001");
    form->controloAño();
    mes->setCurrentIndex(mes->findText("5"));
    quincena->setCurrentIndex(quincena->findText("2"));
    find<QComboBox>("cboSecuencia")->setCurrentIndex(0);
    button(4)->click();
    EXPECT_EQ(notifier.last(), DeclarationText::yaExiste);
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::Agregando);
    EXPECT_EQ(find<YearField>("txtAño")->text(), "2001");
}

TEST_F(Browser, MonthEntryKeepsTwoDigitsAtMost)
{
    open(kMensual, "ret");
    button(0)->click();
    auto* edit = find<QComboBox>("cboPeriodo")->lineEdit();
    edit->setText("123");
    EXPECT_EQ(edit->text(), "12");
    // A character that is not a digit empties the field instead of leaving the 1, while surplus
    // digits are only cut off: "123" becomes "12".
    edit->setText("1a");
    EXPECT_EQ(edit->text(), "");
}

TEST_F(Browser, SequenceAboveNineSelectsTheLastItemAndShowsTheNumber)
{
    // The combo has eleven items, codes 0 to 10. Sequence 12 has no item of its own, so the last
    // one stands for it and the number field shows 12; sequence 3 has its item and needs no
    // number.
    addDeclaration(key(2001, 5, 12, 0, kMensual, true));
    addDeclaration(key(2001, 6, 3, 0, kMensual, true));
    open(kMensual, "ret");
    auto* tipo = find<QComboBox>("cboSecuencia");
    auto* nro = find<ValidatedField>("txtNroRec");
    ASSERT_EQ(currentSequence(), 12);
    EXPECT_EQ(tipo->currentIndex(), tipo->count() - 1);
    EXPECT_EQ(tipo->count(), 11);
    EXPECT_EQ(nro->text(), "12");
    EXPECT_FALSE(nro->isHidden());

    // Row 1 is June, as the list runs by period within the year.
    find<QTableWidget>("grdDatos")->setCurrentCell(1, 0);
    ASSERT_EQ(currentSequence(), 3);
    EXPECT_EQ(tipo->currentData().toInt(), 3);
    EXPECT_TRUE(nro->isHidden());
    EXPECT_EQ(ctx.currentKey.periodo, 6);
}

TEST_F(Browser, CopySelectsTheCopyAndSortKeepsTheSelection)
{
    addDeclaration(key(2001, 5, 0, 2, kQuincenal, true), true);
    addDeclaration(key(2002, 1, 0, 1, kQuincenal, true), true);
    open(kQuincenal, "ret");
    // The copy form would have made sequence 3 of the first declaration.
    addDeclaration(key(2001, 5, 3, 2, kQuincenal, true), true);
    // The row to go to is described by five columns; regime and kind were already fixed when the
    // browser was opened.
    Record found;
    for (const auto& [field, value] : QList<QPair<QString, QVariant>>{
             {"cuit", kCuit}, {"año", 2001}, {"periodo", 5}, {"secuencia", 3}, {"quincena", 2}})
        found.setValue(field, value);
    // The answer has to be in place before the click, because the browser uses the result of the
    // copy form within that same click.
    launcher.answer<CopyDeclarationForm>({true, found});
    button(7)->click();
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests[0].form, "frmCopiarDDJJ");
    EXPECT_EQ(launcher.requests[0].argsOf<CopyDeclarationForm>().titulo, "Copia de declaración jurada");
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 3, 2, kQuincenal, true));

    // Sorting by year, either way, keeps the copy selected.
    auto* header = find<QTableWidget>("grdDatos")->horizontalHeader();
    // Either direction may come first, so each pass reads the order in force and expects the
    // matching first row: 2002 when descending, 2001 when ascending.
    for (int click = 0; click < 2; ++click) {
        emit header->sectionClicked(0);
        const bool desc = form->ordenActual() == "año DESC,periodo,secuencia,genero";
        EXPECT_TRUE(desc || form->ordenActual() == "año ASC,periodo,secuencia,genero") << form->ordenActual().toStdString();
        EXPECT_EQ(form->lista().value(0, "año").toInt(), desc ? 2002 : 2001);
        EXPECT_EQ(ctx.currentKey, key(2001, 5, 3, 2, kQuincenal, true));
    }
    // "Quincena" keeps the order.
    const QString before = form->ordenActual();
    emit header->sectionClicked(3);
    EXPECT_EQ(form->ordenActual(), before);
}

TEST_F(Browser, OpeningNodesGoesThroughTheGuardToTheirForms)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, false);
    addDeclaration(d);
    // The figures make the guard refuse: 100.00 perceived less 30.00 compensated leaves 70.00, and
    // 80.00 is already paid on account.
    addDetail(d, 1, QDate(2001, 5, 3), money("100.00"));
    addRow("totalesPer", d, {{"compensacion", QVariant::fromValue(money("30.00"))}});
    addPayment(d, 1, money("80.00"));
    open(kMensual, "per");
    ASSERT_TRUE(node("per"));
    // A node keeps its key in UserRole and whether it holds data, "lleno" or "vacio", in the role
    // after it.
    EXPECT_EQ(node("per")->data(0, Qt::UserRole + 1).toString(), "lleno");
    EXPECT_EQ(node("liqImpP2")->data(0, Qt::UserRole + 1).toString(), "vacio");

    auto* tree = find<QTreeWidget>("tvwDatos");
    emit tree->itemDoubleClicked(node("liqImpP2"), 0);
    EXPECT_TRUE(launcher.requests.isEmpty());
    ASSERT_FALSE(notifier.log.isEmpty());
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Error);
    EXPECT_EQ(notifier.last(), DeclarationText::pagosMayoresPercepciones);

    emit tree->itemDoubleClicked(node("per"), 0);
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests[0].form, "frmPer");
    EXPECT_EQ(launcher.requests[0].argsOf<PerceptionsForm>(),
              (DetailFormArgs{"Detalle de percepciones efectuadas    C.U.I.T. " + kCuit + "   5-2001", true, true}));

    // The root has children: a double click on it opens nothing.
    emit tree->itemDoubleClicked(node("main"), 0);
    EXPECT_EQ(launcher.requests.size(), 1);

    // Deleting the root's branch empties the parts and keeps the declaration.
    tree->setCurrentItem(node("main"));
    // No answer is scripted for this question, and the notifier then lets the deletion go ahead.
    button(3)->click();
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Confirm);
    EXPECT_EQ(notifier.lastTitle, "ATENCION !!!");
    EXPECT_EQ(count("percepciones", d), 0);
    EXPECT_EQ(count("ddjj", d), 1);
    // The node is looked up again by its key, which also holds if the deletion rebuilt the tree.
    EXPECT_EQ(node("per")->data(0, Qt::UserRole + 1).toString(), "vacio");
}

TEST_F(Browser, DeleteAsksFirst)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(d);
    addDetail(d, 1, QDate(2001, 5, 3), money("1.00"));
    open(kMensual, "ret");
    // One scripted refusal: the first click uses it up and deletes nothing, and the second click
    // is answered yes.
    notifier.answers = {false};
    button(2)->click();
    EXPECT_EQ(notifier.last(), DeclarationText::confirmoEliminar);
    EXPECT_EQ(count("ddjj", d), 1);
    button(2)->click();
    EXPECT_EQ(count("ddjj", d), 0);
    EXPECT_EQ(count("retenciones", d), 0);
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ListaVacia);
}

TEST_F(Browser, CopyFormCopiesToATypedSequence)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(d);
    addDetail(d, 1, QDate(2001, 5, 3), money("1.00"));
    // The copy form takes its source from the context. No browser is opened in this test, so form
    // stays null and the lookups go through copy itself.
    ctx.setCurrent(d, false);
    frmCopiarDDJJ copy(ctx);
    ASSERT_TRUE(copy.prepare({"Copia de declaración jurada"}));
    EXPECT_EQ(copy.windowTitle(), "Copia de declaración jurada");
    EXPECT_TRUE(copy.findChild<QWidget*>("lblQuincena")->isHidden());  // monthly, accrual basis
    EXPECT_TRUE(copy.findChild<QWidget*>("lblSemana")->isHidden());
    auto* tipo = copy.findChild<QComboBox*>("cboSecuencia");
    EXPECT_EQ(tipo->count(), 10);  // sequence 0 is never a destination

    // Nothing is chosen yet, so the form names the missing destination and reports no copy.
    copy.findChild<QPushButton*>("cmdMant(0)")->click();
    EXPECT_EQ(notifier.last(), DeclarationText::faltaDestino);
    EXPECT_FALSE(copy.resultado().copiaExitosa);

    // The last item stands for a typed number and brings up its field.
    tipo->setCurrentIndex(tipo->count() - 1);
    auto* nro = copy.findChild<ValidatedField*>("txtNroSec");
    EXPECT_FALSE(nro->isHidden());
    nro->setText("15");
    copy.findChild<QPushButton*>("cmdMant(0)")->click();
    EXPECT_EQ(notifier.last(), DeclarationText::copiaExito);
    EXPECT_TRUE(copy.resultado().copiaExitosa);
    EXPECT_EQ(count("retenciones", key(2001, 5, 15, 0, kMensual, true)), 1);
    // Once the copy is made its button goes away, so the same click cannot be repeated, and button
    // 2 takes its place.
    EXPECT_TRUE(copy.findChild<QPushButton*>("cmdMant(0)")->isHidden());
    EXPECT_FALSE(copy.findChild<QPushButton*>("cmdMant(2)")->isHidden());
    // This record is what lets a caller find the copy in its list.
    EXPECT_EQ(copy.resultado().sentenciaPos.value("secuencia").toInt(), 15);
}

TEST_F(Browser, DeclarationOf1999ShowsItsWeekAndOnlyTheLiquidationNode)
{
    // Stored through addRow because the week and its dates are needed: week 2 runs from 8 to 14
    // March.
    addRow("ddjj", key(1999, 3, 0, 0, kMensual, true),
           {{"semana", 2}, {"desde", QDate(1999, 3, 8)}, {"hasta", QDate(1999, 3, 14)}, {"percibido", false}, {"genero", false}});
    open(kMensual, "ret");
    EXPECT_FALSE(find<QWidget>("fmeSemana")->isHidden());
    EXPECT_EQ(find<QComboBox>("cboSemana")->currentText(), "2");
    EXPECT_EQ(find<DateField>("fchDesde")->value(), QDate(1999, 3, 8));
    auto* quincena = find<QComboBox>("cboQuincena");
    // The regime is monthly, yet in 1999 the fortnight is still shown, with the value 0.
    EXPECT_FALSE(quincena->isHidden());
    EXPECT_EQ(quincena->count(), 3);
    EXPECT_EQ(quincena->currentText(), "0");
    EXPECT_EQ(find<QTableWidget>("grdDatos")->item(0, 3)->text(), "0");
    auto* root = node("main");
    ASSERT_TRUE(root);
    // The tree leaves out the detail nodes for this year, so the liquidation is the root's single
    // child.
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), "liqImpR1");

    emit find<QTreeWidget>("tvwDatos")->itemDoubleClicked(root->child(0), 0);
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests[0].form, "frmLiqImpQ1");
    EXPECT_EQ(launcher.requests[0].argsOf<FinalLiquidationForm>().tipoLiq, 3);
}
