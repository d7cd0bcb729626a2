#pragma once
// The official due date of a declaration and the interest coefficient between
// a due date and a deposit date, read from the reference tables of the
// system database and computed exactly.

#include "liquidation/exact.h"
#include "store/data_session.h"
#include "store/notifier.h"

#include <QDate>
#include <optional>

namespace kivar {

// An interest coefficient held exactly: 1 (no interest), the marker −1 (no
// automatic coefficient: the user types one), the unrounded factor of a
// deposit within the due month, a factor rounded to eight decimals, or a
// typed one.
class Coeficiente {
public:
    Coeficiente() : value_(1) {}
    explicit Coeficiente(mpq_class value) : value_(std::move(value)) {}
    static Coeficiente de(Coefficient typed) { return Coeficiente(exacto(typed)); }
    static Coeficiente marcador() { return Coeficiente(mpq_class(-1)); }

    const mpq_class& valor() const { return value_; }
    bool esMarcador() const { return value_ == -1; }
    // Eight decimals, halves away from zero: how it is shown and stored.
    Coefficient redondeado() const { return aCoeficiente(value_, Rounding::HalfAwayFromZero); }
    // "##,###,##0.00000000": 1,07447310.
    QString texto() const;

    bool operator==(const Coeficiente& o) const { return value_ == o.value_; }

private:
    mpq_class value_;
};

inline const QString kVencimientoNoValido = QStringLiteral("Fecha de vencimiento no válida. Ingrese una fecha válida.");

// What the user reads when the installation's reference data lack the rate
// of a month, or the official due date of a period, and how to bring them in.
QString textoSinTasa(const QDate& mes);
QString textoSinVencimiento(int nroReg, int año, int mes, int quincena);

// A month whose interest rate no row of Interes covers.
class FaltaTasa : public Error {
public:
    explicit FaltaTasa(const QDate& mes) : Error(0, textoSinTasa(mes)) {}
};

// buscarVencimiento: the due date on record for the regime, basis, year,
// month and fortnight; nullopt when there is none. Database errors are thrown.
std::optional<QDate> buscarVencimiento(DataSession& systemDb, int nroReg, bool percibido, int año, int mes,
                                       int quincena);

// coeficienteInteres: the coefficient from `vencimiento` to `deposito` into
// `resultado`. False when an old due date has no consolidated coefficient
// (result 1) or on an error (result untouched); with `mostrarMensajes` the
// failure is told through `notifier`. When the failure is a month without
// a rate, `faltaTasa` (when given) receives what to tell.
bool coeficienteInteres(DataSession& systemDb, const QDate& vencimiento, const QDate& deposito,
                        Coeficiente& resultado, bool mostrarMensajes, Notifier* notifier = nullptr,
                        QString* faltaTasa = nullptr);

// interesCompuesto: the compounded monthly rates of every whole month after
// the due month and before the deposit month. Errors are thrown.
mpq_class interesCompuesto(DataSession& systemDb, const QDate& vencimiento, const QDate& deposito);

// The monthly rate in force on the first day of `date`'s month, as a
// fraction (2.5 % is 0.025); 0 when its row's rate is null. Throws FaltaTasa
// when no row covers that day: an interest without the month's rate would
// be wrong.
mpq_class tasaMensual(DataSession& systemDb, const QDate& date);

} // namespace kivar
