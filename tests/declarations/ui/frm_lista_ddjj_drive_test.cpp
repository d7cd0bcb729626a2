// The declaration browser driven as a user drives it: typing, choosing,
// leaving the year, and the buttons.

#include "declarations/ui/browser_fixture.h"
#include "declarations/declaration_texts.h"
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"
#include "printing/printing_forms.h"
#include "store/ui/entry_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace kivar;
using namespace kivar::test;

namespace {

// Adds the user's gestures to the browser fixture and reads back what the tree and the grid show.
// Controls are found by object name, so renaming one in the form breaks these helpers.
struct Drive : BrowserFixture {
    QComboBox* combo(const char* name) { return find<QComboBox>(QString::fromUtf8(name)); }
    void pick(const char* name, const QString& text)
    {
        QComboBox* c = combo(name);
        const int i = c->findText(text);
        // findText gives -1 for a missing text, and setting that index would silently clear the
        // choice. The fatal assertion leaves this helper only; the calling test goes on.
        ASSERT_GE(i, 0) << name << " has no item " << text.toStdString();
        c->setCurrentIndex(i);
    }
    void typeYear(const QString& year)
    {
        auto* y = find<YearField>("txtAño");
        y->setText(year);
        // Setting the text moves no focus, so the signal is emitted by hand. The form reacts to it
        // by showing or hiding the week and fortnight controls for that year.
        emit y->lostFocus();
    }
    // Agregar, then year, month and the first sequence ("Original").
    void startAdd(const QString& year, const QString& month)
    {
        // The year goes in before the other fields because leaving it decides which controls are
        // offered. The month is set as text, past the key filter, so a test can enter a value such
        // as 13. The fortnight and week are left to the caller.
        button(0)->click();
        typeYear(year);
        combo("cboPeriodo")->lineEdit()->setText(month);
        combo("cboSecuencia")->setCurrentIndex(0);
    }
    QStringList children()
    {
        QStringList out;
        // Without a root, as while a declaration is being added, the result is an empty list.
        if (QTreeWidgetItem* root = node("main"))
            for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->data(0, Qt::UserRole).toString();
        return out;
    }
    QStringList column(int c)
    {
        QStringList out;
        auto* g = find<QTableWidget>("grdDatos");
        // Needs an item in each cell of the column, since the item is dereferenced unchecked.
        for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, c)->text();
        return out;
    }
};

} // namespace

TEST_F(Drive, AddMonthlyFrom2000HasNoFortnight)
{
    open(kMensual, "ret");
    startAdd("2001", "5");
    // The form is not shown here, so isVisible would be false for its controls in either case;
    // isHidden tells whether the control itself was hidden.
    EXPECT_TRUE(combo("cboQuincena")->isHidden());
    EXPECT_TRUE(find<QWidget>("fmeSemana")->isHidden());
    button(4)->click();
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
    // The fortnight was never chosen, as its box is hidden, and is stored as 0. The grid shows
    // that 0 as a single space in column 3.
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 0, 0, kMensual, true));
    EXPECT_FALSE(ctx.currentPercibido);
    EXPECT_EQ(column(3), QStringList{" "});
    EXPECT_EQ(column(4), QStringList{"No"});
    EXPECT_EQ(children(), QStringList({"ret", "pagCuentas", "liqImpR2"}));
    EXPECT_EQ(node("main")->data(0, Qt::UserRole + 1).toString(), "abierta");  // the root opens expanded
}

TEST_F(Drive, AListThatCannotBeReadStopsTheOpening)
{
    // Dropped before the form exists, so the first reading of the list inside prepare fails. The
    // test calls prepare itself because open() asserts that it succeeds.
    ctx.appDb.Execute("DROP TABLE ddjj");
    form = std::make_unique<frmListaDDJJ>(ctx);
    EXPECT_FALSE(form->prepare({kMensual, "Régimen", "ret"}));
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
}

TEST_F(Drive, AddFirstFortnightShowsNoDetailNode)
{
    open(kQuincenal, "per");
    startAdd("2001", "5");
    EXPECT_FALSE(combo("cboQuincena")->isHidden());
    // From 2000 on a fortnightly regime offers two fortnights. For 1999 the box has a third entry,
    // "0", and appears even for a monthly regime.
    EXPECT_EQ(combo("cboQuincena")->count(), 2);
    pick("cboQuincena", "1");
    button(4)->click();
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 0, 1, kQuincenal, false));
    EXPECT_EQ(column(3), QStringList{"1"});
    EXPECT_EQ(children(), QStringList({"pagCuentas", "liqImpP2"}));
}

