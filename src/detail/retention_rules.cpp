/*
 * Checks a retention and passes it on to be added or changed. Adding and changing share acepto,
 * which differs between them only by whether a row number is given, and leaves the sequence of
 * checks and the store to aceptoFila. The rule check takes its answer about repeated vouchers from
 * a function, which the database form builds as a query within the declaration.
 */
#include "detail/retention_rules.h"

#include "detail/detail_texts.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

ReglasFila reglas()
{
    return {tablaRetenciones(), DetailText::retFueraDePeriodo, DetailText::retTotalMaximo, QStringLiteral("txtFechaRet"),
            QStringLiteral("txtImpRet")};
}

Aceptacion acepto(DataSession& db, const ContextoDetalle& c, std::optional<int> nroRet, const Retencion& r)
{
    // nroRet.has_value() becomes modoModificar; for a new row the 0 is a filler that the query
    // does not use.
    return aceptoFila(
        db, c, reglas(), nroRet, controlesRetencion(r),
        [&](QString& msg, QString& campo) { retencionCorrecta(db, c, r, nroRet.has_value(), nroRet.value_or(0), msg, campo); },
        controlRetencion, r.fechaRet, r.importe, registroDe(r));
}

} // namespace

QString retencionCorrecta(DataSession& db, const ContextoDetalle& c, const Retencion& r, bool modoModificar,
                          int nroRet, QString& msgError, QString& campoError)
{
    return retencionCorrecta(
        c, r,
        [&](const Retencion& x) {
            // Within one declaration, branch and issue together identify a voucher: 1/25 and 2/25
            // may both stand, a second 1/25 is a repeat.
            Condition same = condicionDDJJ(c.key)
                             && Condition{QStringLiteral("sucursal=? and emision=?"), {x.sucursal, x.emision}};
            // Leaves out the row being changed, which would otherwise count as its own repeat.
            if (modoModificar) same = same && Condition{QStringLiteral("nroRet<>?"), {nroRet}};
            return FormKit::Exists(db, tablaRetenciones().tabla, same);
        },
        msgError, campoError);
}

QString retencionCorrecta(const ContextoDetalle& c, const Retencion& r, const RetencionRepetida& repetida,
                          QString& msgError, QString& campoError)
{
    msgError.clear();
    // One chain, so the first failure decides both message and field, and repetida is called only
    // after the two comparisons that need no query.
    if (r.cuitAgRet == c.agentCuit) {
        msgError = DetailText::retCuitPropio;
        campoError = QStringLiteral("cuitAgRet");
    } else if (c.posteriorAlPeriodo(r.fechaRet)) {
        msgError = DetailText::retFechaPosterior;
        campoError = QStringLiteral("fechaRet");
    } else if (repetida(r)) {
        msgError = DetailText::retRepetida;
        campoError = QStringLiteral("nroSuc");
    }
    return msgError;
}

QString controlRetencion(const QString& campoError)
{
    // These are the three names retencionCorrecta sets. A new check with another name needs its
    // pair here, or the control comes back empty.
    static const QList<QPair<QString, QString>> map{
        {"cuitAgRet", "txtCUIT"}, {"fechaRet", "txtFechaRet"}, {"nroSuc", "txtNroSuc"}};
    for (const auto& [campo, control] : map)
        if (campo.compare(campoError, Qt::CaseInsensitive) == 0) return control;
    return {};
}

std::optional<Refusal> controlesRetencion(const Retencion& r)
{
    if (auto x = cuitAdmitido(r.cuitAgRet, "txtCUIT")) return x;
    if (auto x = fechaAdmitida(r.fechaRet, "Fecha de retención", "txtFechaRet")) return x;
    if (auto x = enteroAdmitido(r.sucursal, kRangoSucursal, "Número de sucursal", "txtNroSuc")) return x;
    if (auto x = enteroAdmitido(r.emision, kRangoEmision, "Número de emisión", "txtNroEm")) return x;
    return importeAdmitido(r.importe, kRangoImporteRetencion, "Importe de retención", "txtImpRet");
}

Aceptacion agregoRetencion(DataSession& db, const ContextoDetalle& c, const Retencion& r)
{
    return acepto(db, c, std::nullopt, r);
}

Aceptacion modificoRetencion(DataSession& db, const ContextoDetalle& c, int nroRet, const Retencion& r)
{
    return acepto(db, c, nroRet, r);
}

} // namespace kivar
