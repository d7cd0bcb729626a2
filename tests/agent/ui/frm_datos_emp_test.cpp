/*
 * Drives the agent form through its named controls and checks what it shows, what it tells the
 * user and what reaches the database. A test seeds rows, calls open(), which builds and prepares
 * the form, then moves it between Consulta and Edicion with the cmdMant buttons: 0 starts an edit,
 * 1 accepts and 2 cancels. Messages end in the notifier's log and requests for other forms in the
 * recording launcher, so nothing waits for a user. The last two tests use shown windows and the
 * real form registry instead.
 */
#include "presentation/presentation_forms.h"
#include "agent/agent_data.h"
#include "support/modal_driver.h"
#include "support/recording_launcher.h"
#include "agent/agent_fixture.h"
#include "agent/ui/frm_datos_emp.h"
#include "shell/ui/form_registry.h"
#include "presentation/ui/frm_regs.h"
#include "presentation/ui/tree_pictures.h"
#include "shell/ui/form_registry.h"
#include "store/ui/entry_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

using namespace kivar;
using namespace kivar::test;

namespace {

// The form is the last member, so it is destroyed first, while the launcher, the context and the
// notifier it was given still exist.
struct FrmDatosEmp : AgentFixture {
    RecordingLauncher launcher;
    std::unique_ptr<frmDatosEmp> form;

    void SetUp() override
    {
        AgentFixture::SetUp();
        ctx.launcher = &launcher;
    }

    // May be called again to see what a new form reads from the database. The old form is then
    // destroyed, so pointers taken from child() before the call are no longer valid.
    void open()
    {
        form = std::make_unique<frmDatosEmp>(ctx);
        ASSERT_TRUE(form->prepare()) << notifier.last().toStdString();
    }
    template <class T = QWidget>
    T* child(const char* name)
    {
        // Matches the type as well as the name. A gtest ASSERT can leave only a void function, so
        // a missing control is reported with EXPECT and the null pointer goes back to the caller.
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Calls the form's handler directly, so it moves no focus and works on a hidden button as
    // well. The user test at the end uses real clicks instead.
    void press(const char* button) { form->cmdMantClick(child<QAbstractButton>(button)); }
    void selectType(int idTipoDoc)
    {
        auto* combo = child<QComboBox>("cboTipoDoc");
        // An unknown type gives index -1, which clears the choice.
        combo->setCurrentIndex(combo->findData(idTipoDoc));
    }
    // Takes a row, not a regime number: row 2 is regime 12 in lstAgRet but regime 4 in lstAgPer.
    void setChecked(const char* list, int row, bool on)
    {
        child<QListWidget>(list)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Written straight to the table, so that the form opens as it does for an agent whose signer
    // is already known.
    void storeSigner()
    {
        guardarFirmante(ctx.appDb, kAgent,
                        {{"nomApe", "Ana Pérez"}, {"caracterDe", "Presidente"}, {"tipoDoc", kTipoDni}, {"nroDoc", "12345678"}});
    }
};

TEST_F(FrmDatosEmp, FirstStartAsksForTheSignerAndShowsLiquidacionesOnceStored)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Datos generales C.U.I.T. 30500010912");
    EXPECT_EQ(form->property("helpContextId").toInt(), 21);
    child<QTabWidget>("ssDatos")->setCurrentIndex(2);
    // The help id follows the tab being shown.
    EXPECT_EQ(form->property("helpContextId").toInt(), 23);
    // The tests ask isHidden and not isVisible because the form itself is never shown here:
    // isVisible would be false for its children whatever their own state.
    EXPECT_FALSE(child("fmeImportante")->isHidden());
    EXPECT_EQ(child<QLabel>("lblImportante")->text(), AgentText::signerNote);
    EXPECT_TRUE(child("fmeDatos")->isHidden());
    EXPECT_FALSE(child("lstAgRet")->isEnabled());
    EXPECT_FALSE(child("fmeDatFir")->isEnabled());
    EXPECT_TRUE(child("cmdMant(1)")->isHidden());
    EXPECT_EQ(child<QListWidget>("lstAgRet")->count(), 3);
    EXPECT_EQ(child<QListWidget>("lstAgPer")->count(), 6);

    press("cmdMant(0)");
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);
    EXPECT_TRUE(child("fmeDatFir")->isEnabled());
    EXPECT_TRUE(child("cmdMant(0)")->isHidden());
    setChecked("lstAgRet", 2, true);  // regime 12
    EXPECT_TRUE(form->cambioRegs());
    child<ValidatedField>("txtNombre")->setText("Ana Pérez");
    press("cmdMant(1)");  // no position, no number yet
    // One message, although two entries are missing. The checked regime is not stored either: an
    // accept stores both parts or neither.
    ASSERT_EQ(notifier.log.size(), 1);
    EXPECT_EQ(notifier.log.first().kind, MessageKind::Warning);
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent), std::nullopt);
    EXPECT_TRUE(registrations().isEmpty());

    child<ValidatedField>("txtCaracter")->setText("Presidente");
    selectType(kTipoDni);
    child<ValidatedField>("txtNroDoc")->setText("01234567");
    notifier.clear();
    press("cmdMant(1)");
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    // A successful accept ends the edit by itself and swaps the note for the frame with the
    // Liquidaciones button.
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);
    EXPECT_FALSE(child("fmeDatos")->isHidden());
    EXPECT_TRUE(child("fmeImportante")->isHidden());
    EXPECT_TRUE(child("cmdDeposito")->isEnabled());
    const std::optional<Record> row = cargarFirmante(ctx.appDb, kAgent);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("nomApe").toString(), "Ana Pérez");
    EXPECT_EQ(row->value("tipoDoc").toInt(), kTipoDni);
    EXPECT_EQ(row->value("nroDoc").toString(), "01234567");
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{12, true}}));

    // The number comes back as stored, and an Aceptar without an edit keeps it.
    EXPECT_EQ(child<ValidatedField>("txtNroDoc")->text(), "01234567");
    // An edit without a change sends the shown number through the save again, which would lose the
    // leading zero if it were ever treated as a number.
    press("cmdMant(0)");
    press("cmdMant(1)");
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nroDoc").toString(), "01234567");
    // A new form, so the text comes from the database and not from the entry typed into before.
    open();
    EXPECT_EQ(child<ValidatedField>("txtNroDoc")->text(), "01234567");
}

