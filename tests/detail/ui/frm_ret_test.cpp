// frmRet driven as a user drives it: entering, changing and deleting
// retentions, the totals, and leaving with and without the first-fortnight payment.

#include "detail/detail_fixture.h"
#include "detail/detail_texts.h"
#include "detail/ui/frm_ret.h"
#include "printing/printing_forms.h"
#include "store/ui/form_kit_ui.h"
#include "support/large_declaration.h"
#include "support/recording_launcher.h"
#include "store/ui/entry_controls.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

// Holds the form by pointer so that a test can close it and open it again on the same database.
struct RetForm : ::testing::Test, DetailFixture {
    std::unique_ptr<frmRet> form;

    void open(const DeclarationKey& k)
    {
        // The declaration becomes the current one before the form is built on ctx; a quincena
        // other than 0 marks it as fortnightly.
        ctx.setCurrent(k, k.quincena != 0);
        form = std::make_unique<frmRet>(ctx);
        // A failed ASSERT here leaves only open(), not the calling test.
        ASSERT_TRUE(form->prepare({"Retenciones", k.quincena == 0, true})) << notifier.last().toStdString();
    }
    // Looks a child up by object name and type; findChild returns null when no child has both, so
    // names and types here must match the form's.
    template <typename T> T* find(const QString& name) { return form->findChild<T*>(name); }
    // The tests use 0 to add, 1 to change, 2 to delete, 4 to store and 6 to leave.
    void click(int i) { find<QPushButton>(QStringLiteral("cmdMant(%1)").arg(i))->click(); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // Only fills the controls; nothing is stored until button 4 is clicked.
    void enter(const QString& cuit, const QDate& fecha, int suc, int em, const char* importe)
    {
        find<CuitField>("txtCUIT")->setValue(cuit);
        find<DateField>("txtFechaRet")->setValue(fecha);
        find<ValidatedField>("txtNroSuc")->setValue(qlonglong(suc));
        find<ValidatedField>("txtNroEm")->setValue(qlonglong(em));
        find<ValidatedField>("txtImpRet")->setValue(QVariant::fromValue(money(importe)));
    }
};

} // namespace

TEST_F(RetForm, AddChangeDeleteWithTheFortnightTotals)
{
    open(retQ2);
    EXPECT_EQ(count("retenciones", retQ2), 0);
    EXPECT_EQ(form->estado(), frmRet::Estado::SinDatos);
    // isHidden tells whether the widget itself was hidden, so it does not depend on the form being
    // on screen.
    EXPECT_FALSE(find<QWidget>("fmeTotQ")->isHidden());
    EXPECT_TRUE(find<QWidget>("fmeTotal")->isHidden());

    click(0);
    EXPECT_EQ(form->estado(), frmRet::Estado::Agregando);
    enter(kOtroCuit, QDate(2001, 5, 15), 1, 5, "10.00");
    click(4);
    // Refusals arrive as notifier messages, so an empty log means the row was accepted; the texts
    // are printed if it was not.
    ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
    EXPECT_EQ(form->estado(), frmRet::Estado::ConDatos);

    click(0);
    EXPECT_EQ(find<CuitField>("txtCUIT")->value(), kOtroCuit);  // the last retention's CUIT is offered
    // Another CUIT and another date, but branch and issue 1/5 again: those two alone make it a
    // repetition.
    enter(kTercerCuit, QDate(2001, 5, 16), 1, 5, "20.00");
    click(4);
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.last(), DetailText::retRepetida);
    EXPECT_EQ(notifier.log[0].focus, find<QWidget>("txtNroSuc"));
    EXPECT_EQ(form->estado(), frmRet::Estado::Agregando);
    // The form is still adding after the refusal, so correcting the issue number is enough and the
    // other values stay entered.
    find<ValidatedField>("txtNroEm")->setValue(qlonglong(6));
    click(4);
    EXPECT_EQ(label("lblTotQ1"), "10,00");
    EXPECT_EQ(label("lblTotQ2"), "20,00");
    EXPECT_EQ(find<QWidget>("fmeTotQ")->property("title").toString(), "Totales para las 2 operaciones");
    // The stored row is the current one.
    auto* grid = find<QTableView>("grdDatos");
    EXPECT_EQ(form->modelo()->record(grid->currentIndex().row()).value("nroRet").toInt(), 2);

    // Change and delete act on the current row, which is the second retention, so only the
    // second-fortnight label moves.
    click(1);
    find<ValidatedField>("txtImpRet")->setValue(QVariant::fromValue(money("25.00")));
    click(4);
    EXPECT_EQ(label("lblTotQ2"), "25,00");

    // The repetition message is still in the log and would spoil the count of one.
    notifier.clear();
    // Deleting asks for confirmation. No answer is queued, and the notifier then answers yes, as
    // the removed row shows.
    click(2);
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log[0].kind, MessageKind::Confirm);
    EXPECT_EQ(count("retenciones", retQ2), 1);
    EXPECT_EQ(label("lblTotQ1"), "10,00");
    EXPECT_EQ(label("lblTotQ2"), "0,00");
}

