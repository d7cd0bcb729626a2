/*
 * Readies the run context for submitting one regime's interest or fine liquidation. The form
 * number picks the branch. That branch checks that the liquidation may be issued, reads it,
 * refuses a zero one and derives its verification number.
 */
#include "presentation/regime_generation.h"

#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "store/db_error.h"

namespace kivar {

std::optional<Refusal> prepararGeneracionRegimen(RunContext& ctx, int formNumber, int nroReg)
{
    int verificador = 0;
    QString concepto;
    if (formNumber == kFormularioIntereses) {
        if (auto r = puedeEmitirLiqInteres(ctx.appDb, ctx.systemDb, ctx.agentCuit, nroReg, false)) return r;
        // The result is dereferenced unchecked below, so it relies on the check above having
        // refused a regime with no stored liquidation.
        const auto l = leerLiqInteres(ctx.appDb, ctx.agentCuit, nroReg);
        if (estadoLiqInteres(*l) == 5) return Refusal(MessageKind::Message, GeneracionText::interesEnCero.arg(nroReg));
        verificador = verificadorLiqInteres(ctx.agentCuit, nroReg, *l);
        concepto = QStringLiteral("5011");
    } else if (formNumber == kFormularioMulta) {
        if (auto r = puedeEmitirMulta(ctx.appDb, ctx.agentCuit, nroReg)) return r;
        const auto m = leerMulta(ctx.appDb, ctx.agentCuit, nroReg);
        if (estadoMulta(*m) == 2) return Refusal(MessageKind::Message, GeneracionText::multaEnCero.arg(nroReg));
        verificador = verificadorMulta(ctx.agentCuit, nroReg, *m);
        concepto = QStringLiteral("5013");
    } else {
        throw Error(DbErrorNumber::General,
                    QStringLiteral("El formulario %1 no es de una liquidación de régimen.").arg(formNumber));
    }
    // Nothing is stored until the refusals and the throw are behind, so a failed call leaves the
    // previous form, concept and regime in place.
    ctx.formNumber = formNumber;
    ctx.conceptCode = concepto;
    ctx.verificationNumber = verificador;
    ctx.fileStem = QStringLiteral("genTmpAR");
    ctx.liqNroReg = nroReg;
    return std::nullopt;
}

} // namespace kivar
