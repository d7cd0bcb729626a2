/*
 * Copies the current declaration of the run context into another sequence, through a modal dialog.
 * ejecutar has prepare fill both frames and then runs the dialog; the buttons come in through
 * accion, and aceptar checks the entry, makes the copy and leaves the outcome in result_. Both
 * frames show the same period, so the type, its number and the check box are what the user can
 * decide. A refused copy leaves the dialog open for another try, and a completed one moves it to
 * Estado::Copiada, where result_ waits until the dialog is closed.
 */
#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/sequence_choice.h"

#include "declarations/declaration_copy.h"
#include "declarations/declaration_entry.h"
#include "store/form_kit.h"
#include "store/ui/entry_controls.h"
#include "store/ui/form_kit_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kivar {


frmCopiarDDJJ::frmCopiarDDJJ(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    // The widgets come first: initForm works on a form that already has them, and cmdMant_ is
    // empty until build fills it.
    build();
    initForm(Estado::Edicion);
    FormKit::SetButtonPictures(cmdMant_);
}

QLabel* frmCopiarDDJJ::value(const char* name, const QString& caption, QWidget* parent, QLabel** captionOut)
{
    auto* v = new QLabel(parent);
    v->setObjectName(QString::fromUtf8(name));
    v->setFrameShape(QFrame::Panel);
    v->setFrameShadow(QFrame::Sunken);
    v->setMinimumWidth(60);
    auto* c = new QLabel(caption, parent);
    // The first three letters give way to lblCap: lblSemana gets a caption named lblCapSemana. The
    // cut is made on the QString, so it counts characters and not UTF-8 bytes.
    c->setObjectName(QStringLiteral("lblCap") + QString::fromUtf8(name).mid(3));
    c->setBuddy(v);
    if (captionOut) *captionOut = c;
    return v;
}

