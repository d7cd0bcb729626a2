/*
 * Decides how a liquidated declaration may be presented and builds the request that identifies its
 * submission. Option index and form number convert both ways, so the `enabled` array, the captions
 * and the form numbers share one order. resumenLiquidacion reduces the liquidation to two figures:
 * the flag chooses the options and the amount enters the verification number.
 */
#include "presentation/presentation_options.h"

#include "shell/general.h"
#include "store/cuit.h"

namespace kivar {

// Nothing to deposit is tested first, so it wins whatever the year. Every branch selects an option
// it also enables.
PresentationOptions opcionesPresentacion(bool nadaADepositar, int año)
{
    PresentationOptions o;
    if (nadaADepositar) {
        o.enabled = {false, true, false};
        o.selected = 1;
    } else if (!esAñoSemanal(año)) {
        o.enabled = {true, true, true};
        o.selected = 0;
    } else {
        o.enabled = {false, false, true};
        o.selected = 2;
    }
    return o;
}

PresentationOptions opcionesPresentacion(const LiquidationSummary& summary, int año)
{
    return opcionesPresentacion(summary.nadaADepositar, año);
}

FormNumber formularioDeOpcion(int option)
{
    switch (option) {
    case 1: return FormNumber::PresentationWithoutDeposit;
    case 2: return FormNumber::DepositOnly;
    default: return FormNumber::PresentationAndDeposit;
    }
}

int opcionDeFormulario(FormNumber form)
{
    // The form numbers run in option order, so the difference is the index: 5013 - 5011 = 2. The
    // result is not checked here; a caller given a foreign form must test the range.
    return formNumberValue(form) - formNumberValue(FormNumber::PresentationAndDeposit);
}

QString nombreOpcion(int option)
{
    switch (option) {
    case 1: return QStringLiteral("Presentación sin depósito");
    case 2: return QStringLiteral("Sólo depósito");
    default: return QStringLiteral("Presentación y depósito");
    }
}

bool nadaADepositar(const LiquidacionDeclaracion& liq)
{
    return liq.totalADepositar <= Money() || impuestoAmbasQuincenas(liq).isNegative();
}

LiquidationSummary resumenLiquidacion(const LiquidacionDeclaracion& liq)
{
    // For a second fortnight the amount is the first fortnight's alone, while the flag beside it
    // looks at both, so a zero amount does not by itself mean nothing to deposit.
    const Money depositar = liq.primeraQuincena ? liq.primeraQuincena->aDepositar : liq.totalADepositar;
    return {depositar, nadaADepositar(liq)};
}

int numeroVerificacion(const QString& cuit, int año, int secuencia, Money depositar, FormNumber formNumber)
{
    const QString digits = cuitDigits(cuit);
    // Year and sequence are packed into one number: 2000 and sequence 1 give 200001.
    return numeroVerificador(Money::fromInt(digits.toLongLong()), Money::fromInt(qint64(año) * 100 + secuencia),
                             depositar, Money::fromInt(formNumberValue(formNumber)));
}

SolicitudGeneracion solicitudDeclaracion(const QString& cuit, const DeclarationKey& key, FormNumber formNumber,
                                         Money depositar)
{
    SolicitudGeneracion s;
    s.formNumber = formNumber;
    s.conceptCode = ConceptCode::tax;
    s.verificationNumber = numeroVerificacion(cuit, key.año, key.secuencia, depositar, formNumber);
    return s;
}

QString formularioNoAdmitido(const PresentationOptions& options, FormNumber formNumber)
{
    const int option = opcionDeFormulario(formNumber);
    // The range is tested before the index is used, because a form outside the three would read
    // beyond the array. Such a form is refused with an empty name.
    if (option >= 0 && option < 3 && options.enabled[size_t(option)]) return {};
    const QString nombre = option >= 0 && option < 3 ? nombreOpcion(option) : QString();
    return QStringLiteral("La declaración no admite el formulario %1 (\"%2\"): sólo \"%3\".")
        .arg(formNumberValue(formNumber))
        .arg(nombre, nombreOpcion(options.selected));
}

} // namespace kivar
