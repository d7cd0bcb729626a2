/*
 * Builds the print request of a declaration's work paper as a list of named formulas.
 * workPaperRequest reads the regime's name from the system database and the signer's data from the
 * application database, then appends the figures recomputed from the stored rows. The week texts
 * come in as a parameter, in the form semanaPapel gives them, and are used only for a weekly
 * declaration.
 */
#include "declarations/work_paper.h"

#include "printing/print_job.h"

#include "declarations/declaration_copy.h"
#include "liquidation/work_paper_figures.h"
#include "shell/run_context.h"
#include "store/data_session.h"
#include "store/declaration_kind.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

// Gives the value as a quoted literal: datDJ4 for period 3 becomes datDJ4='Período: 3'.
QString formula(const QString& name, const QString& value) { return name + QStringLiteral("='") + value + '\''; }
QString toText(const QString& name, const QString& value)
{
    return name + QStringLiteral("= toText('") + value + QStringLiteral("')");
}

} // namespace

SemanaPapel semanaPapel(DataSession& appDb, const DeclarationKey& key)
{
    const SemanaDDJJ s = semanaDe(appDb, key);
    const auto fecha = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // The number needs the tieneSemana flag because it has no invalid value of its own; a date
    // tells through isValid.
    return {s.tieneSemana ? QString::number(s.semana) : QString(), fecha(s.desde), fecha(s.hasta)};
}

PrintRequest workPaperRequest(RunContext& ctx, const DeclarationKey& key, const SemanaPapel& semana)
{
    // Taken from the declaration's kind, with no comparison of the year here. When true, the three
    // week lines below stay empty.
    const bool desde2000 = declarationKind(key) != DeclarationKind::Weekly;
    const QString regimen =
        FormKit::Lookup(ctx.systemDb, QStringLiteral("Regimenes"), QStringLiteral("descrip"),
                        Condition{QStringLiteral("idReg=?"), {key.nroReg}}, QString()).toString();
    const Recordset emp = ctx.appDb.OpenRecordset(
        QStringLiteral("SELECT nomApe, caracterDe, tipoDoc, nroDoc FROM datosEmpresa WHERE cuit=? LIMIT 1"), {ctx.agentCuit});
    // Without a datosEmpresa row for this CUIT the signer's fields become empty texts and the
    // request is still built.
    const auto campo = [&](const char* name) { return emp.isEmpty() ? QString() : emp.value(0, name).toString(); };
    const QString tipoDoc =
        emp.isEmpty() ? QString()
                      : FormKit::Lookup(ctx.systemDb, QStringLiteral("tipoDocumento"), QStringLiteral("descrip"),
                                        Condition{QStringLiteral("idTipoDoc=?"), {emp.value(0, "tipoDoc")}}, QString())
                            .toString();
    const QString quincena = QStringLiteral("Quincena: %1").arg(key.quincena);

    PrintRequest r;
    r.reporte = QStringLiteral("rpfrmpt");
    r.documento = documentName(QStringLiteral("Papel de trabajo"), key.año, key.periodo, key.quincena);
    r.destino = Destino::Preview;
    // Each name is sent even when its text is empty. The fortnight line is empty only for a
    // declaration that is not weekly and has fortnight 0.
    r.formulas = {
        formula("datDJ1", QStringLiteral("CUIT: ") + ctx.agentCuit),
        formula("datDJ2", QStringLiteral("Nombre y Apellido o Razón Social: ") + ctx.agentName),
        formula("datDJ3", QStringLiteral("Régimen: ") + regimen),
        formula("datDJ4", QStringLiteral("Período: %1").arg(key.periodo)),
        formula("datDJ5", QStringLiteral("Año: %1").arg(key.año)),
        formula("datDJ6", QStringLiteral("Secuencia: %1").arg(key.secuencia)),
        formula("datDJ7", !desde2000 || key.quincena != 0 ? quincena : QString()),
        formula("datDJ8", desde2000 ? QString() : QStringLiteral("Semana: ") + semana.semana),
        formula("datDJ9", desde2000 ? QString() : QStringLiteral("Desde: ") + semana.desde),
        formula("datDJ10", desde2000 ? QString() : QStringLiteral("Hasta: ") + semana.hasta),
        toText("txtNombre", campo("nomApe")),
        toText("txtCaracterDe", campo("caracterDe")),
        toText("txtTipoDoc", tipoDoc),
        toText("txtNroDoc", campo("nroDoc")),
    };
    // The figures are computed while the request is built, so they follow the rows stored at that
    // moment.
    for (const FormulaPapel& f : formulasPapelTrabajo(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, key)))
        r.formulas << f.formula();
    return r;
}

} // namespace kivar
