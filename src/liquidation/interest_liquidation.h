#pragma once
// The interest and surcharge liquidation of one regime (form 5014): one row of
// liqIntereses per agent and regime, its default due date, its total to
// deposit, the checks of Aceptar and of printing or generating, and the
// verification number. The window and kivar-batch's liqint verbs call these.

#include "store/data_session.h"
#include "store/decimal.h"
#include "store/refusal.h"

#include <QDate>
#include <optional>

namespace kivar {

namespace InteresText {
inline const QString sinLiquidacion =
    QStringLiteral("Debe ingresar la información para la liquidación de intereses.");
inline const QString vencimientoBajoMinimo = QStringLiteral("La fecha ingresada no alcanza el mínimo permitido");
inline const QString pagoSobreMaximo = QStringLiteral("La fecha de pago ingresada supera el máximo permitido");
inline const QString pagoBajoMinimo = QStringLiteral("La fecha de pago ingresada no alcanza el mínimo permitido");
} // namespace InteresText

// The earliest payment date the window accepts.
inline const QDate kPagoMinimo{1997, 5, 1};
// The interest and the surcharge are entered with one decimal, up to 9.999.999,9.
constexpr int kDecimalesInteres = 1;
inline const Money kInteresMaximo = Money::fromRaw(999999990);

// A liquidation as stored, or as the window holds it.
struct LiqInteres {
    std::optional<int> año;
    std::optional<int> periodo;  // the month
    int quincena = 0;            // 1 or 2; 0 when none is selected
    std::optional<QDate> vencimiento;
    bool vencimientoManual = false;  // typed, not restored from the default
    std::optional<QDate> pago;
    std::optional<Money> interes, recargo;
    bool operator==(const LiqInteres&) const = default;
};

// True when the regime files by fortnights (a Regimenes row with mensual false).
bool regimenQuincenal(DataSession& systemDb, int nroReg);

// The stored liquidation of the agent in the regime; nullopt when none.
std::optional<LiqInteres> leerLiqInteres(DataSession& appDb, const QString& cuit, int nroReg);

// The default due date for the period: nullopt when the period is incomplete
// (no year, no month, or no fortnight in a fortnightly regime) or no due
// date is on record. A monthly regime looks it up with fortnight 0.
std::optional<QDate> vencimientoPorDefecto(DataSession& systemDb, int nroReg, const LiqInteres& l);

// trunc₁(interes) + trunc₁(recargo); 0 when either is missing or the sum is negative.
Money totalADepositar(const std::optional<Money>& interes, const std::optional<Money>& recargo);
// The amounts as they count toward the total to deposit (each cut to one
// decimal), and that total: what the window shows, prints and submits.
struct CifrasLiqInteres {
    Money interes, recargo, total;
};
CifrasLiqInteres cifrasLiqInteres(const LiqInteres& l);
// The total as shown: "#,###,##0.00".
QString textoTotalADepositar(const LiqInteres& l);

// The viewing state: 5 when both amounts are 0, else 0.
int estadoLiqInteres(const LiqInteres& l);

// Aceptar: the required dates, the month, the payment date not before `hoy`
// and a due date with an interest coefficient, then the row stored (added
// or overwritten) in one transaction. nullopt when stored.
std::optional<Refusal> aceptarLiqInteres(DataSession& appDb, DataSession& systemDb, const QString& cuit, int nroReg,
                                         const LiqInteres& l, const QDate& hoy);

// What printing or generating needs: a stored row, a due date with a
// coefficient (printing only) and a total of at most 11 characters.
// nullopt when the form may be printed or generated.
std::optional<Refusal> puedeEmitirLiqInteres(DataSession& appDb, DataSession& systemDb, const QString& cuit,
                                             int nroReg, bool imprimir);

// The digits of the period operand: month (2), year (4), regime (2), fortnight (1).
qint64 operandoPeriodoInteres(const LiqInteres& stored, int nroReg);
// The verification number of form 5014 for the stored liquidation.
int verificadorLiqInteres(const QString& cuit, int nroReg, const LiqInteres& stored);

} // namespace kivar