TEST_F(Drive, Add1999WithAWeekNeedsItsDates)
{
    open(kMensual, "ret");
    startAdd("1999", "4");
    EXPECT_FALSE(find<QWidget>("fmeSemana")->isHidden());
    EXPECT_FALSE(combo("cboQuincena")->isHidden());
    EXPECT_EQ(combo("cboQuincena")->count(), 3);
    pick("cboQuincena", "0");
    pick("cboSemana", "2");
    button(4)->click();
    // The two dates are asked for one at a time, the start first. A refusal keeps the form in
    // Agregando with the entries in place, so each further click needs just the missing date.
    EXPECT_EQ(notifier.last(), DeclarationText::fechaDesde);
    EXPECT_EQ(notifier.log.last().kind, MessageKind::Message);
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::Agregando);
    find<DateField>("fchDesde")->setValue(QDate(1999, 4, 5));
    button(4)->click();
    EXPECT_EQ(notifier.last(), DeclarationText::fechaHasta);
    find<DateField>("fchHasta")->setValue(QDate(1999, 4, 11));
    // Empties the log of the two refusals, so the check after the click sees messages from that
    // click alone.
    notifier.clear();
    button(4)->click();
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
    EXPECT_EQ(ctx.currentKey, key(1999, 4, 0, 0, kMensual, true));
    // The query has no condition: this is still the one declaration in the table, so row 0 is the
    // one just saved.
    const Recordset rs = ctx.appDb.OpenRecordset("SELECT semana, desde, hasta FROM ddjj");
    EXPECT_EQ(rs.value(0, "semana").toInt(), 2);
    EXPECT_EQ(rs.value(0, "desde").toDate(), QDate(1999, 4, 5));
    EXPECT_EQ(rs.value(0, "hasta").toDate(), QDate(1999, 4, 11));
    EXPECT_EQ(combo("cboSemana")->currentText(), "2");
    EXPECT_EQ(children(), QStringList{"liqImpR1"});
    button(1)->click();  // Imp: the work paper gets the week as shown
    ASSERT_EQ(launcher.requests.size(), 1);
    const PrintRequest paper = launcher.requests[0].argsOf<PrintForm>();
    EXPECT_EQ(paper.reporte, "rpfrmpt");
    for (const char* f : {"datDJ7='Quincena: 0'", "datDJ8='Semana: 2'", "datDJ9='Desde: 05/04/1999'", "datDJ10='Hasta: 11/04/1999'"})
        EXPECT_TRUE(paper.formulas.contains(f)) << f << '\n' << paper.formulas.join('\n').toStdString();

    // Week 0 needs no dates.
    startAdd("1999", "5");
    pick("cboQuincena", "2");
    pick("cboSemana", "0");
    notifier.clear();
    button(4)->click();
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    // In 1999 a monthly regime may carry a fortnight: the 2 chosen here goes into the key.
    EXPECT_EQ(ctx.currentKey, key(1999, 5, 0, 2, kMensual, true));
}

TEST_F(Drive, MonthOutOfRangeAndCancelShowsTheRowAgain)
{
    // Inserted before open, so there is a row to return to when the adding is cancelled.
    addDeclaration(key(2001, 5, 3, 0, kMensual, true));
    open(kMensual, "ret");
    startAdd("2002", "13");
    button(4)->click();
    EXPECT_EQ(notifier.last(), DeclarationText::mesNumero);
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::Agregando);
    // The tree is empty during an addition, since there is no saved declaration for it to
    // describe.
    EXPECT_TRUE(node("main") == nullptr);

    button(5)->click();  // Canc
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
    EXPECT_EQ(find<YearField>("txtAño")->text(), "2001");
    EXPECT_EQ(combo("cboPeriodo")->currentText(), "5");
    // Compares the item's data, which holds the sequence code, rather than the text shown.
    EXPECT_EQ(combo("cboSecuencia")->currentData().toInt(), 3);
    EXPECT_FALSE(find<QWidget>("fmeAux")->isEnabled());
    EXPECT_TRUE(node("main"));
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 3, 0, kMensual, true));
}