TEST_F(FrmDatosEmp, UncheckingEveryRegimeIsRefusedAndKeepsTheRegistrations)
{
    storeSigner();
    register_(1, true);
    register_(4, false);
    open();
    // Row 0 is regime 1, and row 2 of the perceptions 2, 3, 4 is regime 4.
    EXPECT_EQ(child<QListWidget>("lstAgRet")->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(child<QListWidget>("lstAgPer")->item(2)->checkState(), Qt::Checked);
    // Loading the stored choice sets check marks too, but must not count as a change by the user.
    EXPECT_FALSE(form->cambioRegs());
    press("cmdMant(0)");
    setChecked("lstAgRet", 0, false);
    setChecked("lstAgPer", 2, false);
    press("cmdMant(1)");
    EXPECT_EQ(notifier.texts(), QStringList{AgentText::noRegime});
    // A refused accept stays in the edit, so the user can correct the choice without starting
    // again.
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}, {4, false}}));

    press("cmdMant(2)");  // cancel: the stored choice comes back
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);
    EXPECT_EQ(child<QListWidget>("lstAgRet")->item(0)->checkState(), Qt::Checked);
    // Cancelling also takes back the change mark, not just the check marks.
    EXPECT_FALSE(form->cambioRegs());
}

TEST_F(FrmDatosEmp, AccrualAndCashTogetherAreRefused)
{
    storeSigner();
    register_(1, true);
    open();
    press("cmdMant(0)");
    // Rows 3 and 4 are regimes 5 and 6, the accrual and cash pair.
    setChecked("lstAgPer", 3, true);
    setChecked("lstAgPer", 4, true);
    press("cmdMant(1)");
    EXPECT_EQ(notifier.texts(), QStringList{AgentText::bothBases});
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));
}

