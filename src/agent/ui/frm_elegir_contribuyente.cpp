/*
 * Offers the registered taxpayers in a searchable list and returns the CUIT of the one opened, or
 * an empty one if the user leaves. cargar reads the register into contribuyentes_, and filtrar
 * rebuilds the visible rows from it at each change of the search text without going back to the
 * database. Each row carries its index in contribuyentes_, through which elegido finds the
 * taxpayer. Buttons and double clicks all pass through accion, which either ends the dialog or
 * opens the register form, after which the list is read again.
 */
#include "agent/ui/frm_elegir_contribuyente.h"

#include "shell/ui/shell_widgets.h"
#include "store/ui/form_kit_ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivar {

namespace {

const QString kNinguno = QStringLiteral("No hay contribuyentes registrados. Regístrelo con \"Nuevo contribuyente…\".");
const QString kSinCoincidencias = QStringLiteral("Ningún contribuyente coincide con lo escrito.");

// What a search compares: letters without case, and a CUIT with or without its dashes.
QString comparable(const QString& text) { return text.toCaseFolded().remove(QLatin1Char('-')).simplified(); }

} // namespace

frmElegirContribuyente::frmElegirContribuyente(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    build();
    initForm(Estado::Unico);
}

void frmElegirContribuyente::build()
{
    setObjectName("frmElegirContribuyente");
    setWindowTitle(applicationTitle() + QStringLiteral(" - Elegir contribuyente"));
    setWindowIcon(programIcon());
    setModal(true);

    auto* lblBuscar = new QLabel(QStringLiteral("&Buscar (C.U.I.T. o nombre):"), this);
    lblBuscar->setObjectName("lblBuscar");
    txtBuscar_ = new QLineEdit(this);
    txtBuscar_->setObjectName("txtBuscar");
    lblBuscar->setBuddy(txtBuscar_);
    // This also fires when code changes the text, which is why cargar blocks the signal.
    connect(txtBuscar_, &QLineEdit::textChanged, this, [this] { filtrar(); });
    txtBuscar_->installEventFilter(this);

    lstContribuyentes_ = new QTableWidget(0, 2, this);
    lstContribuyentes_->setObjectName("lstContribuyentes");
    lstContribuyentes_->setHorizontalHeaderLabels({QStringLiteral("C.U.I.T."), QStringLiteral("Nombre o razón social")});
    lstContribuyentes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstContribuyentes_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstContribuyentes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstContribuyentes_->verticalHeader()->hide();
    lstContribuyentes_->horizontalHeader()->setStretchLastSection(true);
    lstContribuyentes_->setMinimumSize(480, 220);
    connect(lstContribuyentes_, &QTableWidget::cellDoubleClicked, this, [this] { accion(QStringLiteral("O")); });

    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName("lblInfo");
    lblInfo_->setWordWrap(true);

    // Salir carries the cancel action, so that Esc leaves the chooser as it
    // leaves any dialog that asks for something.
    auto* buttons = new QHBoxLayout;
    // prepare and filtrar reach these buttons by position: 0 opens, 1 registers, 2 modifies. A
    // button put in between would shift them.
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Abrir", "Abrir el contribuyente elegido", ";ACC=O;"},
                                           {"Nuevo contribuyente…", "Registrar un contribuyente", ";ACC=A;"},
                                           {"Modificar…", "Modificar los datos del contribuyente elegido", ";ACC=M;"},
                                           {"Salir", "Salir", ";ACC=C;"}},
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });

    auto* search = new QHBoxLayout;
    search->addWidget(lblBuscar);
    search->addWidget(txtBuscar_, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addWidget(lstContribuyentes_, 1);
    main->addWidget(lblInfo_);
    main->addLayout(buttons);
}

bool frmElegirContribuyente::prepare(const Contract::Args&)
{
    return guarded([&] {
        // Clears the choice of an earlier run, so that leaving the dialog gives an empty CUIT.
        result_ = {};
        cargar({});
        centrarFormulario(this, 2, 2);
        // With nobody registered there is nothing to search, so the focus goes to "Nuevo
        // contribuyente…".
        if (contribuyentes_.isEmpty()) cmdMant_.at(1)->setFocus();
        else txtBuscar_->setFocus();
    });
}

TaxpayerChoiceForm::Result frmElegirContribuyente::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return result_;
}