TEST_F(RetForm, LeavingChecksAndStoresTheFirstFortnightPayment)
{
    // Stored before the form opens, so the first-fortnight total is 100.00 and the payment below
    // exceeds it by one cent.
    addDetail(retQ2, 1, QDate(2001, 5, 10), money("100.00"));
    open(retQ2);
    find<ValidatedField>("txtPagQ1")->setValue(QVariant::fromValue(money("100.01")));
    click(6);
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.last(), DetailText::retPagoQ1Mayor);
    EXPECT_EQ(notifier.log[0].focus, find<QWidget>("txtPagQ1"));
    EXPECT_EQ(count("totalesRet", retQ2), 0);

    // Equal to the total, so leaving is accepted and writes the payment row.
    find<ValidatedField>("txtPagQ1")->setValue(QVariant::fromValue(money("100.00")));
    click(6);
    EXPECT_EQ(count("totalesRet", retQ2), 1);

    // Opened again, the payment is shown; emptied, leaving asks first.
    open(retQ2);
    EXPECT_EQ(find<ValidatedField>("txtPagQ1")->value().value<Money>(), money("100.00"));
    // An empty value means no payment at all, which is why leaving asks instead of comparing
    // amounts.
    find<ValidatedField>("txtPagQ1")->setValue(QVariant());
    notifier.clear();
    // Queues a single no: the form is not left and the stored payment remains. The second click
    // finds the queue empty, gets a yes and deletes the payment.
    notifier.answers = {false};
    click(6);
    EXPECT_EQ(notifier.last(), DetailText::sinPagoQ1);
    EXPECT_EQ(count("totalesRet", retQ2), 1);
    click(6);  // yes
    EXPECT_EQ(count("totalesRet", retQ2), 0);
}

TEST_F(RetForm, MonthlyDeclarationShowsOneTotalAndSortsByColumn)
{
    // The amounts 3, 1, 2 are in neither ascending nor descending order, so both sorts have to
    // move rows.
    addDetail(retMensual, 1, QDate(2001, 5, 10), money("3.00"));
    addDetail(retMensual, 2, QDate(2001, 5, 11), money("1.00"));
    addDetail(retMensual, 3, QDate(2001, 5, 12), money("2.00"));
    open(retMensual);
    EXPECT_TRUE(find<QWidget>("fmeTotQ")->isHidden());
    EXPECT_EQ(label("lblTotal"), "6,00");
    auto* grid = find<QTableView>("grdDatos");
    // Collects the text shown in one column from top to bottom, as the model currently orders it.
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < form->modelo()->rowCount(); ++r) out << form->modelo()->index(r, c).data().toString();
        return out;
    };
    // Emits the header's signal directly in place of a mouse click. The first click on a column
    // sorts ascending, the second on the same column descending.
    emit grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(1), QStringList({"1,00", "2,00", "3,00"}));
    emit grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(1), QStringList({"3,00", "2,00", "1,00"}));
    EXPECT_EQ(column(3), QStringList({"0001", "0001", "0001"}));
    // A monthly declaration has no first-fortnight payment, so leaving neither asks nor writes a
    // row.
    click(6);
    EXPECT_TRUE(notifier.log.isEmpty());
    EXPECT_EQ(count("totalesRet", retMensual), 0);
}

