/*
 * Turns a declaration's key and its totals into the print request of its detail report: a
 * selection text, the list of rows and columns, and formulas that carry labels and ready-made
 * amounts. The totals arrive as formatted text in DetailTotals, either from the caller's form or
 * from storedDetailTotals, which rebuilds them from the database. Both request functions compose
 * their own formulas and then hand over to detailRequest, which fills the parts common to the two
 * kinds. A quincena of 0 means a monthly declaration throughout, and it decides which members of
 * DetailTotals are filled and read.
 */
#include "detail/detail_print.h"

#include "detail/detail_leaving.h"
#include "detail/detail_row.h"
#include "detail/detail_table.h"
#include "printing/print_job.h"
#include "store/data_session.h"
#include "store/decimal.h"
#include "store/form_kit.h"

#include <optional>

namespace kivar {

namespace {

const QString kAmountMask = QStringLiteral("#,###,###,###,##0.00");

// Doubles inner apostrophes so that the text stays one literal: O'Neil becomes 'O''Neil'. The
// parameter is taken by value because replace() changes it in place.
QString quotedText(QString text) { return QLatin1Char('\'') + text.replace('\'', "''") + QLatin1Char('\''); }

QString formula(const QString& name, const QString& value) { return name + QStringLiteral("='") + value + '\''; }

QString descripContrib(const DeclarationKey& key, const QString& agentName)
{
    return formula(QStringLiteral("descripContrib"), QStringLiteral("CUIT: ") + key.cuit + QStringLiteral("     ") + agentName);
}

QString datosContrib(const DeclarationKey& key)
{
    return QStringLiteral("PERIODO:%1     AÑO: %2     SECUENCIA: %3").arg(key.periodo).arg(key.año).arg(key.secuencia);
}

// A kind's rows as its report lists them: the number, then every column of the row.
ReportDetail filasDetalle(bool retencion)
{
    const TablaDetalle& t = tablaDe(retencion);
    // The row number is listed first and without a mask. The other columns follow camposDetalle,
    // so a retention gets no voucher type, letter or base, and only the branch and issue carry a
    // zero mask such as "0000".
    ReportDetail r{t.tabla, t.nro, {{t.nro, {}}}};
    for (const CampoDetalle campo : camposDetalle(retencion))
        r.columns << DetailColumn{columnaDetalle(retencion, campo), mascaraDetalle(campo)};
    return r;
}

PrintRequest detailRequest(const QString& report, const DeclarationKey& key, QStringList formulas)
{
    PrintRequest r;
    r.reporte = report;
    r.documento = documentName(key.retencion ? QStringLiteral("Detalle de retenciones") : QStringLiteral("Detalle de percepciones"),
                               key.año, key.periodo, key.quincena);
    r.seleccion = detailSelection(key);
    r.destino = Destino::Preview;
    r.formulas = std::move(formulas);
    r.filas = filasDetalle(key.retencion);
    return r;
}

// Keeps "no amount" apart from zero: an empty optional prints as blank, while a stored 0 goes
// through the mask like any other amount.
QString amountText(std::optional<Money> v) { return v ? formatMask(*v, kAmountMask) : QString(); }

} // namespace

QString detailSelection(const DeclarationKey& key)
{
    return QStringLiteral("{ddjj.cuit}=%1 and {ddjj.año}=%2 and {ddjj.periodo}=%3 and {ddjj.secuencia}=%4 and "
                          "{ddjj.quincena}=%5 and {ddjj.nroReg}=%6 and {ddjj.retencion}=%7")
        .arg(quotedText(key.cuit)).arg(key.año).arg(key.periodo).arg(key.secuencia).arg(key.quincena)
        .arg(key.nroReg).arg(key.retencion ? QStringLiteral("True") : QStringLiteral("False"));
}

PrintRequest retentionDetailRequest(const DeclarationKey& key, const QString& agentName, const DetailTotals& t)
{
    const bool q2 = key.quincena != 0;
    // One layout serves both cases, so all the formulas are sent each time. A monthly declaration
    // puts its total in tot1 and sends the second and third label and amount as empty text, which
    // leaves those places blank.
    return detailRequest(
        QStringLiteral("rpfrmret"), key,
        {descripContrib(key, agentName),
         formula("datTotal1", (q2 ? QStringLiteral("Total ret. de quincena 1") : QStringLiteral("Total de retenciones")) + ": "),
         formula("tot1", q2 ? t.totalQ1 : t.total),
         formula("datTotal2", q2 ? QStringLiteral("Total ret. de quincena 2: ") : QString()),
         formula("tot2", q2 ? t.totalQ2 : QString()),
         formula("datTotal3", q2 ? QStringLiteral("Pago quincena 1: ") : QString()),
         formula("tot3", q2 ? t.pagoQ1 : QString()),
         formula("datosContrib", datosContrib(key))});
}

QString perceptionLayout(const DeclarationKey& key, const DetailTotals& totals)
{
    // The fortnight is tested first, so compensacionVisible has no effect on a fortnightly
    // declaration.
    if (key.quincena != 0) return QStringLiteral("rpfrmper_quincena");
    return totals.compensacionVisible ? QStringLiteral("rpfrmper_compensacion") : QStringLiteral("rpfrmper_mensual");
}

PrintRequest perceptionDetailRequest(const DeclarationKey& key, const QString& agentName, const QString& regimen,
                                     const DetailTotals& t)
{
    QStringList f{descripContrib(key, agentName)};
    // These branches repeat the tests of perceptionLayout in the same order. Change both together,
    // or the labels and amounts will not belong to the layout that is requested.
    if (key.quincena != 0) {
        f << formula("datTotal1", "Total percep. de quincena 1:  ") << formula("tot1", t.totalQ1)
          << formula("datTotal2", "Total percep. de quincena 2:  ") << formula("tot2", t.totalQ2)
          << formula("datTotal3", "Pago quincena 1:  ") << formula("tot3", t.pagoQ1);
    } else if (t.compensacionVisible) {
        // With the compensation shown but not entered, tot2 is a plain "0" rather than blank, so
        // the three figures still read as total, deduction and remainder.
        f << formula("datTotal1", "Total percepciones efectuadas: ") << formula("tot1", t.total)
          << formula("datTotal2", "Total compensación:   ")
          << formula("tot2", t.compensacion.isEmpty() ? QStringLiteral("0") : t.compensacion)
          << formula("datTotal3", "Total percepciones a depositar:  ") << formula("tot3", t.aDepositar);
    } else {
        // No compensation applies here, so the second place holds the amount to deposit and the
        // third is sent empty.
        f << formula("datTotal1", "Total percepciones efectuadas: ") << formula("tot1", t.total)
          << formula("datTotal2", "Total percepciones a depositar:    ") << formula("tot2", t.aDepositar)
          << formula("datTotal3", QString()) << formula("tot3", QString());
    }
    f << formula("datosContrib", datosContrib(key) + QStringLiteral("     Quincena: %1     Régimen: %2")
                                                         .arg(key.quincena).arg(regimen));
    return detailRequest(perceptionLayout(key, t), key, f);
}

QString regimeDescription(DataSession& appDb, int nroReg)
{
    return FormKit::Lookup(appDb, QStringLiteral("Regimenes"), QStringLiteral("descrip"), {QStringLiteral("idReg=?"), {nroReg}},
                           QString())
        .toString();
}

DetailTotals storedDetailTotals(DataSession& appDb, DataSession& systemDb, const DeclarationKey& key)
{
    const bool mensual = key.quincena == 0;
    // The sums are read once, and each text below is formatted from them. Only the members for the
    // declaration's own case are filled; the others stay empty.
    const TotalesDetalle sums = totalesDetalle(appDb, tablaDe(key.retencion), key);
    DetailTotals t;
    if (mensual) {
        t.total = formatMask(sums.total, kAmountMask);
        if (!key.retencion) {
            // The compensation shows when the regime allows one and the total is not negative.
            t.compensacionVisible = compensacionPermitida(systemDb, key.nroReg) && !sums.total.isNegative();
            // The stored compensation is looked up only when it is shown. Otherwise the value
            // stays empty and the deposit equals the total: a total of 1000 with a compensation of
            // 200 leaves 800, and without one it leaves 1000.
            const std::optional<Money> comp =
                t.compensacionVisible ? cargoTotalesPer(appDb, key, true).compensacion : std::nullopt;
            t.compensacion = amountText(comp);
            t.aDepositar = formatMask(percepcionesADepositar(sums.total, comp), kAmountMask);
        }
    } else {
        t.totalQ1 = formatMask(sums.q1, kAmountMask);
        t.totalQ2 = formatMask(sums.q2, kAmountMask);
        // The first fortnight's payment is kept separately for each kind, hence the two readers.
        // When none is stored the text stays empty.
        t.pagoQ1 = amountText(key.retencion ? cargoPagoQ1Ret(appDb, key, false) : cargoTotalesPer(appDb, key, false).pagoQ1);
    }
    return t;
}

} // namespace kivar