TEST_F(Drive, SortByEveryHeaderKeepsTheSelection)
{
    // The rows are chosen so that year, period and sequence each give a different order, while
    // genero has one true and two false values and so puts ties into the sort.
    addDeclaration(key(2001, 5, 0, 2, kQuincenal, true), true, true);
    addDeclaration(key(2002, 1, 2, 1, kQuincenal, true), true);
    addDeclaration(key(2000, 9, 1, 2, kQuincenal, true), true);
    open(kQuincenal, "ret");
    find<QTableWidget>("grdDatos")->setCurrentCell(1, 0);
    const DeclarationKey selected = ctx.currentKey;
    // With the years 2000, 2001 and 2002 the middle row is 2001 whether the list begins sorted up
    // or down by year.
    ASSERT_EQ(selected, key(2001, 5, 0, 2, kQuincenal, true));
    auto* header = find<QTableWidget>("grdDatos")->horizontalHeader();
    struct Case { int section; const char* field; };
    for (const Case c : {Case{1, "periodo"}, Case{2, "secuencia"}, Case{4, "genero"}, Case{0, "año"}}) {
        // Clicks twice on the same header. The direction is read from ordenActual rather than
        // assumed, and the comparison admits equal neighbours because genero repeats.
        for (int click = 0; click < 2; ++click) {
            emit header->sectionClicked(c.section);
            const QString orden = form->ordenActual();
            EXPECT_TRUE(orden.startsWith(QString::fromUtf8(c.field) + " ")) << orden.toStdString();
            const bool asc = orden.contains(" ASC");
            const Recordset& rs = form->lista();
            for (int r = 1; r < rs.recordCount(); ++r) {
                const auto a = rs.value(r - 1, c.field).toInt(), b = rs.value(r, c.field).toInt();
                EXPECT_TRUE(asc ? a <= b : a >= b) << orden.toStdString();
            }
            EXPECT_EQ(ctx.currentKey, selected) << orden.toStdString();
            // The grid row must follow the recordset position: the selected declaration may move
            // to another row after a sort, and both have to move with it.
            EXPECT_EQ(find<QTableWidget>("grdDatos")->currentRow(), rs.position());
        }
    }
}

TEST_F(Drive, ActivationReadsTheListAgainAndKeepsTheSelection)
{
    addDeclaration(key(2001, 5, 0, 0, kMensual, true));
    addDeclaration(key(2001, 7, 0, 0, kMensual, true));
    open(kMensual, "ret");
    // The list holds May and July at this point, so row 1 is July.
    find<QTableWidget>("grdDatos")->setCurrentCell(1, 0);
    ASSERT_EQ(ctx.currentKey.periodo, 7);
    // Meanwhile a detail form added a payment and another declaration appeared.
    addPayment(key(2001, 7, 0, 0, kMensual, true), 1, money("5.00"));
    // June falls between the two, which pushes July from row 1 to row 2. Keeping the row number
    // instead of the key would leave June selected.
    addDeclaration(key(2001, 6, 0, 0, kMensual, true));
    form->activar();
    EXPECT_EQ(form->lista().recordCount(), 3);
    EXPECT_EQ(ctx.currentKey.periodo, 7);
    EXPECT_EQ(find<QTableWidget>("grdDatos")->currentRow(), 2);
    // The picture is computed again too: the payment was added behind the form's back.
    EXPECT_EQ(node("pagCuentas")->data(0, Qt::UserRole + 1).toString(), "lleno");
}

TEST_F(Drive, AnUnreadablePictureIsToldOnceAndTheTreeStays)
{
    addDeclaration(key(2001, 5, 0, 0, kMensual, true));
    open(kMensual, "ret");
    ASSERT_TRUE(notifier.log.isEmpty());
    // Dropped after the opening, so the list can still be read and only the picture of one node
    // fails. The form is activated twice because a message on each activation would pester the
    // user; a single log entry is expected.
    ctx.appDb.Execute("DROP TABLE pagCuentas");
    form->activar();
    form->activar();
    ASSERT_EQ(notifier.log.size(), 1) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Error);
    EXPECT_TRUE(notifier.log[0].text.contains("pagCuentas")) << notifier.last().toStdString();
    EXPECT_EQ(children(), QStringList({"ret", "pagCuentas", "liqImpR2"}));
}