void frmCopiarDDJJ::build()
{
    setObjectName("frmCopiarDDJJ");
    setModal(true);

    struct Row { const char* origin; const char* dest; const char* caption; int group; };  // 0 always, 1 week, 2 fortnight
    const Row rows[] = {
        {"lblPeriodo", "lblperiodoD", "Período", 0}, {"lblAño", "lblAñoD", "Año", 0},
        {"lblQuincena", "lblQuincenaD", "Quincena", 2}, {"lblSemana", "lblSemanaD", "Semana", 1},
        {"lblDesde", "lblDesdeD", "Desde", 1}, {"lblHasta", "lblHastaD", "Hasta", 1},
    };
    auto* fmeOrigen = new QGroupBox(QStringLiteral("Origen"), this);
    fmeOrigen->setObjectName("fmeOrigen");
    auto* fmeDestino = new QGroupBox(QStringLiteral("Destino"), this);
    fmeDestino->setObjectName("fmeDestino");
    auto* og = new QGridLayout(fmeOrigen);
    auto* dg = new QGridLayout(fmeDestino);
    int r = 0;
    for (const auto& row : rows) {
        QLabel *oc = nullptr, *dc = nullptr;
        QLabel* o = value(row.origin, QString::fromUtf8(row.caption), fmeOrigen, &oc);
        QLabel* d = value(row.dest, QString::fromUtf8(row.caption), fmeDestino, &dc);
        og->addWidget(oc, r, 0);
        og->addWidget(o, r, 1);
        dg->addWidget(dc, r, 0);
        dg->addWidget(d, r, 1);
        auto& group = row.group == 1 ? weekWidgets_ : fortnightWidgets_;
        if (row.group != 0) group << oc << o << dc << d;
        ++r;
    }
    // After the six rows r is 6, so in both frames the type goes in row 6 and its number in row 7,
    // side by side.
    QLabel* secCap = nullptr;
    QLabel* lblSecuencia = value("lblSecuencia", QStringLiteral("Tipo"), fmeOrigen, &secCap);
    og->addWidget(secCap, r, 0);
    og->addWidget(lblSecuencia, r, 1);
    QLabel* nroCap = nullptr;
    QLabel* lblNroSec = value("lblNroSec", QStringLiteral("Nº"), fmeOrigen, &nroCap);
    og->addWidget(nroCap, r + 1, 0);
    og->addWidget(lblNroSec, r + 1, 1);
    numberWidgets_ << nroCap << lblNroSec;

    cboSecuencia_ = new QComboBox(fmeDestino);
    cboSecuencia_->setObjectName("cboSecuencia");
    auto* lblTipo = new QLabel(QStringLiteral("&Tipo"), fmeDestino);
    lblTipo->setObjectName("lblTipoD");
    lblTipo->setBuddy(cboSecuencia_);
    // The combo is still empty, so nothing can fire this handler before txtNroSec_ and lblInfoRec_
    // are created below.
    connect(cboSecuencia_, &QComboBox::currentIndexChanged, this, [this] { cboSecuenciaClick(); });
    txtNroSec_ = new ValidatedField(fmeDestino);
    txtNroSec_->setObjectName("txtNroSec");
    txtNroSec_->configure(2, QString(), 0, 10, 99, 2);
    lblInfoRec_ = new QLabel(QStringLiteral("Nº"), fmeDestino);
    lblInfoRec_->setObjectName("lblInfoRec");
    lblInfoRec_->setBuddy(txtNroSec_);
    txtNroSec_->hide();
    lblInfoRec_->hide();
    dg->addWidget(lblTipo, r, 0);
    dg->addWidget(cboSecuencia_, r, 1);
    dg->addWidget(lblInfoRec_, r + 1, 0);
    dg->addWidget(txtNroSec_, r + 1, 1);

    chkPerRet_ = new QCheckBox(
        QStringLiteral("Incluir en la copia la información de retenciones o percepciones y pagos a cuenta"), this);
    chkPerRet_->setObjectName("chkPerRet");
    chkPerRet_->setProperty("tag", ";ENABLED=0;");
    chkPerRet_->setChecked(true);

    auto* buttons = new QHBoxLayout;
    // The order counts: aceptar reaches Salir as cmdMant_[2]. The ACC letters match the codes that
    // accion compares.
    cmdMant_ = FormKit::CreateButtonArray(this, buttons,
                                          {{"Aceptar", nullptr, ";ACC=O;ENABLED=0;VISIBLE=0;"},
                                           {"Cancelar", nullptr, ";ACC=C;;ENABLED=0;VISIBLE=0;"},
                                           {"Salir", "Salir", ";ACC=S;;ENABLED=1;VISIBLE=1;"}},
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });
    stbInfo_ = new QStatusBar(this);
    stbInfo_->setObjectName("stbInfo");
    stbInfo_->setSizeGripEnabled(false);

    auto* frames = new QHBoxLayout;
    // Both frames keep the same width whatever the destination shows.
    frames->addWidget(fmeOrigen, 1);
    frames->addWidget(fmeDestino, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(frames);
    main->addWidget(chkPerRet_);
    main->addLayout(buttons);
    main->addWidget(stbInfo_);
}

