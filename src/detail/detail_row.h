#pragma once
// One row of a declaration's detail as it is entered and stored: a
// retention, a perception or a payment on account. Here alone stand the
// ranges their entries admit (the forms configure their controls with them,
// the rules check values that did not come through a control against them,
// the import holds its lines to them) and the table columns their fields
// are stored in, with the mapping to and from those columns.

#include "store/decimal.h"
#include "store/record.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace kivar {

// What a whole-number entry admits; `digitos` is its width, and the width
// of the "0000" mask it is shown with.
struct RangoEntero {
    qint64 minimo, maximo;
    int digitos;
    QString mascara() const { return QString(digitos, QLatin1Char('0')); }
};

// What an amount entry admits.
struct RangoImporte {
    Money minimo, maximo;
};

// The highest total a declaration's retentions, perceptions or payments may reach.
inline constexpr Money kTotalMaximo = Money::fromRaw(999999999);

inline constexpr RangoEntero kRangoSucursal{0, 9999, 4};
inline constexpr RangoEntero kRangoEmision{1, 99999999, 8};
inline constexpr RangoImporte kRangoImporteRetencion{Money::fromRaw(1), kTotalMaximo};
inline constexpr RangoImporte kRangoImportePercepcion{-kTotalMaximo, kTotalMaximo};
// The taxable base of one perception, either sign.
inline constexpr RangoImporte kRangoBaseImponible{-Money::fromRaw(9999999999), Money::fromRaw(9999999999)};
// A payment on account, a first fortnight's payment, a compensation.
inline constexpr RangoImporte kRangoPago{Money(), kTotalMaximo};
// The digits of a CUIT entry.
inline constexpr int kLargoCuit = 11;
// The earliest date a detail entry takes.
QDate fechaMinimaDetalle();

// The fields of a retention or perception row; a retention has neither the
// voucher's type and letter nor a taxable base.
enum class CampoDetalle { Cuit, Fecha, TipoComprobante, LetraComprobante, Sucursal, Emision, BaseImp, Importe };

struct Retencion {
    QString cuitAgRet;
    QDate fechaRet;
    qint64 sucursal = 0;
    qint64 emision = 0;
    Money importe;
    bool operator==(const Retencion&) const = default;
};

struct Percepcion {
    QString cuitAgPer;
    QDate fechaPer;
    QString tipoComprobante;   // "F", "R", "D" or "C"
    QString letraComprobante;  // " ", "A", "B" or "C"
    qint64 sucursal = 0;
    qint64 emision = 0;
    Money baseImp;
    Money importe;
    bool operator==(const Percepcion&) const = default;
};

struct PagoCuenta {
    QDate fecha;
    Money importe;
    bool operator==(const PagoCuenta&) const = default;
};

// The fields of a kind's rows in the order of their members, which is the
// order every list and record of the detail gives them in.
const QList<CampoDetalle>& camposDetalle(bool retencion);
// The column `campo` is stored in for the kind; empty when the kind has no such field.
QString columnaDetalle(bool retencion, CampoDetalle campo);
// The columns of camposDetalle(retencion), in that order.
const QStringList& columnasDetalle(bool retencion);
// The position of `campo` in camposDetalle(retencion); -1 when the kind has none.
int posicionDetalle(bool retencion, CampoDetalle campo);
// The mask a field is listed with: its range's "0000" for the voucher's
// branch and issue, empty for the others (shown in their own formats).
QString mascaraDetalle(CampoDetalle campo);
// The field `columna` stores (compared without regard to case); nullopt for
// a column that holds none (the key, the number, the import's flag).
std::optional<CampoDetalle> campoDeColumna(bool retencion, const QString& columna);

// A row as the values of its columns (for an insert or update), and back.
Record registroDe(const Retencion& r);
Record registroDe(const Percepcion& p);
Record registroDe(const PagoCuenta& p);
Retencion retencionDe(const Record& r);
Percepcion percepcionDe(const Record& r);
PagoCuenta pagoCuentaDe(const Record& r);

// The columns of a payment on account, in the order of PagoCuenta's members.
const QStringList& columnasPagoCuenta();

} // namespace kivar
