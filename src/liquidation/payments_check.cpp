/*
 * Compares the payments on account with a declaration's total, net of compensation, and returns
 * the refusal to show or nullopt when they agree.
 */
#include "liquidation/payments_check.h"

#include "detail/payments_on_account.h"
#include "liquidation/declaration_totals.h"
#include "liquidation/liquidation_texts.h"

namespace kivar {

std::optional<Refusal> chequeoPagosACuenta(DataSession& appDb, const DeclarationKey& key)
{
    const DeclarationKind kind = declarationKind(key);
    // Leaves before any total is read, so these two kinds pass whatever their payments.
    if (kind == DeclarationKind::Weekly || kind == DeclarationKind::FirstFortnight) return std::nullopt;
    const TotalesDetalle detalle = totalesDetalle(appDb, tablaDe(key.retencion), key);
    const Money total = (kind == DeclarationKind::SecondFortnight ? detalle.q2 : detalle.total) - compensacion(appDb, key);
    const Money pagos = totalPagosCuenta(appDb, key);
    if (!key.retencion && total.isNegative() && !pagos.isZero())
        return Refusal{MessageKind::Message, LiquidationText::perNegativaConPagos, {}};
    // Equality passes: payments of 1000.00 against a total of 1000.00 are accepted, 1000.01 is
    // refused. A negative retention total reaches the final nullopt.
    if (!total.isNegative() && total < pagos)
        return Refusal{MessageKind::Error,
                       key.retencion ? LiquidationText::pagosMayoresRetenciones : LiquidationText::pagosMayoresPercepciones,
                       {}};
    return std::nullopt;
}

} // namespace kivar
