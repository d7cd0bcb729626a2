/*
 * Works out from the two dates what a window should do with its coefficient controls, and returns
 * that as a value without touching the window.
 */
#include "liquidation/coefficient_display.h"

namespace kivar {

VistaCoeficiente refrescarCoeficiente(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                      const std::optional<QDate>& deposito, bool mostrarMensajes, Notifier* notifier)
{
    VistaCoeficiente v;
    if (!vencimiento || !deposito || !vencimiento->isValid() || !deposito->isValid()) return v;
    if (*deposito <= *vencimiento) {
        // coeficiente keeps its default, which is the 1 to be put.
        v.valor = VistaCoeficiente::Valor::Poner;
        return v;
    }
    Coeficiente k;
    if (!coeficienteInteres(systemDb, *vencimiento, *deposito, k, mostrarMensajes, notifier, &v.faltaTasa)) {
        // A coefficient without a month's rate would be wrong: none is shown.
        v.cambia = !v.faltaTasa.isEmpty();
        v.etiquetaVisible = v.leyendaHabilitada = v.cambia;
        return v;
    }
    v.entradaVisible = k.esMarcador();
    v.etiquetaVisible = !k.esMarcador();
    v.leyendaHabilitada = true;
    // The marker carries no usable value, so the decision to keep or empty the entry is left to
    // valorDesde.
    v.valor = k.esMarcador() ? VistaCoeficiente::Valor::Conservar : VistaCoeficiente::Valor::Poner;
    v.coeficiente = k;
    return v;
}

} // namespace kivar
