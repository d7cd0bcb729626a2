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

Record valoresDe(const Retencion& r)
{
    return {{"cuitAgRet", r.cuitAgRet}, {"fechaRet", r.fechaRet}, {"sucursal", r.sucursal},
            {"emision", r.emision}, {"importe", QVariant::fromValue(r.importe)}};
}

Aceptacion acepto(DataSession& db, const ContextoDetalle& c, std::optional<int> nroRet, const Retencion& r)
{
    return aceptoFila(
        db, c, reglas(), nroRet, controlesRetencion(r),
        [&](QString& msg, QString& campo) { retencionCorrecta(db, c, r, nroRet.has_value(), nroRet.value_or(0), msg, campo); },
        controlRetencion, r.fechaRet, r.importe, valoresDe(r));
}

} // namespace

QString retencionCorrecta(DataSession& db, const ContextoDetalle& c, const Retencion& r, bool modoModificar,
                          int nroRet, QString& msgError, QString& campoError)
{
    return retencionCorrecta(
        c, r,
        [&](const Retencion& x) {
            Condition same = condicionDDJJ(c.key)
                             && Condition{QStringLiteral("sucursal=? and emision=?"), {x.sucursal, x.emision}};
            if (modoModificar) same = same && Condition{QStringLiteral("nroRet<>?"), {nroRet}};
            return FormKit::Exists(db, tablaRetenciones().tabla, same);
        },
        msgError, campoError);
}

QString retencionCorrecta(const ContextoDetalle& c, const Retencion& r, const RetencionRepetida& repetida,
                          QString& msgError, QString& campoError)
{
    msgError.clear();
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
    if (auto x = enteroAdmitido(r.sucursal, 0, 9999, "Número de sucursal", "txtNroSuc")) return x;
    if (auto x = enteroAdmitido(r.emision, 1, 99999999, "Número de emisión", "txtNroEm")) return x;
    return importeAdmitido(r.importe, Money::fromRaw(1), kTotalMaximo, "Importe de retención", "txtImpRet");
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