TEST_F(Drive, DeleteALeafBranchKeepsTheOtherParts)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(d);
    addDetail(d, 1, QDate(2001, 5, 3), money("10.00"));
    addPayment(d, 1, money("5.00"));
    open(kMensual, "ret");
    // The delete button works on the branch of the current tree item, so the item has to be set
    // before the click.
    find<QTreeWidget>("tvwDatos")->setCurrentItem(node("pagCuentas"));
    // Scripts one answer, a no, which leaves the payment in place. The second click has no
    // scripted answer and goes through with the delete.
    notifier.answers = {false};
    button(3)->click();
    EXPECT_EQ(notifier.last(), DeclarationText::confirmoEliminarRama);
    EXPECT_EQ(count("pagCuentas", d), 1);
    button(3)->click();
    EXPECT_EQ(count("pagCuentas", d), 0);
    EXPECT_EQ(count("retenciones", d), 1);
    EXPECT_EQ(node("pagCuentas")->data(0, Qt::UserRole + 1).toString(), "vacio");
    EXPECT_EQ(node("ret")->data(0, Qt::UserRole + 1).toString(), "lleno");
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::ConDatos);
}

TEST_F(Drive, CopyFormOf1999ShowsTheWeekAndRefusesATypedNumberBelowTen)
{
    const DeclarationKey d = key(1999, 3, 0, 1, kQuincenal, true);
    // addRow is used in place of addDeclaration because the latter writes week 0 and no dates.
    addRow("ddjj", d, {{"semana", 2}, {"desde", QDate(1999, 3, 8)}, {"hasta", QDate(1999, 3, 14)},
                       {"percibido", true}, {"genero", true}});
    // The copy form takes its source from the current declaration in ctx, so this must come before
    // prepare.
    ctx.setCurrent(d, true);
    frmCopiarDDJJ copy(ctx);
    ASSERT_TRUE(copy.prepare({"Copia de declaración jurada"}));
    auto label = [&](const char* n) { return copy.findChild<QLabel*>(QString::fromUtf8(n)); };
    EXPECT_EQ(label("lblSemana")->text(), "2");
    EXPECT_EQ(label("lblDesdeD")->text(), "08/03/1999");
    EXPECT_FALSE(label("lblHastaD")->isHidden());
    EXPECT_EQ(label("lblQuincenaD")->text(), "1");
    EXPECT_EQ(label("lblSecuencia")->text(), "Original");
    EXPECT_TRUE(label("lblNroSec")->isHidden());
    EXPECT_TRUE(copy.findChild<QCheckBox*>("chkPerRet")->isChecked());

    auto* tipo = copy.findChild<QComboBox*>("cboSecuencia");
    // The last entry is the one whose number the user types. Numbers below ten have entries of
    // their own, so 5 is refused and 15 accepted.
    tipo->setCurrentIndex(tipo->count() - 1);
    copy.findChild<ValidatedField*>("txtNroSec")->setText("5");
    copy.findChild<QPushButton*>("cmdMant(0)")->click();
    EXPECT_FALSE(copy.resultado().copiaExitosa);
    EXPECT_EQ(notifier.last(), DeclarationText::faltaNroRec);
    EXPECT_EQ(count("ddjj", key(1999, 3, 5, 1, kQuincenal, true)), 0);

    copy.findChild<ValidatedField*>("txtNroSec")->setText("15");
    copy.findChild<QPushButton*>("cmdMant(0)")->click();
    EXPECT_TRUE(copy.resultado().copiaExitosa) << notifier.texts().join(" | ").toStdString();
    const Recordset rs = ctx.appDb.OpenRecordset("SELECT semana, desde, genero FROM ddjj WHERE secuencia=15");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, "semana").toInt(), 2);
    // The copy keeps the week of its source but not genero, which was true there and begins as
    // false in the copy.
    EXPECT_FALSE(rs.value(0, "genero").toBool());
}

