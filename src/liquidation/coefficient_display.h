#pragma once
// What a liquidation window shows for its coefficient when one of its dates
// changes: the computed coefficient in its label, or the entry for a typed
// one when none can be computed (due dates before 02/05/1977).

#include "liquidation/interest_coefficient.h"

namespace kivar {

struct VistaCoeficiente {
    enum class Valor { Conservar, Poner, Vaciar };
    bool cambia = true;            // false: the controls stay as they are
    bool entradaVisible = false;   // the entry for a typed coefficient
    bool etiquetaVisible = false;  // the label with the computed one
    bool leyendaHabilitada = false;
    Valor valor = Valor::Vaciar;   // what becomes of the entry's value
    Coeficiente coeficiente;       // the value to put, with Valor::Poner
    QString faltaTasa;             // a month without a rate: no coefficient, and this says why

    // What becomes of the entry's value given whether the entry for a typed
    // coefficient was shown already: a typed value stays while it is, but the
    // computed coefficient of an earlier due date is never kept as typed.
    Valor valorDesde(bool entradaVisibleAntes) const
    {
        return valor == Valor::Conservar && !entradaVisibleAntes ? Valor::Vaciar : valor;
    }
};

// refrescarCoeficiente: both dates and a later deposit compute the
// coefficient (a failure changes nothing, except a month without a rate,
// which empties the coefficient and says so in `faltaTasa`); a deposit not later gives 1 with
// entry and label hidden; a missing date hides both and empties the entry.
VistaCoeficiente refrescarCoeficiente(DataSession& systemDb, const std::optional<QDate>& vencimiento,
                                      const std::optional<QDate>& deposito, bool mostrarMensajes,
                                      Notifier* notifier = nullptr);

} // namespace kivar
