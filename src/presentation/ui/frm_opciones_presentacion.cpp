/*
 * Offers the three ways of presenting a declaration and starts the printing or the file generation
 * for the one chosen. prepare() works out from the current liquidation and the year of the current
 * key which options are allowed and which is preselected. After that the radio buttons are the
 * only record of the choice: accion() reads them at the moment of a click, stores the matching
 * form numbers and only then runs the action.
 */
#include "presentation/ui/frm_opciones_presentacion.h"

#include "presentation/presentation_forms.h"
#include "presentation/presentation_options.h"
#include "presentation/presentation_print.h"
#include "printing/printing_forms.h"
#include "shell/ui/shell_widgets.h"
#include "store/db_error.h"
#include "store/ui/form_kit_ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivar {

frmOpcionesPresentacion::frmOpcionesPresentacion(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmOpcionesPresentacion"));
    setWindowTitle(QStringLiteral("Imprimir y generar declaración jurada"));
    setModal(true);
    // The title bar gets no close button, so leaving normally goes through the Salir button and
    // accion().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* frame = new QGroupBox(QStringLiteral("Tipo de presentación"), this);
    frame->setObjectName(QStringLiteral("fmeTipoPresentacion"));
    auto* options = new QVBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        // The position in the array is the option number used by nombreOpcion(),
        // PresentationOptions and opcionElegida(), so the order must stay the same.
        optTipoPresentacion_[i] = new QRadioButton(nombreOpcion(i), frame);
        optTipoPresentacion_[i]->setObjectName(QStringLiteral("optTipoPresentacion(%1)").arg(i));
        options->addWidget(optTipoPresentacion_[i]);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto click = [this](QPushButton* b) { accion(FormKit::actionOf(b)); };
    cmdMant_ << FormKit::CreateButtonArray(this, buttons, {{"GenDis", "Generar Disquete", ";ACC=G;VISIBLE=0;ENABLED=0;"}}, click, 0)
             << FormKit::CreateButtonArray(this, buttons, {{"Imp", "Imprimir Formulario", ";ACC=F;VISIBLE=0;ENABLED=0;"}}, click, 3)
             << FormKit::CreateButtonArray(this, buttons, {{"Salir", nullptr, ";ACC=S;ENABLED=0;VISIBLE=0;CAN=;"}}, click, 6);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    initForm(Estado::Unico);
    FormKit::SetButtonPictures(cmdMant_);
}

bool frmOpcionesPresentacion::prepare(const Contract::Args& args)
{
    return guarded([&] {
        tipoDeDJ_ = args.tipoDeDJ;
        const PresentationOptions o =
            opcionesPresentacion(resumenLiquidacion(liquidacionAPresentar(ctx_)), ctx_.currentKey.año);
        for (int i = 0; i < 3; ++i) optTipoPresentacion_[i]->setEnabled(o.enabled[i]);
        // The three buttons share one parent and exclude one another, so checking this one clears
        // an earlier choice. Options that are not allowed stay visible but disabled.
        optTipoPresentacion_[o.selected]->setChecked(true);
        adjustSize();
        centrarFormulario(this, 2, 2);
    });
}

PresentationOptionsForm::Result frmOpcionesPresentacion::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return {};
}

int frmOpcionesPresentacion::opcionElegida() const
{
    for (int i = 0; i < 3; ++i)
        if (optTipoPresentacion_[i]->isChecked()) return i;
    // Before any button is checked, the first option stands as the answer.
    return 0;
}

void frmOpcionesPresentacion::accion(const QString& code)
{
    guarded([&] {
        // Every action carries the form and verification numbers of the option chosen now.
        numerosFormulario(ctx_, tipoDeDJ_, opcionElegida());
        if (code == QLatin1String("F")) imprimir();
        else if (code == QLatin1String("G")) generar();
        else if (code == QLatin1String("C") || code == QLatin1String("S")) hide();
    });
}

void frmOpcionesPresentacion::imprimir()
{
    ctx_.launcher->open<PrintForm>(solicitudFormulario(ctx_, tipoDeDJ_, opcionElegida()));
}

void frmOpcionesPresentacion::generar()
{
    // The generation form is opened without arguments; the stem travels in the shared context and
    // has to be set first.
    ctx_.fileStem = QStringLiteral("genTmpAR");
    ctx_.launcher->open<GenerationForm>();
}

} // namespace kivar