TEST_F(Drive, CopyWithoutDetailThroughTheBrowser)
{
    const DeclarationKey d = key(2001, 5, 0, 0, kMensual, true);
    addDeclaration(d);
    addDetail(d, 1, QDate(2001, 5, 3), money("10.00"));
    // The copy form itself, driven: sequence 1, box unticked.
    launcher.onOpen<CopyDeclarationForm>([this](const CopyDeclarationForm::Args& args) {
        // The launcher runs this in place of opening a window: a real copy form is filled in and
        // confirmed, and its result goes back to the browser. It has to be registered before the
        // copy button is clicked.
        frmCopiarDDJJ copy(ctx);
        EXPECT_TRUE(copy.prepare(args));
        copy.findChild<QCheckBox*>("chkPerRet")->setChecked(false);
        auto* tipo = copy.findChild<QComboBox*>("cboSecuencia");
        // Found by the sequence code, so the choice does not depend on the order or wording of the
        // items.
        tipo->setCurrentIndex(tipo->findData(1));
        copy.findChild<QPushButton*>("cmdMant(0)")->click();
        return copy.resultado();
    });
    open(kMensual, "ret");
    button(7)->click();
    // After a successful copy the browser moves to the new declaration, from sequence 0 to 1, and
    // its list holds both.
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 1, 0, kMensual, true));
    EXPECT_EQ(count("ddjj", ctx.currentKey), 1);
    EXPECT_EQ(count("retenciones", ctx.currentKey), 0);
    EXPECT_EQ(form->lista().recordCount(), 2);
}

TEST_F(Drive, TypedSequenceMustBeFromTenOn)
{
    open(kMensual, "per");
    startAdd("2001", "5");
    auto* tipo = combo("cboSecuencia");
    tipo->setCurrentIndex(tipo->count() - 1);
    auto* nro = find<ValidatedField>("txtNroRec");
    EXPECT_FALSE(nro->isHidden());
    EXPECT_EQ(nro->text(), "");
    nro->setText("5");
    button(4)->click();
    EXPECT_EQ(form->estado(), frmListaDDJJ::Estado::Agregando);
    // Counts the whole table, so a row saved under some other sequence would be noticed as well.
    EXPECT_EQ(FormKit::Count(ctx.appDb, "ddjj", {}), 0);
    nro->setText("12");
    notifier.clear();
    button(4)->click();
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(ctx.currentKey, key(2001, 5, 12, 0, kMensual, false));
    EXPECT_EQ(nro->text(), "12");
}

TEST_F(Drive, TypedYearAndMonthAreWhatWasTyped)
{
    open(kMensual, "ret");
    button(0)->click();
    form->show();
    // Real focus changes need a shown, active window. The events are processed after each setFocus
    // so that the form has reacted before keys arrive.
    form->activateWindow();
    auto type = [](QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            // Builds the key code from the character: '7' gives Key_0 + 7, and 'a' becomes 'A' -
            // 'A' = 0, hence Key_A. This relies on Qt numbering digits and Latin letters
            // consecutively.
            const int k = c.isDigit() ? Qt::Key_0 + c.digitValue()
                          : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                         : c.unicode();  // space and punctuation: their own code
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    };
    auto* year = find<YearField>("txtAño");
    year->setFocus();
    QApplication::processEvents();
    type(year, "1999");
    EXPECT_EQ(year->value(), 1999) << year->text().toStdString();

    QComboBox* month = combo("cboPeriodo");
    auto* edit = month->lineEdit();
    month->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(find<QWidget>("fmeSemana")->isHidden());  // leaving the year showed the week
    // The keys go where a user's keys go: to the focused combo box.
    type(month, "1");
    EXPECT_EQ(edit->text(), "1");  // not completed to the item "12"
    type(month, "a");
    EXPECT_EQ(edit->text(), "1");
    // Typed after the "1" already there: the 0 makes "10" and the 5 is dropped, since a month
    // holds two digits.
    type(month, "05");
    EXPECT_EQ(edit->text(), "10");

    // A key other than a digit is dropped and the digits typed so far stay.
    const struct {
        // In "1a23" the letter is dropped, the 2 completes "12" and the 3 no longer fits.
        QString keys, shown;
    } cases[] = {{"1a", "1"}, {"1a23", "12"}, {"a7", "7"}, {"1.", "1"}, {"1 1", "11"}};
    for (const auto& c : cases) {
        // Keys are appended to what the field holds, so each case has to begin with it empty.
        edit->clear();
        type(month, c.keys);
        EXPECT_EQ(edit->text(), c.shown) << c.keys.toStdString();
    }
}
