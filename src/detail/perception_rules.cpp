/*
 * Checks a perception and passes it on to be added or changed. Both agregoPercepcion and
 * modificoPercepcion go through acepto, which gives aceptoFila the result of controlesPercepcion,
 * the rule check as a callback and the record to store. The rule check has two forms that differ
 * in how a repeated voucher is found: one asks the database, the other a function the caller
 * supplies. A field name set by a failed check becomes a control name through controlPercepcion.
 */
#include "detail/perception_rules.h"

#include "detail/detail_texts.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

ReglasFila reglas()
{
    return {tablaPercepciones(), DetailText::perFueraDePeriodo, DetailText::perTotalMaximo, QStringLiteral("txtFechaPer"),
            QStringLiteral("txtImporte")};
}

// Looks at the first character alone, so "F - Factura" and "F" both pass with code 70. The empty
// text is refused first because at(0) needs a character.
bool tipoAdmitido(const QString& tipo)
{
    if (tipo.isEmpty()) return false;
    const int code = tipo.at(0).unicode();
    for (const auto& t : tiposComprobante())
        if (t.dato == code) return true;
    return false;
}

Aceptacion acepto(DataSession& db, const ContextoDetalle& c, std::optional<int> nroPer, const Percepcion& p)
{
    // The stored type is the one character the chosen item stands for.
    Percepcion stored = p;
    // The check below still gets p as entered, so its message can show the full type text; the
    // record to store is built from this shortened copy.
    stored.tipoComprobante = p.tipoComprobante.left(1);
    // Without a nroPer the row is new: has_value() turns modoModificar off, and the 0 passed in
    // its place is then not read.
    return aceptoFila(
        db, c, reglas(), nroPer, controlesPercepcion(p),
        [&](QString& msg, QString& campo) { percepcionCorrecta(db, c, p, nroPer.has_value(), nroPer.value_or(0), msg, campo); },
        controlPercepcion, p.fechaPer, p.importe, registroDe(stored));
}

} // namespace

const QList<TipoComprobante>& tiposComprobante()
{
    static const QList<TipoComprobante> tipos{{QStringLiteral("F - Factura"), 70},
                                              {QStringLiteral("R - Recibo"), 82},
                                              {QStringLiteral("D - Nota de débito"), 68},
                                              {QStringLiteral("C - Nota de crédito"), 67}};
    return tipos;
}

const QStringList& letrasComprobante()
{
    // The single space is a choice of its own; an empty text is not in the list, so
    // percepcionCorrecta refuses it.
    static const QStringList letras{QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return letras;
}

QString percepcionCorrecta(DataSession& db, const ContextoDetalle& c, const Percepcion& p, bool modoModificar,
                           int nroPer, QString& msgError, QString& campoError)
{
    return percepcionCorrecta(
        c, p,
        [&](const Percepcion& x) {
            // The type is cut to one character to match the stored form; comparing the full item
            // text would find no repeats.
            Condition same = condicionDDJJ(c.key)
                             && Condition{QStringLiteral("sucursal=? and emision=? and tipoComprobante=? and "
                                                         "letraComprobante=?"),
                                          {x.sucursal, x.emision, x.tipoComprobante.left(1), x.letraComprobante}};
            // Without this a changed row would find itself and be refused as a repeat of its own
            // voucher.
            if (modoModificar) same = same && Condition{QStringLiteral("nroPer<>?"), {nroPer}};
            return FormKit::Exists(db, tablaPercepciones().tabla, same);
        },
        msgError, campoError);
}

QString percepcionCorrecta(const ContextoDetalle& c, const Percepcion& p, const PercepcionRepetida& repetida,
                           QString& msgError, QString& campoError)
{
    // campoError is not cleared: after a pass it keeps what the caller had in it, so msgError is
    // what tells the result.
    msgError.clear();
    auto fail = [&](const QString& msg, const char* campo) {
        msgError = msg;
        campoError = QString::fromLatin1(campo);
        return msgError;
    };
    if (p.cuitAgPer == c.agentCuit) return fail(DetailText::perCuitPropio, "CUITagPer");
    if (c.posteriorAlPeriodo(p.fechaPer)) return fail(DetailText::perFechaPosterior, "fechaPer");
    if (p.importe.isZero()) return fail(DetailText::perImporteCero, "Importe");
    if (!tipoAdmitido(p.tipoComprobante)) return fail(DetailText::perTipoInvalido(p.tipoComprobante), "tipoComp");
    if (!letrasComprobante().contains(p.letraComprobante))
        return fail(DetailText::perLetraInvalida(p.letraComprobante), "letraComp");
    // The repeat check comes last, so the database is asked only about a perception that passed
    // the others.
    if (repetida(p)) return fail(DetailText::perRepetida, "nroSuc");
    return msgError;
}

QString controlPercepcion(const QString& campoError)
{
    static const QList<QPair<QString, QString>> map{{"CUITagPer", "txtCUIT"},  {"fechaPer", "txtFechaPer"},
                                                    {"Importe", "txtImporte"}, {"nroSuc", "txtNroSuc"},
                                                    {"tipoComp", "cboTipoComprobante"},
                                                    {"letraComp", "cboLetraComprobante"}};
    for (const auto& [campo, control] : map)
        if (campo.compare(campoError, Qt::CaseInsensitive) == 0) return control;
    return {};
}

std::optional<Refusal> controlesPercepcion(const Percepcion& p)
{
    // The first refusal ends the checks; an empty result means the values were admitted.
    if (auto x = cuitAdmitido(p.cuitAgPer, "txtCUIT")) return x;
    if (auto x = fechaAdmitida(p.fechaPer, "Fecha de percepción", "txtFechaPer")) return x;
    if (auto x = enteroAdmitido(p.sucursal, kRangoSucursal, "Número de sucursal", "txtNroSuc")) return x;
    if (auto x = enteroAdmitido(p.emision, kRangoEmision, "Número de emisión", "txtNroEm")) return x;
    if (auto x = importeAdmitido(p.baseImp, kRangoBaseImponible, "Base imponible", "txtBase")) return x;
    return importeAdmitido(p.importe, kRangoImportePercepcion, "Importe de percepción", "txtImporte");
}

Aceptacion agregoPercepcion(DataSession& db, const ContextoDetalle& c, const Percepcion& p)
{
    return acepto(db, c, std::nullopt, p);
}

Aceptacion modificoPercepcion(DataSession& db, const ContextoDetalle& c, int nroPer, const Percepcion& p)
{
    return acepto(db, c, nroPer, p);
}

} // namespace kivar
