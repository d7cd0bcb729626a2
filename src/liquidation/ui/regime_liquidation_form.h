#pragma once
// The base of the liquidations kept per agent and regime (frmLiqInt,
// frmLiqMulta): the buttons' actions, loading with its viewing state, the
// Aceptar flow, and printing or generating the official form from the
// stored row. Each form supplies its entries and the core calls of its kind.

#include "liquidation/liquidation_forms.h"
#include "liquidation/regime_generation.h"
#include "printing/printing_forms.h"
#include "shell/ui/form_base.h"
#include "store/ui/form_kit_ui.h"

#include <QStringList>
#include <optional>

namespace kivar {

template <class State>
class RegimeLiquidationForm : public FormBase<State> {
public:
    // The action of a button's ACC code: M modify, O accept, C cancel, S
    // leave, F print the form, G generate its submission file.
    void accion(const QString& code)
    {
        if (code == QLatin1String("M")) {
            this->setState(editando());
            FormKit::SetFocus(primeraEntrada());
        } else if (code == QLatin1String("O")) {
            aceptar();
        } else if (code == QLatin1String("C")) {
            recargar();
        } else if (code == QLatin1String("S")) {
            this->hide();
            this->done(QDialog::Rejected);
        } else if (code == QLatin1String("F") || code == QLatin1String("G")) {
            emitir(code == QLatin1String("F"));
        }
    }

protected:
    RegimeLiquidationForm(RunContext& ctx, QWidget* parent) : FormBase<State>(ctx, parent) {}

    // What the opening of every such form does first: caption, regime, kind.
    void abrir(const RegimeLiquidationArgs& args)
    {
        this->setWindowTitle(args.titulo);
        this->ctx_.liqNroReg = args.clave;
        esRet_ = args.esRetPer == QLatin1String("ret");
        descripcion_ = args.descripcion;
    }
    // Loads the stored row (or the empty entries) and shows it in its viewing state.
    void recargar()
    {
        this->guarded([&] { cargar(); });
        estadoVista();
    }

    virtual State editando() const = 0;
    virtual QWidget* primeraEntrada() const = 0;
    // The frames whose required entries Aceptar checks, in order.
    virtual QStringList marcosRequeridos() const = 0;
    // Checks and stores the entries; the refusal, or nullopt when stored.
    virtual std::optional<Refusal> guardar() = 0;
    virtual void cargar() = 0;
    virtual void estadoVista() = 0;
    virtual std::optional<Refusal> puedeEmitir(bool imprimir) = 0;
    // The print request of the official form for the stored row.
    virtual PrintRequest solicitudImpresion() = 0;
    virtual FormNumber formulario() const = 0;

    bool esRet_ = false;
    QString descripcion_;

private:
    void aceptar()
    {
        for (const QString& marco : marcosRequeridos())
            if (!FormKit::CheckRequired(this, this->stateNumber(), marco, true, this->ctx_.notify())) return;
        std::optional<Refusal> r;
        if (!this->guarded([&] { r = guardar(); })) return;
        if (r) {
            this->tellRefusal(*r);
            return;
        }
        recargar();
    }

    void emitir(bool imprimir)
    {
        std::optional<Refusal> r;
        if (!this->guarded([&] { r = puedeEmitir(imprimir); })) return;
        if (r) {
            this->tellRefusal(*r);
            return;
        }
        if (!imprimir) {
            // The generation window writes, encodes and delivers what the request names.
            if (!this->guarded([&] {
                    const auto s = solicitudRegimen(this->ctx_.appDb, this->ctx_.systemDb, this->ctx_.agentCuit,
                                                    formulario(), this->ctx_.liqNroReg);
                    if (const auto* refusal = std::get_if<Refusal>(&s)) r = *refusal;
                    else ponerSolicitud(this->ctx_, std::get<SolicitudGeneracion>(s));
                }))
                return;
            if (r) this->tellRefusal(*r);
            else this->ctx_.launcher->openAny(kVentanaGeneracion, {});
            return;
        }
        PrintRequest request;
        if (!this->guarded([&] { request = solicitudImpresion(); })) return;
        if (this->ctx_.launcher->template open<PrintForm>(request).error != 0) this->done(QDialog::Rejected);
    }
};

} // namespace kivar
