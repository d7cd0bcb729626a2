/*
 * Builds the print requests for the interest form and the fine form from their stored rows.
 * impresionLiquidacionRegimen picks the form by report name, runs its check and passes the row to
 * solicitud5014 or solicitud5015. Those gather a list of named text formulas, with the heading and
 * signature parts shared between them, and solicitud wraps the list into a preview request. The
 * names given to formula, such as txtCUIT, are the link to the report, so they have to match its
 * own formula names exactly.
 */
#include "liquidation/regime_liquidation_print.h"

#include "printing/print_job.h"

#include "liquidation/liquidation_chain.h"
#include "liquidation/regime_liquidation_support.h"
#include "store/form_kit.h"
#include "store/form_number.h"

namespace kivar {

namespace {

// A missing date prints as empty text, so its label stays on the form with nothing after it.
QString fecha(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString blancos(int n) { return QString(n, QLatin1Char(' ')); }
QString formula(const char* name, const QString& text) { return formulaFormulario(name, text); }

// The formulas both forms share before the form number: kind and regime, and
// the basis line only for a regime on the collected basis.
void encabezado(DataSession& appDb, DataSession& systemDb, const EmisorFormulario& e, QStringList& f)
{
    f << formula("txtTipo", QStringLiteral("Tipo: ") + (e.esRetencion ? QStringLiteral("Retención") : QStringLiteral("Percepción")));
    const Condition reg{QStringLiteral("idReg=?"), {e.nroReg}};
    // The description is read from appDb, whereas the basis below is read from systemDb, both by
    // the same idReg condition.
    f << formula("txtReg", QStringLiteral("Régimen:") +
                               FormKit::Lookup(appDb, QStringLiteral("Regimenes"), QStringLiteral("descrip"), reg, QString()).toString() +
                               QLatin1Char(' '));
    // The lookup defaults to false, so a regime without a row gets no basis line.
    if (FormKit::Lookup(systemDb, QStringLiteral("Regimenes"), QStringLiteral("tributo"), reg, false).toBool())
        f << formula("txtTrib", QStringLiteral("Sistema de tributación: Percibido"));
}

PrintRequest solicitud(const char* reporte, QStringList formulas)
{
    // Both forms go through here, so a change of destination or title affects the two alike.
    PrintRequest r;
    r.reporte = QString::fromUtf8(reporte);
    r.formulas = std::move(formulas);
    r.destino = Destino::Preview;
    r.titulo = QStringLiteral("Impresión");
    return r;
}

// Pads with zeros to six digits: 123 prints as 000123. A longer number would not be cut.
QString verificador(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

} // namespace

QString formulaFormulario(const char* name, const QString& text)
{
    // For the name txtRecargo and the text "Recargo : " the result is txtRecargo= toText('Recargo
    // : '). Spaces inside the quotes are kept, which the callers use to position text.
    return QString::fromUtf8(name) + QStringLiteral("= toText('") + text + QStringLiteral("')");
}

void formulasFirma(DataSession& appDb, DataSession& systemDb, const QString& cuit, QStringList& f)
{
    const Recordset emp = appDb.OpenRecordset(
        QStringLiteral("SELECT nomApe, caracterDe, tipoDoc, nroDoc FROM datosEmpresa WHERE cuit=? LIMIT 1"), {cuit});
    // Without a datosEmpresa row each field reads as empty, so both signature formulas are still
    // sent, the first holding just its six blanks.
    const auto campo = [&](const char* name) { return emp.isEmpty() ? QString() : emp.value(0, name).toString(); };
    // The emptiness test comes before the lookup because the condition reads tipoDoc from the
    // first row.
    const QString tipo = emp.isEmpty() ? QString()
                                       : FormKit::Lookup(systemDb, QStringLiteral("tipoDocumento"), QStringLiteral("descrip"),
                                                         Condition{QStringLiteral("idTipoDoc=?"), {emp.value(0, "tipoDoc")}},
                                                         QString()).toString();
    f << formula("datSuscribe", campo("nomApe") + blancos(3) + tipo + blancos(3) + campo("nroDoc"));
    f << formula("datCaracterDe", campo("caracterDe"));
}

PrintRequest solicitud5014(DataSession& appDb, DataSession& systemDb, const EmisorFormulario& e, const LiqInteres& l)
{
    QStringList f;
    encabezado(appDb, systemDb, e, f);
    f << formula("txtNroForm", formNumberText(FormNumber::InterestAndSurcharge) + QLatin1Char(' '));
    // Year, month and fortnight share one formula, spaced by runs of blanks. A missing year or
    // month leaves its label standing, but a fortnight of 0 drops the label as well, as in a
    // monthly regime.
    f << formula("datPeriodo", QStringLiteral("Año : ") + (l.año ? QString::number(*l.año) : QString()) + blancos(17) +
                                   QStringLiteral("Mes: ") + (l.periodo ? QString::number(*l.periodo) : QString()) +
                                   blancos(22) +
                                   (l.quincena ? QStringLiteral("Quincena: ") + QString::number(l.quincena) : QString()));
    // Computed again from the row being printed, not read from storage, so it follows the period
    // and total shown on the same form.
    f << formula("txtNroVerif", verificador(verificadorLiqInteres(e.cuit, e.nroReg, l)));
    f << formula("txtCUIT", QStringLiteral("C.U.I.T. :") + e.cuit);
    f << formula("txtRazon", QStringLiteral("Apellidos y nombres o razón social:") + e.nombre + QLatin1Char(' '));
    f << formula("datFechas", QStringLiteral("Fecha de vencimiento:") + fecha(l.vencimiento) + blancos(20) +
                                  QStringLiteral("Fecha de pago: ") + fecha(l.pago));
    f << formula("txtTotalInt", QStringLiteral("Total intereses a pagar: "));
    f << formula("datTotalInt", l.interes ? textoImporte(*l.interes) : QString());
    f << formula("txtRecargo", QStringLiteral("Recargo : "));
    f << formula("datRecargo", l.recargo ? textoImporte(*l.recargo) : QString());
    f << formula("txtTotalDep", QStringLiteral("Total a depositar: "));
    f << formula("datTotalDep", textoTotalADepositar(l));
    formulasFirma(appDb, systemDb, e.cuit, f);
    f << formula("datLiquidacion", QStringLiteral("Liquidación de intereses y recargos"));
    f << formula("datFechaDep", fecha(l.pago));
    f << formula("txtNForm", formNumberText(FormNumber::InterestAndSurcharge) + QLatin1Char(' '));
    PrintRequest r = solicitud("r110", f);
    // A missing year or month enters the document name as 0.
    r.documento = documentName(QStringLiteral("Formulario ") + formNumberText(FormNumber::InterestAndSurcharge),
                               l.año.value_or(0), l.periodo.value_or(0), l.quincena);
    return r;
}

PrintRequest solicitud5015(DataSession& appDb, DataSession& systemDb, const EmisorFormulario& e, const Multa& m)
{
    // Prints a part of the file number only when it consists wholly of the digits 0 to 9: "123" is
    // kept, while "12A" and an empty part both print as a dash between blanks. The callers below
    // use indexes 0 to 5, so expediente needs at least six entries.
    const auto parte = [&](int i) {
        const QString& p = m.expediente[i];
        bool numero = !p.isEmpty();
        for (QChar c : p) numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        return numero ? p : QStringLiteral(" - ");
    };
    const auto entero = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
    // One text serves both datMulta and datTotalDep: a fine has no surcharge to add, so its amount
    // is also the total to deposit. It is empty when no amount is stored.
    const QString importe = m.importe ? textoImporte(*m.importe) : QString();
    QStringList f;
    f << formula("txtTipoMulta", QStringLiteral("Tipo de multa: ") + textoTipoMulta(m.tipo) + blancos(11) +
                                     QStringLiteral("Fecha de pago : ") + fecha(m.fechaPago));
    encabezado(appDb, systemDb, e, f);
    f << formula("txtNroForm", formNumberText(FormNumber::Fine) + QLatin1Char(' '));
    f << formula("txtNroVerif", verificador(verificadorMulta(e.cuit, e.nroReg, m)));
    f << formula("txtCUIT", QStringLiteral("C.U.I.T. : ") + e.cuit);
    f << formula("txtRazon", QStringLiteral("Apellidos y nombres o razón social: ") + e.nombre);
    f << formula("datNumeros", QStringLiteral("Nro resolución: ") + (m.nroRes.isEmpty() ? QStringLiteral("-----") : m.nroRes) +
                                   blancos(8) + QStringLiteral("Carácter : ") + parte(0) + QStringLiteral(" Tipo: ") +
                                   parte(1) + QStringLiteral(" Número: ") + parte(2) + QStringLiteral(" Año: ") + parte(3) +
                                   QStringLiteral(" Alcance: ") + parte(4) + QStringLiteral(" Doble: ") + parte(5));
    // Unlike the interest form, the fortnight label is printed even when there is no fortnight.
    f << formula("datFechas", QStringLiteral("Año : ") + entero(m.año) + blancos(9) + QStringLiteral("Mes: ") +
                                  entero(m.mes) + blancos(9) + QStringLiteral("Quincena: ") + entero(m.quincena));
    f << formula("txtMulta", QStringLiteral("Importe de multa: "));
    f << formula("datMulta", importe);
    f << formula("datFechaDep", fecha(m.fechaPago));
    f << formula("datTotalDep", importe);
    formulasFirma(appDb, systemDb, e.cuit, f);
    f << formula("datLiquidacion", QStringLiteral("Liquidación de multas"));
    f << formula("txtNForm", formNumberText(FormNumber::Fine) + QLatin1Char(' '));
    PrintRequest r = solicitud("r111", f);
    r.documento = documentName(QStringLiteral("Formulario ") + formNumberText(FormNumber::Fine), m.año.value_or(0),
                               m.mes.value_or(0), m.quincena.value_or(0));
    return r;
}

std::optional<std::variant<Refusal, PrintRequest>> impresionLiquidacionRegimen(DataSession& appDb, DataSession& systemDb,
                                                                             const EmisorFormulario& e,
                                                                             const QString& reporte)
{
    // Report names are compared in lower case, so "R110" and "r110" select the same form.
    const QString name = reporte.toLower();
    if (name == QLatin1String("r110")) {
        // The true argument asks for the printing checks, so both dates and an obtainable
        // coefficient are required here. Passing them also means that a row exists, which the
        // dereference on the next line relies on.
        if (auto r = puedeEmitirLiqInteres(appDb, systemDb, e.cuit, e.nroReg, true)) return *r;
        return solicitud5014(appDb, systemDb, e, *leerLiqInteres(appDb, e.cuit, e.nroReg));
    }
    if (name == QLatin1String("r111")) {
        // The same pattern for the fine: the check comes first, then the row is read again and
        // dereferenced.
        if (auto r = puedeEmitirMulta(appDb, e.cuit, e.nroReg)) return *r;
        return solicitud5015(appDb, systemDb, e, *leerMulta(appDb, e.cuit, e.nroReg));
    }
    // An empty result means the report is neither of these two, which lets the caller tell it
    // apart from a Refusal.
    return std::nullopt;
}

} // namespace kivar
