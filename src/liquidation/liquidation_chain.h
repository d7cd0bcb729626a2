#pragma once
// The liquidation of one amount: from the balance, the coefficient and the
// surcharge percentage to the interest, the surcharge and the total to
// deposit. Every screen, the work paper and the submission file take their
// figures from here, so one figure is always one number.

#include "liquidation/interest_coefficient.h"

#include <QDate>
#include <optional>

namespace kivar {

// One liquidated amount with its dates. For a first fortnight `total` is the
// difference still owed and `pagos` is 0.
struct Liquidacion {
    Money total;                          // T
    Money pagos;                          // P
    Money saldo;                          // S = T − P
    std::optional<QDate> vencimiento;     // V
    std::optional<QDate> deposito;        // D
    int dias = 0;                         // D − V when D is later, else 0
    std::optional<Coeficiente> coeficiente;  // K; empty when none is known
    Money subtotal;                       // ST = trunc₁(S × K)
    Money interes;                        // I = ST − trunc₁(S)
    Coefficient recargo;                  // R, percent
    Money montoRecargo;                   // MR = trunc₁(R ÷ 100 × ST)
    Money aDepositar;                     // TD = ST + MR
    bool vencManual = false;
    bool coefManual = false;
};

// The chain on a balance: ST, I, MR and TD from S, K and the looked-up R.
// With a negative balance nothing is owed: ST, I, R, MR and TD are 0. The
// marker −1 (or no coefficient) is not a number: ST and I are 0.
void liquidar(Liquidacion& l);

// Fills S, the days, R from the surcharge table and then the chain.
void liquidar(DataSession& systemDb, Liquidacion& l);

// D − V in days when both are dates and D is later; 0 otherwise.
int diasTranscurridos(const std::optional<QDate>& vencimiento, const std::optional<QDate>& deposito);
// "97 días", "1 día"; empty for 0 days.
QString textoDias(int dias);

// The surcharge percentage for a deposit `dias` days late: 0 for none; up to
// 180 days the first row of the table by ascending `hasta` with `hasta` ≥ n;
// later the row with `hasta` 0; 0 when no row matches.
Coefficient porcentajeRecargo(DataSession& systemDb, int dias);

// A total to deposit must show in at most 12 characters ("9.999.999,99").
bool cabeEnDoceCaracteres(Money total);

QString textoImporte(Money amount);            // "#,###,##0.00"
QString textoPorcentaje(Coefficient percent);  // "30", "7,5"

} // namespace kivar
