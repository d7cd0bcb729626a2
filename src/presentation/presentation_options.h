#pragma once
// How a liquidated declaration can be presented, which fixes the form
// number, and the generation request that the submission writer reads.

#include "shell/generation_request.h"
#include "presentation/submission_figures.h"
#include "shell/run_context.h"

#include <array>

namespace kivar {

// The three ways: 0 "Presentación y depósito" (5011), 1 "Presentación sin
// depósito" (5012), 2 "Sólo depósito" (5013).
struct PresentationOptions {
    std::array<bool, 3> enabled{};
    int selected = 0;
};

// The options a declaration allows: with nothing to deposit only "sin
// depósito"; otherwise a declaration before 2000 only "Sólo depósito", and
// one of 2000 on the three, "Presentación y depósito" chosen.
PresentationOptions opcionesPresentacion(bool nadaADepositar, int año);
// The form of option `option` (0 to 2) and the option of a declaration's form.
FormNumber formularioDeOpcion(int option);
int opcionDeFormulario(FormNumber form);
// Why `options` do not admit form `formNumber`; empty when they do.
QString formularioNoAdmitido(const PresentationOptions& options, FormNumber formNumber);
QString nombreOpcion(int option);

// Whether a liquidated declaration has nothing to deposit: its total to
// deposit (of both fortnights for a second fortnight) is not above 0, or the
// tax its first record 98 would carry, trunc₁(A1 + D), is below 0 (a
// first-fortnight credit larger than the second fortnight's tax).
bool nadaADepositar(const LiquidacionDeclaracion& liq);

// The liquidation figures the options window reads for a declaration: the
// amount to deposit shown by the liquidation form (of the first fortnight
// for a second-fortnight declaration), which its verification number is made
// of, and whether it has nothing to deposit.
struct LiquidationSummary {
    Money depositar;
    bool nadaADepositar = false;
};
LiquidationSummary resumenLiquidacion(const LiquidacionDeclaracion& liq);
// The options of a liquidated declaration of year `año`.
PresentationOptions opcionesPresentacion(const LiquidationSummary& summary, int año);

// The verification number of a declaration's submission: of its CUIT, its
// year and sequence, the amount to deposit and the form number.
int numeroVerificacion(const QString& cuit, int año, int secuencia, Money depositar, FormNumber formNumber);

// The generation request of form `formNumber` for the declaration `key` of
// the agent `cuit`, whose amount to deposit is `depositar`.
SolicitudGeneracion solicitudDeclaracion(const QString& cuit, const DeclarationKey& key, FormNumber formNumber,
                                         Money depositar);

} // namespace kivar
