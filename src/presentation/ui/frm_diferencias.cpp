/*
 * Shows how a declaration differs from its filed copy and lets the user print the differences or
 * copy the declaration into another sequence. prepare() has to succeed before the window is shown:
 * it keeps the arguments and the differences, and printing reuses both. The buttons send their
 * codes to accion(), and result_ carries the outcome of a copy back through ejecutar().
 */
#include "presentation/ui/frm_diferencias.h"

#include "shell/declaration_forms.h"
#include "presentation/filed_diff_print.h"
#include "printing/printing_forms.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/form_kit_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivar {

frmDiferencias::frmDiferencias(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmDiferencias"));
    setWindowTitle(QStringLiteral("Cambios desde la presentación"));
    setModal(true);
    lblPresentada_ = new QLabel(this);
    lblPresentada_->setObjectName(QStringLiteral("lblPresentada"));
    lblPresentada_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtCambios_ = new QPlainTextEdit(this);
    txtCambios_->setObjectName(QStringLiteral("txtCambios"));
    txtCambios_->setReadOnly(true);
    txtCambios_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCambios_->setMinimumSize(640, 320);

    auto* picMant = new QWidget(this);
    picMant->setObjectName(QStringLiteral("picMant"));
    auto* buttons = new QHBoxLayout(picMant);
    const QList<FormKit::ButtonDef> defs = {
        {"Imprimir", "Imprimir los cambios", ";ACC=I;"},
        {"Rectificar", "Copiar la declaración en otra secuencia para rectificarla", ";ACC=R;"},
        {"Salir", "Salir", ";ACC=S;"},
    };
    cmdMant_ = FormKit::CreateButtonArray(picMant, buttons, defs,
                                          [this](QPushButton* b) { accion(FormKit::actionOf(b)); });
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblPresentada_);
    main->addWidget(txtCambios_, 1);
    main->addWidget(picMant);
    initForm(Estado::Consulta);
}

bool frmDiferencias::prepare(const Contract::Args& args)
{
    return guarded([&] {
        args_ = args;
        // Preparing again drops the copy outcome of an earlier run.
        result_ = {};
        diferencias_ = diferenciasDesdePresentacion(ctx_, args.key);
        const QStringList lines = textoDiferencias(diferencias_);
        // The first two lines go to the label and the rest to the text box: five lines split into
        // two and three. With two lines or fewer the box is simply empty.
        lblPresentada_->setText(lines.mid(0, 2).join(QLatin1Char('\n')));
        txtCambios_->setPlainText(lines.mid(2).join(QLatin1Char('\n')));
        centrarFormulario(this, 2, 2);
    });
}

FiledDiffForm::Result frmDiferencias::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return result_;
}

void frmDiferencias::accion(const QString& code)
{
    if (code == QLatin1String("S")) done(result_.copiaExitosa ? QDialog::Accepted : QDialog::Rejected);
    else if (code == QLatin1String("I")) imprimir();
    else if (code == QLatin1String("R")) rectificar();
}

void frmDiferencias::imprimir()
{
    guarded([&] { ctx_.launcher->open<PrintForm>(solicitudDiferencias(ctx_, args_.key, diferencias_)); });
}

void frmDiferencias::rectificar()
{
    // The copy works on the current declaration: this one.
    const CopyDeclarationForm::Result r =
        ctx_.launcher->open<CopyDeclarationForm>({QStringLiteral("Copia de declaración jurada")});
    // Without a finished copy the window stays open and result_ is untouched, so the user can
    // still print or try again.
    if (!r.copiaExitosa) return;
    result_.copiaExitosa = true;
    // The caller of ejecutar() gets the position the copy form reported, and the window closes at
    // once.
    result_.sentenciaPos = r.sentenciaPos;
    done(QDialog::Accepted);
}

} // namespace kivar