void frmElegirContribuyente::cargar(const QString& cuit)
{
    contribuyentes_ = listarContribuyentes({ctx_.installDir, ctx_.password});
    // Clearing the text would run filtrar through its signal; blocked, the list is rebuilt just
    // once, by the call below.
    const QSignalBlocker block(txtBuscar_);
    // A search text could hide the taxpayer asked for, so it is dropped. With no CUIT given it
    // stays and goes on filtering.
    if (!cuit.isEmpty()) txtBuscar_->clear();
    filtrar();
    // If the CUIT is not found, the first row, which filtrar made current, stays selected.
    for (int i = 0; i < lstContribuyentes_->rowCount(); ++i)
        if (lstContribuyentes_->item(i, 0)->text() == cuit) lstContribuyentes_->setCurrentCell(i, 0);
}

void frmElegirContribuyente::filtrar()
{
    const QString typed = comparable(txtBuscar_->text());
    lstContribuyentes_->setRowCount(0);
    for (int i = 0; i < contribuyentes_.size(); ++i) {
        const Taxpayer& t = contribuyentes_.at(i);
        // Typing "20-123" searches for "20123". The CUIT is compared as it stands, so this relies
        // on the register holding it without dashes; names go through comparable on both sides. An
        // empty search lets everyone through.
        if (!typed.isEmpty() && !t.cuit.contains(typed) && !comparable(t.descrip).contains(typed)) continue;
        const int row = lstContribuyentes_->rowCount();
        lstContribuyentes_->insertRow(row);
        auto* cuit = new QTableWidgetItem(t.cuit);
        // Row and index part ways as soon as the filter skips someone: if the first two taxpayers
        // do not match, row 0 holds index 2.
        cuit->setData(Qt::UserRole, i);
        lstContribuyentes_->setItem(row, 0, cuit);
        lstContribuyentes_->setItem(row, 1, new QTableWidgetItem(t.descrip));
    }
    lstContribuyentes_->resizeColumnToContents(0);
    const bool any = lstContribuyentes_->rowCount() > 0;
    // The first match becomes current, so that opening has a target straight after typing.
    if (any) lstContribuyentes_->setCurrentCell(0, 0);
    // An empty register is tested first, since it also leaves no rows but needs a different
    // message. With rows to show the text is blank and the label is hidden.
    lblInfo_->setText(contribuyentes_.isEmpty() ? kNinguno : any ? QString() : kSinCoincidencias);
    lblInfo_->setVisible(!lblInfo_->text().isEmpty());
    cmdMant_.at(0)->setEnabled(any);
    cmdMant_.at(2)->setEnabled(any);
}

const Taxpayer* frmElegirContribuyente::elegido() const
{
    const int row = lstContribuyentes_->currentRow();
    if (row < 0 || !lstContribuyentes_->item(row, 0)) return nullptr;
    // The pointer reaches into contribuyentes_, so it is good only until the list is read again.
    return &contribuyentes_.at(lstContribuyentes_->item(row, 0)->data(Qt::UserRole).toInt());
}

void frmElegirContribuyente::abrirRegistro(bool nuevo)
{
    const Taxpayer* t = elegido();
    // A new registration passes no CUIT, even when a row is selected.
    const TaxpayerRegisterForm::Args args{nuevo, nuevo || !t ? QString() : t->cuit};
    const TaxpayerRegisterForm::Result r = ctx_.launcher->open<TaxpayerRegisterForm>(args);
    guarded([&] { cargar(r.cuit.isEmpty() && t ? t->cuit : r.cuit); });
    txtBuscar_->setFocus();
}

void frmElegirContribuyente::accion(const QString& code)
{
    if (code == QLatin1String("O")) {
        // Without a current row nothing happens and the dialog stays open.
        if (const Taxpayer* t = elegido()) {
            // Set before done, because ejecutar returns result_ as soon as the modal loop ends.
            result_.cuit = t->cuit;
            done(QDialog::Accepted);
        }
    } else if (code == QLatin1String("A")) {
        abrirRegistro(true);
    } else if (code == QLatin1String("M")) {
        if (elegido()) abrirRegistro(false);
    } else if (code == QLatin1String("C")) {
        done(QDialog::Rejected);
    }
}

// Up and down in the search move through the list, so that the hands stay on the keys.
bool frmElegirContribuyente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtBuscar_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The table handles the key while the focus stays in the search. Returning true keeps
            // the entry from handling it too; other keys, such as left and right, still edit the
            // text.
            QCoreApplication::sendEvent(lstContribuyentes_, event);
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

} // namespace kivar