// The plain entry and the CUIT entry share one place and one column. The chosen type decides which
// of them is shown and bound through dataField; the other must be unbound, or two entries would
// stand for the same nroDoc.
TEST_F(FrmDatosEmp, ACuitDocumentTypeSwapsInTheCuitEntry)
{
    open();
    auto* plain = child<ValidatedField>("txtNroDoc");
    auto* cuit = child<CuitField>("txtDocCUIT");
    EXPECT_TRUE(plain->isHidden() && cuit->isHidden());  // no type chosen: neither is bound
    EXPECT_TRUE(plain->property("dataField").toString().isEmpty());
    EXPECT_FALSE(child<QLabel>("lblNroDoc")->isEnabled());

    press("cmdMant(0)");
    selectType(kTipoDni);
    EXPECT_FALSE(plain->isHidden());
    // The length comes from the type's largoMaximo.
    EXPECT_EQ(plain->maxlength, 8);
    EXPECT_EQ(plain->property("dataField").toString(), "nroDoc");
    plain->setText("12345678");
    selectType(kTipoCuit);
    EXPECT_TRUE(plain->isHidden());
    // The text typed for the old type is dropped, as it may not fit the new one.
    EXPECT_TRUE(plain->text().isEmpty());
    EXPECT_FALSE(cuit->isHidden());
    EXPECT_EQ(cuit->property("dataField").toString(), "nroDoc");
    EXPECT_TRUE(plain->property("dataField").toString().isEmpty());
    // The kinds of person accepted come from the type's row as well, so a company's number is
    // refused here.
    EXPECT_FALSE(cuit->kinds.nacPJ);
    auto* grid = qobject_cast<QGridLayout*>(child("fmeDatFir")->layout());
    ASSERT_NE(grid, nullptr);
    const auto cell = [grid](QWidget* w) {
        // The starting values stay as they are if the widget is not in the grid, so -1 means not
        // found.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return QPair<int, int>(row, column);
    };
    EXPECT_EQ(cell(cuit), cell(plain));  // the same place
    // Without this, two widgets that are both outside the grid would compare equal at (-1, -1).
    EXPECT_NE(cell(plain).first, -1);

    child<ValidatedField>("txtNombre")->setText("Ana");
    child<ValidatedField>("txtCaracter")->setText("Socia");
    press("cmdMant(1)");  // the CUIT entry is told by its label's name
    EXPECT_EQ(notifier.texts(), QStringList{"Debe ingresar Número de documento."});
    // The label's buddy has to follow the swap, since it leads the keyboard to the entry in use.
    EXPECT_EQ(child<QLabel>("lblNroDoc")->buddy(), cuit);
    notifier.clear();
    // Typed with dashes, stored as the eleven digits alone.
    cuit->setText("20-12345678-6");
    setChecked("lstAgRet", 0, true);
    press("cmdMant(1)");
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nroDoc").toString(), "20123456786");

    // Opened again, the number shows in the CUIT entry.
    open();
    EXPECT_FALSE(child("txtDocCUIT")->isHidden());
    EXPECT_EQ(child<CuitField>("txtDocCUIT")->value(), "20123456786");
}

TEST_F(FrmDatosEmp, ATypeWithoutLengthGivesTheNumberEntryItsFullWidthBack)
{
    // A largoMaximo of 0 means the type sets no length of its own, and soloNumeros is off, so
    // letters are accepted.
    ctx.systemDb.Insert("tipoDocumento", {{"idTipoDoc", 3}, {"descrip", "Pasaporte"}, {"controlCUIT", false},
                                          {"nacPF", false}, {"nacPJ", false}, {"extPF", false}, {"extPJ", false},
                                          {"soloNumeros", false}, {"largoMaximo", 0}, {"mascara", ""}});
    open();
    press("cmdMant(0)");
    auto* plain = child<ValidatedField>("txtNroDoc");
    // Choosing the eight-digit type first makes the test count: if its limit stayed, the fourteen
    // characters below would be cut to AB123456.
    selectType(kTipoDni);
    EXPECT_EQ(plain->maxLength(), 8);
    selectType(3);
    EXPECT_EQ(plain->maxLength(), 15);
    plain->setText("AB1234567890XY");
    EXPECT_EQ(plain->text(), "AB1234567890XY");
}

TEST_F(FrmDatosEmp, LiquidacionesOpensTheChooserWithItsTitle)
{
    storeSigner();
    register_(1, true);
    open();
    // The launcher records the request instead of opening the chooser, so its name and arguments
    // can be read afterwards.
    form->cmdDepositoClick();
    ASSERT_EQ(launcher.requests.size(), 1);
    EXPECT_EQ(launcher.requests.first().form, "frmRegs");
    EXPECT_EQ(launcher.requests.first().argsOf<RegimeChooserForm>().titulo,
              "Selección régimen a declarar    C.U.I.T. 30500010912");
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));
}

} // namespace