TEST_F(RetForm, PrintingPreviewsTheRetentionDetailOfTheDeclaration)
{
    RecordingLauncher launcher;
    // Set before the form opens, so the print request is recorded instead of opening a window.
    ctx.launcher = &launcher;
    open(retMensual);
    QPushButton* print = nullptr;
    // Finds the button by its action code, not by its object name.
    for (auto* b : form->findChildren<QPushButton*>())
        if (FormKit::actionOf(b) == QLatin1String("I")) print = b;
    ASSERT_NE(print, nullptr);
    // A disabled button ignores click(), and this declaration has no retentions.
    print->setEnabled(true);
    print->click();
    ASSERT_EQ(launcher.forms(), QStringList{QStringLiteral("frmImpresion")}) << notifier.texts().join(" | ").toStdString();
    const PrintRequest& request = launcher.last().argsOf<PrintForm>();
    EXPECT_EQ(request.reporte, QStringLiteral("rpfrmret"));
    // The selection must narrow the report to the declaration's year and to retentions.
    EXPECT_TRUE(request.seleccion.contains(QStringLiteral("{ddjj.año}=2001"))) << request.seleccion.toStdString();
    EXPECT_TRUE(request.seleccion.contains(QStringLiteral("{ddjj.retencion}=True"))) << request.seleccion.toStdString();
}

// Past 65,536 rows the grid finds a stored row by a short count from the
// nearer end: the row stored through the form is the current one when it
// sorts last, second to last, 32,768th and 32,769th from the end, and in
// the middle, beyond both short counts (the grid opens sorted by the
// contributor's CUIT; rows with a higher CUIT than the new one's sort after it).
TEST_F(RetForm, AStoredRowOfALargeDeclarationIsTheCurrentOneNearTheEndOfTheGrid)
{
    test::fillLargeDeclaration(ctx.appDb, 70000, 0, retMensual);
    ctx.appDb.Execute("UPDATE retenciones SET importe=1");  // within the declaration's total limit
    int emision = 1;
    // Each value is the number of rows that sort after the new one. The last case has 35,000 rows
    // after it and 35,004 before it, more than 32,768 on either side.
    for (const int after : {0, 1, 32767, 32768, 35000}) {
        SCOPED_TRACE(after);
        // The values rise, so each update includes the rows raised earlier. The retentions added
        // by this loop are numbered above 70,000 and keep their CUIT.
        ctx.appDb.Execute("UPDATE retenciones SET cuitAgRet='99999999999' WHERE nroRet<=?", {after});
        open(retMensual);
        const int filas = form->modelo()->rowCount();
        click(0);
        // A new issue number on each pass keeps branch 100 free of repetitions.
        enter(kOtroCuit, QDate(2001, 5, 15), 100, emision++, "1.00");
        click(4);
        ASSERT_TRUE(notifier.log.isEmpty()) << notifier.texts().join(" | ").toStdString();
        auto* grid = find<QTableView>("grdDatos");
        const int row = grid->currentIndex().row();
        // Rows count from 0 and filas was read before adding: with 70,000 rows and none after, the
        // new row is at 70,000, the last of 70,001.
        EXPECT_EQ(row, filas - after);
        EXPECT_EQ(form->modelo()->rowCount(), filas + 1);
        // emision has already moved on, hence the minus one: on the first pass it is 2 and the row
        // is number 70,001.
        EXPECT_EQ(form->modelo()->record(row).value("nroRet").toInt(), 70000 + emision - 1);
        EXPECT_EQ(form->modelo()->record(row).value("sucursal").toInt(), 100);
        click(6);
        form.reset();
    }
}
