/*
 * Ties the fields of detail rows to their table columns. One ordered list of field and column
 * pairs per kind is the source from which the field lists, column lists, positions and name
 * lookups are derived, each built on first use and then shared by reference. The record
 * conversions pick columns from those lists by fixed index, so the order of the pairs, the indices
 * and the order of the struct members must change together.
 */
#include "detail/detail_row.h"

namespace kivar {

namespace {

using C = CampoDetalle;

struct Columna {
    CampoDetalle campo;
    QString nombre;
};

// The same index means different columns in the two kinds: 4 is importe in a retention but
// sucursal in a perception. A pair inserted in the middle shifts every later index used by the
// record conversions.
const QList<Columna>& columnas(bool retencion)
{
    static const QList<Columna> ret{{C::Cuit, "cuitAgRet"},
                                    {C::Fecha, "fechaRet"},
                                    {C::Sucursal, "sucursal"},
                                    {C::Emision, "emision"},
                                    {C::Importe, "importe"}};
    static const QList<Columna> per{{C::Cuit, "cuitAgPer"},
                                    {C::Fecha, "fechaPer"},
                                    {C::TipoComprobante, "tipoComprobante"},
                                    {C::LetraComprobante, "letraComprobante"},
                                    {C::Sucursal, "sucursal"},
                                    {C::Emision, "emision"},
                                    {C::BaseImp, "baseImp"},
                                    {C::Importe, "importe"}};
    return retencion ? ret : per;
}

QVariant dinero(Money m) { return QVariant::fromValue(m); }

} // namespace

QDate fechaMinimaDetalle() { return QDate(1992, 1, 1); }

const QList<CampoDetalle>& camposDetalle(bool retencion)
{
    // Walks the pairs again instead of repeating them, so a field added to columnas() turns up
    // here and in columnasDetalle() at the same position.
    static const auto lista = [](bool r) {
        QList<CampoDetalle> out;
        for (const auto& c : columnas(r)) out << c.campo;
        return out;
    };
    static const QList<CampoDetalle> ret = lista(true), per = lista(false);
    return retencion ? ret : per;
}

const QStringList& columnasDetalle(bool retencion)
{
    static const auto lista = [](bool r) {
        QStringList out;
        for (const auto& c : columnas(r)) out << c.nombre;
        return out;
    };
    static const QStringList ret = lista(true), per = lista(false);
    return retencion ? ret : per;
}

// Importe is at 4 for a retention and 7 for a perception; BaseImp in a retention gives indexOf's
// -1.
int posicionDetalle(bool retencion, CampoDetalle campo) { return int(camposDetalle(retencion).indexOf(campo)); }

QString columnaDetalle(bool retencion, CampoDetalle campo)
{
    // The -1 must be caught here, because QList::at() requires an index within the list.
    const int i = posicionDetalle(retencion, campo);
    return i < 0 ? QString() : columnasDetalle(retencion).at(i);
}

QString mascaraDetalle(CampoDetalle campo)
{
    if (campo == C::Sucursal) return kRangoSucursal.mascara();
    if (campo == C::Emision) return kRangoEmision.mascara();
    return {};
}

std::optional<CampoDetalle> campoDeColumna(bool retencion, const QString& columna)
{
    for (const auto& c : columnas(retencion))
        if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) return c.campo;
    return std::nullopt;
}

const QStringList& columnasPagoCuenta()
{
    static const QStringList columnas{QStringLiteral("fecha"), QStringLiteral("importe")};
    return columnas;
}

Record registroDe(const Retencion& r)
{
    const QStringList& c = columnasDetalle(true);
    // The amount goes in as a Money inside the QVariant, the type retencionDe asks for when it
    // reads the record back.
    return {{c[0], r.cuitAgRet}, {c[1], r.fechaRet}, {c[2], r.sucursal}, {c[3], r.emision}, {c[4], dinero(r.importe)}};
}

Record registroDe(const Percepcion& p)
{
    const QStringList& c = columnasDetalle(false);
    return {{c[0], p.cuitAgPer},       {c[1], p.fechaPer}, {c[2], p.tipoComprobante}, {c[3], p.letraComprobante},
            {c[4], p.sucursal},        {c[5], p.emision},  {c[6], dinero(p.baseImp)}, {c[7], dinero(p.importe)}};
}

Record registroDe(const PagoCuenta& p)
{
    const QStringList& c = columnasPagoCuenta();
    return {{c[0], p.fecha}, {c[1], dinero(p.importe)}};
}

Retencion retencionDe(const Record& r)
{
    const QStringList& c = columnasDetalle(true);
    // Filled by position, so the order of Retencion's members decides which value lands where. A
    // null text, date or number comes back as an empty string, an invalid date or 0, not as an
    // error.
    return {r.value(c[0]).toString(), r.value(c[1]).toDate(), r.value(c[2]).toLongLong(), r.value(c[3]).toLongLong(),
            r.value(c[4]).value<Money>()};
}

Percepcion percepcionDe(const Record& r)
{
    const QStringList& c = columnasDetalle(false);
    return {r.value(c[0]).toString(),     r.value(c[1]).toDate(),       r.value(c[2]).toString(),
            r.value(c[3]).toString(),     r.value(c[4]).toLongLong(),   r.value(c[5]).toLongLong(),
            r.value(c[6]).value<Money>(), r.value(c[7]).value<Money>()};
}

PagoCuenta pagoCuentaDe(const Record& r)
{
    const QStringList& c = columnasPagoCuenta();
    return {r.value(c[0]).toDate(), r.value(c[1]).value<Money>()};
}

} // namespace kivar