bool frmCopiarDDJJ::prepare(const Contract::Args& args)
{
    return guarded([&] {
        // Cleared first, so that a form used twice, or one whose preparation fails, cannot hand
        // back the success of an earlier copy.
        result_ = {};
        const DeclarationKey& d = ctx_.currentKey;
        auto set = [this](const char* name, const QString& text) {
            findChild<QLabel*>(QString::fromUtf8(name))->setText(text);
        };
        set("lblPeriodo", QString::number(d.periodo));
        set("lblperiodoD", QString::number(d.periodo));
        set("lblAño", QString::number(d.año));
        set("lblAñoD", QString::number(d.año));

        // Code 0 is left out, so it cannot be chosen as the destination; the lookup for the origin
        // below reads the table with it.
        FormKit::FillList(ctx_.systemDb, QStringLiteral("select * from secuencias where codigo<>0 order by codigo "),
                          cboSecuencia_, "descrip", true, "codigo");
        // The origin's sequence as the browser names it.
        const Recordset seqs = ctx_.systemDb.OpenRecordset(QStringLiteral("select * from secuencias order by codigo"));
        QString descrip;
        // Below 10 the code has its own row in secuencias. From 10 on the last row, the one with
        // the highest codigo, lends its description and the number is shown apart: sequence 3
        // shows the row with codigo 3 and no number, sequence 12 shows the last description and
        // 12.
        if (d.secuencia < 10) {
            for (int i = 0; i < seqs.recordCount(); ++i)
                if (seqs.value(i, "codigo").toInt() == d.secuencia) descrip = seqs.value(i, "descrip").toString();
        } else if (!seqs.isEmpty()) {
            descrip = seqs.value(seqs.recordCount() - 1, "descrip").toString();
        }
        set("lblSecuencia", descrip);
        set("lblNroSec", d.secuencia < 10 ? QString() : QString::number(d.secuencia));
        for (QWidget* w : numberWidgets_) w->setVisible(d.secuencia >= 10);

        set("lblQuincena", QString::number(d.quincena));
        set("lblQuincenaD", QString::number(d.quincena));

        // The week of a weekly declaration, the same on both sides.
        const bool semanal = esPeriodoSemanal(d.año);
        const SemanaDDJJ s = semanaDe(ctx_.appDb, d);
        const QString semana = s.tieneSemana ? QString::number(s.semana) : QString();
        for (const char* n : {"lblSemana", "lblSemanaD"}) set(n, semana);
        for (const char* n : {"lblDesde", "lblDesdeD"}) set(n, s.desde.toString("dd/MM/yyyy"));
        for (const char* n : {"lblHasta", "lblHastaD"}) set(n, s.hasta.toString("dd/MM/yyyy"));
        for (QWidget* w : weekWidgets_) w->setVisible(semanal);
        for (QWidget* w : fortnightWidgets_) w->setVisible(ctx_.currentPercibido || semanal);

        setState(Estado::Edicion);
        setWindowTitle(args.titulo);
    });
}

CopyDeclarationForm::Result frmCopiarDDJJ::ejecutar(const Contract::Args& args)
{
    // The value of exec is dropped: accion ends the dialog with Rejected even after a good copy,
    // so result_ alone tells success.
    if (prepare(args)) exec();
    return result_;
}

void frmCopiarDDJJ::cboSecuenciaClick() { aplicarSecuencia(cboSecuencia_, txtNroSec_, lblInfoRec_); }

void frmCopiarDDJJ::accion(const QString& code)
{
    if (code == QLatin1String("O")) aceptar();
    else if (code == QLatin1String("C") || code == QLatin1String("S")) done(QDialog::Rejected);
}

void frmCopiarDDJJ::aceptar()
{
    Notifier& n = ctx_.notify();
    if (!FormKit::CheckRequired(this, stateNumber(), QStringLiteral("fmeDestino"), true, n)) return;
    // A typed sequence must be one the number entry accepts (10 to 99).
    const QString typed = txtNroSec_->text().trimmed();
    // isHidden reads the field's own flag, so a number is demanded just when the type calls for
    // one. check returns the complaint as text, and an empty text means the value is accepted: 12
    // passes, 7 and a blank are stopped.
    if (!txtNroSec_->isHidden() && (typed.isEmpty() || !txtNroSec_->check(typed).isEmpty())) {
        tellRefusal(Refusal{MessageKind::Warning, DeclarationText::faltaNroRec, {}}, txtNroSec_);
        return;
    }
    // The text of txtNroSec_ is passed on even while the field is hidden, so it must hold the
    // right sequence for the types that show no number too.
    const CopyResult r = copioDDJJ(ctx_.appDb, ctx_.currentKey, txtNroSec_->text(), chkPerRet_->isChecked());
    if (r.refusal) {
        tellRefusal(*r.refusal, r.refusal->field.isEmpty() ? nullptr : cboSecuencia_);
        return;
    }
    QApplication::beep();
    // Set before the message and the change of state, so closing the dialog at any later point
    // returns the copy. sentenciaPos is what the browser uses to stand on the new declaration.
    result_ = {true, r.sentenciaPos};
    stbInfo_->showMessage(DeclarationText::copiaEstado);
    setState(Estado::Copiada);
    n.ShowMessage(DeclarationText::copiaExito, cmdMant_[2]);
    FormKit::SetFocus(cmdMant_[2]);
}

} // namespace kivar