TEST_F(FrmDatosEmp, InsideTheMainWindowEscapeDoesNotCloseTheForm)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    area->setObjectName("mdiArea");
    main.setCentralWidget(area);
    // Shown, because isVisible at the end is true only if the windows around the form are visible
    // too.
    main.show();
    FormRegistry registry;
    registerAllForms(registry);
    (*registry.find("frmDatosEmp"))(ctx, std::any());
    ASSERT_EQ(area->subWindowList().size(), 1);
    // A QPointer turns null when its widget is destroyed, so a form that was closed and deleted
    // can be told from one still there.
    QPointer<QWidget> embedded = area->subWindowList().first()->widget();
    ASSERT_NE(qobject_cast<frmDatosEmp*>(embedded.data()), nullptr);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(embedded, &escape);
    QApplication::processEvents();
    // processEvents alone does not carry out a deleteLater made here, so pending deletions are
    // forced; otherwise a closed form could still look alive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(embedded.isNull());
    EXPECT_TRUE(embedded->isVisible());
}

// The way a user goes: real clicks and keys on the shown form, the entries
// checked as they are left, and the chooser opened through the program's
// launcher and left with its own button.
TEST_F(FrmDatosEmp, AUserFillsInTheSignerAndGoesOnToTheChooser)
{
    // Catches the messages the entries send through the default notifier. The previous one is read
    // before the constructor body replaces it, and the destructor puts it back even when an ASSERT
    // leaves the test early.
    struct DefaultNotifier {
        Notifier* previous = defaultNotifier();
        explicit DefaultNotifier(Notifier* n) { setDefaultNotifier(n); }
        ~DefaultNotifier() { setDefaultNotifier(previous); }
    } entryMessages(&notifier);
    FormRegistry registry;
    registerAllForms(registry);
    QtFormLauncher realLauncher(ctx, registry);
    ctx.launcher = &realLauncher;
    open();
    form->show();
    // Focus moves only within the active window, and the checks on leaving an entry depend on
    // focus.
    QApplication::setActiveWindow(form.get());
    const auto click = [this](const char* name) {
        auto* b = child<QPushButton>(name);
        // click() does not move the focus by itself, as a real mouse click would.
        b->setFocus();  // the entry being left is checked
        b->click();
        QApplication::processEvents();
    };
    const auto type = [](QWidget* entry, const QString& text) {
        entry->setFocus();
        for (QChar c : text) {
            // One key event per character, with the text in the event and no key code. Unlike
            // setText, this takes the entry's own path for typed input.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(entry, &key);
        }
    };

    click("cmdMant(0)");
    setChecked("lstAgRet", 0, true);
    child<QTabWidget>("ssDatos")->setCurrentIndex(2);
    type(child("txtNombre"), "Ana Pérez");
    type(child("txtCaracter"), "Presidente");
    selectType(kTipoDni);
    type(child("txtNroDoc"), "123456789");  // one digit too many: the entry keeps eight
    click("cmdMant(1)");
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);
    ASSERT_TRUE(cargarFirmante(ctx.appDb, kAgent));
    // The ninth digit was turned away as it was typed, so the first eight are stored.
    EXPECT_EQ(cargarFirmante(ctx.appDb, kAgent)->value("nroDoc").toString(), "12345678");
    EXPECT_EQ(registrations(), (QList<QPair<int, bool>>{{1, true}}));

    QStringList chooserKeys;
    // Set up before the click that opens the chooser: a modal form keeps that click from returning
    // until it is closed, which this function does with cmdMant(6).
    test::driveNextModal<frmRegs>([&](frmRegs* chooser) {
        for (QTreeWidgetItemIterator it(chooser->tvwDatos()); *it; ++it) chooserKeys << nodeKey(*it);
        chooser->findChild<QPushButton*>("cmdMant(6)")->click();
    });
    // click() also works on a hidden button, so visibility is checked separately.
    ASSERT_TRUE(child("cmdDeposito")->isVisible());
    click("cmdDeposito");
    // The keys come in tree order, parent before child. Regime 1 is registered as a retention and
    // nothing as a perception, so there is no perception branch.
    EXPECT_EQ(chooserKeys, (QStringList{"main", "agRet", "c1r"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The accept has stored the new choice, so it no longer counts as a change.
    EXPECT_FALSE(form->cambioRegs());
    EXPECT_TRUE(notifier.log.isEmpty()) << notifier.last().toStdString();
}
