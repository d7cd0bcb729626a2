/*
 * Turns a stored interest or fine liquidation into the request that starts its generation. Each
 * branch runs its form's check, reads the row, refuses a zero amount by the state number, and then
 * fills in the verification number and concept code.
 */
#include "liquidation/regime_generation.h"

#include "liquidation/fine_liquidation.h"
#include "liquidation/interest_liquidation.h"
#include "store/db_error.h"

namespace kivar {

std::variant<Refusal, SolicitudGeneracion> solicitudRegimen(DataSession& appDb, DataSession& systemDb,
                                                            const QString& cuit, FormNumber formNumber, int nroReg)
{
    SolicitudGeneracion s;
    s.formNumber = formNumber;
    s.liqNroReg = nroReg;
    if (formNumber == FormNumber::InterestAndSurcharge) {
        if (auto r = puedeEmitirLiqInteres(appDb, systemDb, cuit, nroReg, false)) return *r;
        // The row is dereferenced below without a test because puedeEmitirLiqInteres has just
        // refused the case where there is none.
        const auto l = leerLiqInteres(appDb, cuit, nroReg);
        if (estadoLiqInteres(*l) == 5) return Refusal(MessageKind::Message, GeneracionText::interesEnCero.arg(nroReg));
        s.verificationNumber = verificadorLiqInteres(cuit, nroReg, *l);
        s.conceptCode = ConceptCode::interest;
    } else if (formNumber == FormNumber::Fine) {
        if (auto r = puedeEmitirMulta(appDb, cuit, nroReg)) return *r;
        const auto m = leerMulta(appDb, cuit, nroReg);
        if (estadoMulta(*m) == 2) return Refusal(MessageKind::Message, GeneracionText::multaEnCero.arg(nroReg));
        s.verificationNumber = verificadorMulta(cuit, nroReg, *m);
        s.conceptCode = ConceptCode::fine;
    } else {
        // Another form number is a caller's mistake, not something the user can correct, so it
        // throws.
        throw Error(DbErrorNumber::General,
                    QStringLiteral("El formulario %1 no es de una liquidación de régimen.")
                        .arg(formNumberValue(formNumber)));
    }
    return s;
}

} // namespace kivar
