/*
 * Turns the differences of a declaration into a print request. The overload taking only a key
 * finds the differences first and hands them to the other, which fills the report's formulas from
 * the context, the key and the lines of textoDiferencias.
 */
#include "presentation/filed_diff_print.h"

namespace kivar {

namespace {

// Gives name='value', the form in which each entry of r.formulas is built.
QString formula(const char* name, const QString& value)
{
    return QString::fromLatin1(name) + QStringLiteral("='") + value + QLatin1Char('\'');
}

} // namespace

PrintRequest solicitudDiferencias(const RunContext& ctx, const DeclarationKey& key, const DiferenciasPresentacion& d)
{
    // The order of these lines matters: the first goes to "presentada", the second to "sha", and
    // the rest, joined by line feeds, to "lineas". A missing line gives an empty value, since
    // value() and mid() accept positions past the end.
    const QStringList lines = textoDiferencias(d);
    PrintRequest r;
    r.reporte = QStringLiteral("rpdiferencias");
    r.titulo = QStringLiteral("Cambios desde la presentación");
    r.formulas = {
        formula("descripContrib", ctx.agentName + QStringLiteral("   C.U.I.T. ") + ctx.agentCuit),
        formula("declaracion", QStringLiteral("Régimen %1, %2, período %3-%4, secuencia %5%6")
                                   .arg(key.nroReg)
                                   .arg(key.retencion ? QStringLiteral("retenciones") : QStringLiteral("percepciones"))
                                   .arg(key.periodo)
                                   .arg(key.año)
                                   .arg(key.secuencia)
                                   .arg(key.quincena != 0 ? QStringLiteral(", quincena %1").arg(key.quincena) : QString())),
        formula("presentada", lines.value(0)),
        formula("sha", lines.value(1)),
        formula("lineas", lines.mid(2).join(QLatin1Char('\n'))),
    };
    return r;
}

PrintRequest solicitudDiferencias(RunContext& ctx, const DeclarationKey& key)
{
    return solicitudDiferencias(ctx, key, diferenciasDesdePresentacion(ctx, key));
}

} // namespace kivar
