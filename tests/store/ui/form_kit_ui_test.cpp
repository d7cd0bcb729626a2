/*
 * Checks the helpers that run a form from the tag and dataField properties of its controls. The
 * tag says in which states a control is enabled and shown, whether it must be filled, what its
 * default is and which record it belongs to; dataField names the field. The tests build small
 * widget trees, usually hand them to InitForm once the controls exist, and then change state,
 * check, clear, load or store. List filling, number reading, sort order and button pictures are
 * covered at the end.
 */
#include "support/scripted_notifier.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"
#include "support/temp_installation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kivar;
namespace FK = kivar::FormKit;

namespace {

template <class W>
W* add(QWidget* parent, const QString& name, const QString& tag = {})
{
    // The parent owns the control and deletes it, so the pointers the tests keep are good only
    // while the form lives.
    auto* w = new W(parent);
    w->setObjectName(name);
    // A null tag, the default, leaves the property unset, whereas an empty one would still set it.
    if (!tag.isNull()) w->setProperty("tag", tag);
    if (parent->layout()) parent->layout()->addWidget(w);
    return w;
}

// ------------------------------------------------------------- ApplyState

struct StateForm {
    // Members are built in the order written, so form must come before every control and frame
    // before inFrame: each is the parent passed to a later initialiser.
    QWidget form;
    QPushButton* add_ = add<QPushButton>(&form, "cmdMant(0)", ";ACC=A;ENABLED=!4;VISIBLE=!4;");
    QPushButton* accept = add<QPushButton>(&form, "cmdMant(1)", ";ACC=O;ENABLED=%2%3%;VISIBLE=%2%3%;");
    QPushButton* cancel = add<QPushButton>(&form, "cmdMant(2)", ";ACC=C;;ENABLED=0;VISIBLE=0;");
    QLineEdit* onlyEnabled = add<QLineEdit>(&form, "txtNombre", "Enabled=%1%");
    QLineEdit* untouched = add<QLineEdit>(&form, "txtLibre", ";DEF=;");
    QFrame* frame = add<QFrame>(&form, "fmeOculto", ";VISIBLE=9;");
    QLineEdit* inFrame = add<QLineEdit>(frame, "txtDentro", ";VISIBLE=!9;");
};

TEST(ApplyState, FollowsEachTagByState)
{
    StateForm f;
    // These settings are the opposite of what a new control has, so if ApplyState touched a
    // control without the matching key, the checks below would show it.
    f.untouched->setEnabled(false);
    f.untouched->setHidden(true);
    f.onlyEnabled->setHidden(true);
    FK::InitForm(&f.form, 0);

    struct Row {
        int state;
        bool addOn, acceptOn, cancelOn, nameEnabled;
    };
    // In state 2, "!4" and "%2%3%" hold while "0" and "%1%" do not, which gives true, true, false,
    // false. State 4 turns off all four.
    const Row rows[] = {
        {0, true, false, true, false}, {1, true, false, false, true}, {2, true, true, false, false},
        {3, true, true, false, false}, {4, false, false, false, false}, {8, true, false, false, false},
    };
    for (const Row& r : rows) {
        FK::ApplyState(&f.form, r.state);
        SCOPED_TRACE(r.state);
        EXPECT_EQ(f.add_->isEnabled(), r.addOn);
        // isHidden() reads the control's own flag. isVisible() would be false throughout, because
        // the form is never shown.
        EXPECT_EQ(!f.add_->isHidden(), r.addOn);
        EXPECT_EQ(f.accept->isEnabled(), r.acceptOn);
        EXPECT_EQ(!f.accept->isHidden(), r.acceptOn);
        EXPECT_EQ(f.cancel->isEnabled(), r.cancelOn);
        EXPECT_EQ(!f.cancel->isHidden(), r.cancelOn);
        EXPECT_EQ(f.onlyEnabled->isEnabled(), r.nameEnabled);
        EXPECT_TRUE(f.onlyEnabled->isHidden());            // no VISIBLE key: its own setting stays
        EXPECT_FALSE(f.untouched->isEnabled());             // no key at all
        EXPECT_TRUE(f.untouched->isHidden());
        // the own flag of a control in a hidden frame still follows its tag
        EXPECT_TRUE(f.frame->isHidden());
        EXPECT_FALSE(f.inFrame->isHidden());
    }
    // State 9 swaps the two: the frame's list now holds, and the "!9" of the control inside it
    // does not.
    FK::ApplyState(&f.form, 9);
    EXPECT_FALSE(f.frame->isHidden());
    EXPECT_TRUE(f.inFrame->isHidden());
}

TEST(ApplyState, ATagChangedAtRunTimeIsCompiledAgainAndNewControlsJoin)
{
    StateForm f;
    FK::InitForm(&f.form, 0);
    // InitForm has already read the old tag, so the new state list works only if ApplyState
    // notices that the text has changed.
    f.untouched->setProperty("tag", ";ENABLED=5;");
    auto* late = add<QLineEdit>(&f.form, "txtTarde", ";ENABLED=0;");
    // The two lists name opposite states, 5 for one control and 0 for the other, so the second
    // call has to reverse both.
    FK::ApplyState(&f.form, 5);
    EXPECT_TRUE(f.untouched->isEnabled());
    EXPECT_FALSE(late->isEnabled());
    FK::ApplyState(&f.form, 0);
    EXPECT_FALSE(f.untouched->isEnabled());
    EXPECT_TRUE(late->isEnabled());
}

TEST(FormKitButtons, ActionCodeOfATagOrABareCode)
{
    StateForm f;
    EXPECT_EQ(FK::actionOf(f.cancel), "C");
    EXPECT_EQ(FK::actionOf(f.add_), "A");
    QPushButton bare;
    // A plain text is taken as the code itself. In ";CAN;" the separators make it a tag, where CAN
    // is a bare key, and with no ACC there is no code.
    bare.setProperty("tag", "O");
    EXPECT_EQ(FK::actionOf(&bare), "O");
    bare.setProperty("tag", ";CAN;");
    EXPECT_EQ(FK::actionOf(&bare), "");
    EXPECT_EQ(FK::actionOf(nullptr), "");
}

// ---------------------------------------------------------- CheckRequired

struct EntryForm {
    QWidget form;
    QFrame* frame = nullptr;
    QLabel* lblNombre = nullptr;
    QLineEdit *txtNombre, *txtOpcional, *txtEstado2, *txtOculto, *txtFuera;
    QComboBox* cboTipo;
    ValidatedField* txtSucursal;
    EntryForm()
    {
        // The layout installs itself on the widget, which is where add() looks for it when it
        // places the controls that follow.
        new QVBoxLayout(&form);
        frame = add<QFrame>(&form, "fmeDatos");
        new QVBoxLayout(frame);
        lblNombre = add<QLabel>(frame, "lblNombre");
        lblNombre->setText("&Nombre:");
        txtNombre = add<QLineEdit>(frame, "txtNombre", ";ENABLED=%1%2%;");
        // The buddy link gives the entry its name in messages: "&Nombre:" is shown as "Nombre",
        // without the shortcut mark and the colon.
        lblNombre->setBuddy(txtNombre);
        txtOpcional = add<QLineEdit>(frame, "txtOpcional", ";ENABLED=1;REQ=NO;");
        txtEstado2 = add<QLineEdit>(frame, "txtEstado2", ";ENABLED=2;");
        txtOculto = add<QLineEdit>(frame, "txtOculto", ";ENABLED=1;VISIBLE=2;");
        cboTipo = add<QComboBox>(frame, "cboTipo", ";ENABLED=1;DEF=-1;");
        cboTipo->addItems({"Factura", "Recibo"});
        // A combo box selects the first item added to it, so the choice is taken back to leave the
        // entry empty.
        cboTipo->setCurrentIndex(-1);
        txtSucursal = add<ValidatedField>(frame, "txtSucursal", ";ENABLED=1;REQ=NO;");
        txtSucursal->configure(2, "0000", 0, 0, 9999, 0);
        txtFuera = add<QLineEdit>(&form, "txtFuera", ";ENABLED=1;");
        // Comes last, when all the controls exist, and starts the form in state 1.
        FK::InitForm(&form, 1);
    }
};

TEST(CheckRequired, FirstEmptyRequiredEntryIsReportedAndFocused)
{
    EntryForm f;
    // An entry can take the focus only in a shown, active window, and the focus is part of what is
    // checked.
    f.form.show();
    f.form.activateWindow();
    QApplication::processEvents();
    ScriptedNotifier n;

    EXPECT_FALSE(FK::CheckRequired(&f.form, 1, "fmeDatos", true, n));
    ASSERT_EQ(n.log.size(), 1);
    EXPECT_EQ(n.log[0].kind, MessageKind::Warning);
    EXPECT_EQ(n.log[0].text, "Debe ingresar Nombre.");
    EXPECT_EQ(n.log[0].focus, f.txtNombre);
    EXPECT_TRUE(f.txtNombre->hasFocus());

    // REQ=NO, disabled in state 1, hidden in state 1 and outside the frame are all passed over
    n.clear();
    f.txtNombre->setText("Juan");
    EXPECT_FALSE(FK::CheckRequired(&f.form, 1, "fmeDatos", true, n));
    ASSERT_EQ(n.log.size(), 1);
    // The combo box counts as empty because nothing is chosen in it, even though it has items.
    EXPECT_EQ(n.log[0].focus, f.cboTipo);
    EXPECT_TRUE(f.cboTipo->hasFocus());

    n.clear();
    f.cboTipo->setCurrentIndex(0);
    EXPECT_TRUE(FK::CheckRequired(&f.form, 1, "fmeDatos", true, n));
    EXPECT_TRUE(n.log.isEmpty());

    // in state 2 the state-2 entry is required and the hidden one shows
    EXPECT_FALSE(FK::CheckRequired(&f.form, 2, "fmeDatos", true, n));
    ASSERT_EQ(n.log.size(), 1);
    EXPECT_EQ(n.log[0].focus, f.txtEstado2);

    // a control hidden by hand is not required either
    n.clear();
    f.txtEstado2->setText("x");
    // The new tag has no VISIBLE key and enables the entry in state 2, so being hidden by hand is
    // all that can excuse this empty entry.
    f.txtOculto->setProperty("tag", ";ENABLED=2;");
    f.txtOculto->setHidden(true);
    EXPECT_TRUE(FK::CheckRequired(&f.form, 2, "fmeDatos", true, n));
}

TEST(CheckRequired, AnEntryHoldingARefusedValueStopsWithItsOwnMessage)
{
    EntryForm f;
    ScriptedNotifier n;
    // The required entries are filled first; otherwise the check would stop at one of them and not
    // reach txtSucursal.
    f.txtNombre->setText("Juan");
    f.cboTipo->setCurrentIndex(1);
    f.txtSucursal->setText("12345");  // set from code: the "0000" mask takes four digits
    // REQ=NO excuses an entry that is empty, not one that holds a wrong value, so this one still
    // stops the form.
    EXPECT_FALSE(FK::CheckRequired(&f.form, 1, "fmeDatos", true, n));
    ASSERT_EQ(n.log.size(), 1);
    EXPECT_EQ(n.log[0].focus, f.txtSucursal);
    EXPECT_FALSE(n.log[0].text.startsWith("Debe ingresar"));
    // without reporting: no message
    n.clear();
    // The last flag governs the report alone: the answer is the same, so a form can ask quietly.
    EXPECT_FALSE(FK::CheckRequired(&f.form, 1, "fmeDatos", false, n));
    EXPECT_TRUE(n.log.isEmpty());
}

// ---------------------------------------------------------- ClearControls

TEST(ClearControls, EachControlTakesItsDefault)
{
    QWidget form;
    auto* frame = add<QFrame>(&form, "fmeDatos");
    auto* combo = add<QComboBox>(frame, "cboTipo", ";DEF=-1;");
    combo->addItems({"A", "B"});
    // Each control with a usable default starts at some other value, so one that was passed over
    // would show.
    combo->setCurrentIndex(1);
    auto* comboFirst = add<QComboBox>(frame, "cboLetra", ";DEF=0;");
    comboFirst->addItems({" ", "A"});
    comboFirst->setCurrentIndex(1);
    auto* text = add<QLineEdit>(frame, "txtNombre", ";DEF=;");
    text->setText("Juan");
    auto* bare = add<QLineEdit>(frame, "txtBare", ";DEF;");
    bare->setText("keep");
    auto* noDef = add<QLineEdit>(frame, "txtNoDef", ";ENABLED=1;");
    noDef->setText("keep");
    auto* year = add<YearField>(frame, "txtAño", ";DEF= ;");
    year->setValue(2001);
    auto* amount = add<ValidatedField>(frame, "txtImporte", ";DEF=0;");
    amount->configure(3, "#,###,##0.00", 2, {}, {}, 0);
    amount->setValue(QVariant::fromValue(Money::fromRaw(123456)));
    auto* check = add<QCheckBox>(frame, "chkActivo", ";DEF=1;");
    auto* outside = add<QLineEdit>(&form, "txtFuera", ";DEF=;");
    outside->setText("keep");
    FK::InitForm(&form, 0);

    // The names are split like a tag: the empty piece between the doubled separators and a name
    // that is not on the form are passed over without an error.
    FK::ClearControls(&form, ";fmeDatos;;noExiste;");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(comboFirst->currentIndex(), 0);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(bare->text(), "keep");
    EXPECT_EQ(noDef->text(), "keep");
    // The default of one blank stays as text and yet counts as empty, so the year has no value and
    // a required check would still report it.
    EXPECT_EQ(year->text(), " ");
    EXPECT_FALSE(year->value().has_value());
    EXPECT_TRUE(FK::isEmptyValue(year));
    // The default goes through the control's own formatting, so the 0 of the tag is shown with the
    // two decimals of the mask.
    EXPECT_EQ(amount->text(), "0,00");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(outside->text(), "keep");
}

// ------------------------------------------------------------ Load / Store

TEST(LoadStoreControls, RoundTripByDataSource)
{
    QWidget form;
    // The property links a control to a record field; its object name plays no part in loading or
    // storing.
    auto bind = [](QWidget* w, const char* field) { w->setProperty("dataField", field); };
    auto* nombre = add<QLineEdit>(&form, "txtNombre", ";ENABLED=1;");
    bind(nombre, "nombre");
    auto* importe = add<ValidatedField>(&form, "txtImporte", ";ENABLED=1;");
    importe->configure(3, "#,###,##0.00", 2, {}, {}, 0);
    bind(importe, "importe");
    auto* fecha = add<DateField>(&form, "txtFecha", ";ENABLED=1;");
    bind(fecha, "fechaRet");
    auto* cuit = add<CuitField>(&form, "txtCuit", ";ENABLED=1;");
    bind(cuit, "cuitAgRet");
    auto* tipo = add<QComboBox>(&form, "cboTipo", ";ENABLED=1;");
    // An item with data is matched and stored by that data, so the record holds R while the user
    // sees Recibo. The items of cboLetra have no data and go by their text.
    tipo->addItem("Factura", "F");
    tipo->addItem("Recibo", "R");
    bind(tipo, "tipoComprobante");
    auto* letra = add<QComboBox>(&form, "cboLetra", ";ENABLED=1;");
    letra->addItems({"A", "B"});
    bind(letra, "letra");
    auto* activo = add<QCheckBox>(&form, "chkActivo", ";ENABLED=1;");
    bind(activo, "activo");
    auto* cantidad = add<QSpinBox>(&form, "spnCant");  // bound without a tag: main record
    bind(cantidad, "cantidad");
    auto* pago = add<ValidatedField>(&form, "txtPago", ";DTA=pp;");
    pago->configure(3, "#,###,##0.00", 2, {}, {}, 0);
    bind(pago, "pagoQ1");
    auto* coef = add<CoefficientField>(&form, "txtCoef", ";DTA=NO;");
    bind(coef, "coeficiente");
    auto* año = add<YearField>(&form, "txtAño", ";DTA=pp;");
    bind(año, "año");
    FK::InitForm(&form, 1);

    // The record also holds pagoQ1 and coeficiente, so a load that ignored the DTA key would fill
    // entries that must stay empty.
    const Record main{{"nombre", "Comercial Sur"},
                      {"importe", QVariant::fromValue(Money::fromRaw(123456))},
                      {"fechaRet", QDate(2001, 5, 7)},
                      {"cuitAgRet", "20123456786"},
                      {"tipoComprobante", "R"},
                      {"letra", "B"},
                      {"activo", true},
                      {"cantidad", 7},
                      {"pagoQ1", QVariant::fromValue(Money::fromRaw(50))},
                      {"coeficiente", QVariant::fromValue(Coefficient::fromRaw(100000000))}};
    FK::LoadControls(&form, "", main);
    EXPECT_EQ(nombre->text(), "Comercial Sur");
    EXPECT_EQ(importe->text(), "1.234,56");
    EXPECT_EQ(fecha->text(), "07/05/2001");
    EXPECT_EQ(cuit->text(), "20123456786");
    EXPECT_EQ(tipo->currentText(), "Recibo");
    EXPECT_EQ(letra->currentIndex(), 1);
    EXPECT_TRUE(activo->isChecked());
    EXPECT_EQ(cantidad->value(), 7);
    EXPECT_TRUE(pago->text().isEmpty());   // DTA=pp: not the main record's
    EXPECT_TRUE(coef->text().isEmpty());   // DTA=NO: never

    Record stored;
    FK::StoreControls(&form, "", stored);
    // The seven fields named below and importe make eight. The entries with DTA=pp or DTA=NO add
    // nothing, not even a null.
    EXPECT_EQ(stored.count(), 8);
    for (const char* name : {"nombre", "fechaRet", "cuitAgRet", "tipoComprobante", "letra", "activo", "cantidad"})
        EXPECT_EQ(stored.value(name), main.value(name)) << name;
    EXPECT_EQ(stored.value("importe").value<Money>(), Money::fromRaw(123456));
    EXPECT_FALSE(stored.contains("pagoQ1"));

    FK::LoadControls(&form, "pp", Record{{"pagoQ1", QVariant::fromValue(Money::fromRaw(50))}, {"año", 2001}});
    EXPECT_EQ(pago->text(), "0,50");
    EXPECT_EQ(año->text(), "2001");
    Record pp;
    // Loaded as "pp" and stored as "PP": the name of the data source ignores case.
    FK::StoreControls(&form, "PP", pp);
    EXPECT_EQ(pp.value("pagoQ1").value<Money>(), Money::fromRaw(50));
    EXPECT_EQ(pp.value("año"), QVariant(2001));

    // empty entries store as null
    nombre->clear();
    // No choice stores a null and not the index -1 or an empty text.
    tipo->setCurrentIndex(-1);
    fecha->clear();
    Record cleared;
    FK::StoreControls(&form, "", cleared);
    EXPECT_TRUE(cleared.value("nombre").isNull());
    EXPECT_TRUE(cleared.value("tipoComprobante").isNull());
    EXPECT_TRUE(cleared.value("fechaRet").isNull());
}

TEST(LoadStoreControls, ACheckBoxReadsTheTextsThatMeanYes)
{
    QWidget form;
    auto* activo = add<QCheckBox>(&form, "chkActivo", ";ENABLED=1;");
    activo->setProperty("dataField", "activo");
    FK::InitForm(&form, 1);
    // "-1" means yes as well as "1", and "sí" is taken with or without its accent and in either
    // case. A lone "s" does not count, and a null clears the box.
    const struct {
        QVariant stored;
        bool checked;
    } cases[] = {{"sí", true}, {"Sí", true}, {"si", true}, {"true", true}, {"1", true}, {"-1", true},
                 {"no", false}, {"0", false}, {"s", false}, {QVariant(), false}};
    for (const auto& c : cases) {
        // Set to the opposite first, so that a load that did nothing would fail.
        activo->setChecked(!c.checked);
        FK::LoadControls(&form, "", Record{{"activo", c.stored}});
        EXPECT_EQ(activo->isChecked(), c.checked) << c.stored.toString().toStdString();
    }
}

TEST(LoadStoreControls, OnlyInsideTheNamedContainer)
{
    QWidget form;
    auto* frame = add<QFrame>(&form, "fmeQ1");
    auto* inside = add<QLineEdit>(frame, "txtA", ";ENABLED=1;");
    inside->setProperty("dataField", "a");
    auto* outside = add<QLineEdit>(&form, "txtB", ";ENABLED=1;");
    outside->setProperty("dataField", "b");
    // The record has a value for both entries, so only the container name keeps txtB empty.
    FK::LoadControls(&form, "", Record{{"a", "1"}, {"b", "2"}}, "fmeQ1");
    EXPECT_EQ(inside->text(), "1");
    EXPECT_EQ(outside->text(), "");
}

// ------------------------------------------------------------------ lists

TEST(FillList, ItemsInQueryOrderWithData)
{
    // Declared before the session, so it is destroyed after it and the database is closed by the
    // time the installation goes.
    test::TempInstallation inst;
    DataSession::Create(inst.path("s.db"), test::kPassword, DatabaseKind::System);
    DataSession db;
    ASSERT_EQ(db.Open(inst.path("s.db"), test::kPassword, false, false), 0);
    // The rows are in order neither by text nor by data, so a helper that sorted them would be
    // caught. The last text comes in through the bound parameter.
    const QString sql = "SELECT 'Zeta' AS t, 3 AS d UNION ALL SELECT 'Alfa', 1 UNION ALL SELECT ?, 2";

    QComboBox combo;
    // An old item that must go: the flag true in the call below empties the list before it is
    // filled.
    combo.addItem("viejo");
    FK::FillList(db, sql, &combo, "t", true, "d", {QString("Beta")});
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Zeta");
    EXPECT_EQ(combo.itemText(2), "Beta");
    EXPECT_EQ(combo.itemData(1).toInt(), 1);
    // A combo box would select its first item by itself; after filling, nothing is chosen, so the
    // user has to pick.
    EXPECT_EQ(combo.currentIndex(), -1);
    // The last argument chooses between data and text, and the result is a position: data 2 sits
    // at index 2, while the text "3" matches the number 3 at index 0. Searching by text minds the
    // case, so "alfa" finds nothing.
    EXPECT_EQ(FK::FindItem(2, &combo, true), 2);
    EXPECT_EQ(FK::FindItem(QString("3"), &combo, true), 0);
    EXPECT_EQ(FK::FindItem(QString("Alfa"), &combo, false), 1);
    EXPECT_EQ(FK::FindItem(QString("alfa"), &combo, false), -1);
    EXPECT_EQ(FK::FindItem(9, &combo, true), -1);

    QListWidget list;
    // The list's own property makes the new items checkable, and they start unchecked.
    list.setProperty("checkable", true);
    FK::FillList(db, sql, &list, "t", true, "d", {QString("Beta")});
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(list.item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(FK::FindItem(1, &list, true), 1);
    // With the flag false the three rows are added to the three already there.
    FK::FillList(db, sql, &list, "t", false, "d", {QString("Beta")});
    EXPECT_EQ(list.count(), 6);

    EXPECT_THROW(FK::FillList(db, "SELECT nada FROM noExiste", &combo, "nada", true, ""), Error);
}

// ------------------------------------------------------------- the rest

TEST(FormKitMisc, NumberOfSortColumnAndPictures)
{
    QLabel label("1.234,56");
    // The number of decimals decides the type: two give Money, while the eight of 0,00012345 give
    // a Coefficient with raw value 12345.
    EXPECT_EQ(FK::NumberOf(&label, 0).value<Money>(), Money::fromRaw(123456));
    label.setText("0,00012345");
    EXPECT_EQ(FK::NumberOf(&label, 0).value<Coefficient>(), Coefficient::fromRaw(12345));
    label.setText("");
    // The second argument comes back unchanged when the text is empty or is no number.
    EXPECT_EQ(FK::NumberOf(&label, 5), QVariant(5));
    QLineEdit text("12.34");  // not a number as the program writes them
    EXPECT_EQ(FK::NumberOf(&text, -1), QVariant(-1));

    // The variable holds the column, with the direction as its sign. The same column again flips
    // the sign, and another column starts positive whatever the old sign was. 0 means no order
    // yet, so columns must be numbered from 1.
    int sort = 0;
    FK::SortColumn(2, sort);
    EXPECT_EQ(sort, 2);
    FK::SortColumn(2, sort);
    EXPECT_EQ(sort, -2);
    FK::SortColumn(2, sort);
    EXPECT_EQ(sort, 2);
    FK::SortColumn(3, sort);
    EXPECT_EQ(sort, 3);
    sort = -1;
    FK::SortColumn(4, sort);
    EXPECT_EQ(sort, 4);

    const QStringList codes{"A", "M", "E", "I", "O", "C", "S", "T", "IMPORTAR", "R", "FG", "G", "F", "consultar", "detallar"};
    QList<QImage> images;
    for (const QString& code : codes) {
        const QIcon icon = FK::actionIcon(code);
        ASSERT_FALSE(icon.isNull()) << code.toStdString();
        const QImage img = icon.pixmap(32, 32).toImage();
        // Each new picture is compared with all the earlier ones, so two actions that looked alike
        // would be found and both named.
        for (int i = 0; i < images.size(); ++i)
            EXPECT_NE(img, images[i]) << code.toStdString() << " looks like " << codes[i].toStdString();
        images << img;
    }
    // An unknown code gives a null icon, which a caller can test for.
    EXPECT_TRUE(FK::actionIcon("D").isNull());
    EXPECT_EQ(FK::actionCaption("T"), QString::fromUtf8("Eliminar ítem"));
    EXPECT_EQ(FK::actionCaption("FG"), "Generar e imprimir");

    QPushButton withText("&Liquidar"), plain;
    withText.setProperty("tag", ";ACC=G;");
    plain.setProperty("tag", ";ACC=E;ENABLED=1;");
    plain.setToolTip("");
    QToolButton tool;
    tool.setProperty("tag", "S");
    // A button with a text of its own keeps it and takes the caption as a tooltip. One without a
    // text gets the caption drawn into its picture, which is why that icon is taller than the 32
    // of the bare one.
    FK::SetButtonPictures({&withText, &plain, &tool});
    EXPECT_EQ(withText.text(), "&Liquidar");
    EXPECT_EQ(withText.toolTip(), "Generar Disquete");
    EXPECT_FALSE(withText.icon().isNull());
    EXPECT_EQ(plain.toolTip(), "Eliminar");
    EXPECT_GT(plain.iconSize().height(), 32);  // the caption is drawn under the picture
    EXPECT_EQ(tool.text(), "Salir");
    // A tool button can place its text under the icon by itself, so here the caption is set as
    // real text and need not be drawn.
    EXPECT_EQ(tool.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

} // namespace
