/*
 * Builds the print request of a declaration's official form: a report name plus a list of named
 * formulas. solicitudFormularioDeclaracion is the full path: it checks that the form is admitted,
 * puts the form and verification numbers in the context, then has solicitudFormulario assemble the
 * request. The formulas are added in a fixed sequence, with a common heading, the dates, a body
 * chosen by liquidation kind and a closing that reads those numbers back from the context. The
 * numbers must therefore be set before the request is built.
 */
#include "presentation/presentation_print.h"

#include "printing/print_job.h"

#include "liquidation/declaration_liquidation.h"
#include "liquidation/regime_liquidation_print.h"
#include "liquidation/stored_liquidation.h"
#include "presentation/presentation_options.h"
#include "presentation/submission_figures.h"
#include "store/db_error.h"
#include "store/form_kit.h"

#include <QDir>

namespace kivar {

namespace {

constexpr int kFormError = 3100;
// The one regime number for which comunes adds the taxation system line.
constexpr int kRegimenPercibido = 7;

QString fecha(const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// For values read from a table: a null or one that is no date prints as empty text.
QString fecha(const QVariant& v) { return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString importe(Money m) { return textoImporte(m); }
// A liquidation may carry no coefficient; its caption is then printed with nothing after it.
QString coeficiente(const Liquidacion& l) { return l.coeficiente ? l.coeficiente->texto() : QString(); }

// The formulas of one form, in the order the report receives them.
struct Formulas {
    QStringList list;
    // Each call appends one formula, so the order of the calls in the functions below is the order
    // of the report's list.
    void operator()(const char* name, const QString& text) { list << formulaFormulario(name, text); }
};

// What the forms of every kind print of the declaration and its liquidation.
struct Datos {
    // A reference to the context's current key: this object must not outlive the context, and a
    // change of the current declaration would show through it.
    const DeclarationKey& k;
    const LiquidacionDeclaracion liq;
    // Refers to the liquidation inside `liq` of this same object. `liq` has to stay declared
    // before it, since members are initialized in declaration order, and a copy of the object
    // would still refer to the first one's `liq`.
    const Liquidacion& l;
    const int option;
    const QString retPer;

    // Liquidates the current declaration from both databases, so building one of these costs a
    // full calculation; the helpers below share a single instance.
    Datos(RunContext& ctx, int option_)
        : k(ctx.currentKey), liq(liquidacionDeclaracion(ctx.appDb, ctx.systemDb, ctx.currentKey)), l(liq.liquidacion),
          option(option_),
          retPer(ctx.currentKey.retencion ? QStringLiteral("Retenciones") : QStringLiteral("Percepciones"))
    {
    }
    // Option 1 is the only presentation without a deposit; 0 and 2 both print the deposit figures.
    bool conDeposito() const { return option != 1; }
    QString liquidacion() const
    {
        // Asked only when there is a deposit, so whatever is not option 2 is option 0 here.
        return option == 2 ? QStringLiteral("Sólo depósito ") : QStringLiteral("Presentación y depósito ");
    }
};

void fechas(Formulas& f, const Datos& d)
{
    f("datFechas", QStringLiteral("Mes:  %1      Año:  %2       Fecha de vencimiento: %3          Fecha de depósito: %4")
                       .arg(d.k.periodo)
                       .arg(d.k.año)
                       .arg(fecha(d.l.vencimiento), fecha(d.l.deposito)));
}

void cantidadOperaciones(Formulas& f, RunContext& ctx)
{
    // The operations are counted in the table of the declaration's own kind, with the condition
    // that selects its rows. The callers ask for this line only with option 0.
    const QString table = ctx.currentKey.retencion ? QStringLiteral("retenciones") : QStringLiteral("percepciones");
    f("txtCantOper", QStringLiteral("Cantidad de operaciones declaradas: ") +
                         QString::number(FormKit::Count(ctx.appDb, table, condicionDDJJ(ctx.currentKey))));
}

void totalRetPer(Formulas& f, const Datos& d)
{
    f("txtTotalRetPer", QStringLiteral("Total ") + d.retPer + QLatin1Char(' '));
    f("datTotalRetPer", importe(d.l.total));
}

// From the interest to the deposit date: the figures of a liquidation with a deposit.
void desdeIntereses(Formulas& f, const Liquidacion& l)
{
    f("txtIntereses", QStringLiteral("Intereses: "));
    f("datIntereses", importe(l.interes));
    f("txtCoef", QStringLiteral("Coeficiente de interés: ") + coeficiente(l));
    f("txtSubTotal", QStringLiteral("Subtotal saldo e intereses"));
    f("datSubTotal", importe(l.subtotal));
    f("txtRecargo", QStringLiteral("Recargos "));
    f("datRecargo", importe(l.montoRecargo));
    f("txtPorcentRec", QStringLiteral(" % Recargo: ") + textoPorcentaje(l.recargo));
    f("txtTotalDep", QStringLiteral("Total a depositar "));
    f("datTotalDep", importe(l.aDepositar));
    f("datFechaDep", fecha(l.deposito));
}

// A monthly, first-fortnight or earlier liquidation with a deposit, from its
// heading on; the kinds differ in the captions of the payments and the balance.
void conDeposito(Formulas& f, const Datos& d, const char* pagosName, const QString& pagos, const QString& saldo)
{
    // The same text goes out under two formula names.
    f("datLiquidacion", d.liquidacion());
    f("datLiqui", d.liquidacion());
    totalRetPer(f, d);
    // The formula name of the caption is a parameter because it differs by kind: the monthly body
    // passes txtPagCuenta and the others txtPCuentas. The amount keeps one name, datPCuentas.
    f(pagosName, pagos);
    f("datPCuentas", importe(d.l.pagos));
    f("txtSaldo", saldo);
    f("datSaldo", importe(d.l.saldo));
    desdeIntereses(f, d.l);
}

void primeraQuincena(Formulas& f, const Datos& d)
{
    f("txtQuin", QStringLiteral("Nro de quincena: ") + QString::number(d.k.quincena));
    // Without a deposit the body ends at the total of the operations; payments, balance, interest
    // and surcharge are left out.
    if (d.conDeposito()) conDeposito(f, d, "txtPCuentas", QStringLiteral("Pagos a cuenta: "), QStringLiteral("Saldo: "));
    else totalRetPer(f, d);
}

void mensual(Formulas& f, RunContext& ctx, const Datos& d)
{
    // This return comes before the count of operations, so a monthly form without deposit does not
    // print it.
    if (!d.conDeposito()) return totalRetPer(f, d);
    if (d.option == 0) cantidadOperaciones(f, ctx);
    conDeposito(f, d, "txtPagCuenta", QStringLiteral("Pagos a cuenta: "), QStringLiteral("Saldo: "));
}

void anterior2000(Formulas& f, RunContext& ctx, const Datos& d)
{
    const Condition where = condicionDDJJ(d.k);
    const auto campo = [&](const char* name) {
        // Each call is a lookup of its own in the declaration's row. When no value is found the
        // null default makes the week or the date print as empty text.
        return FormKit::Lookup(ctx.appDb, QStringLiteral("ddjj"), QString::fromUtf8(name), where, QVariant());
    };
    f("txtFechas2", QStringLiteral("Nro de quincena:  %1      Nro de semana:  %2").arg(d.k.quincena).arg(campo("semana").toString()));
    f("txtDesHas", QStringLiteral("Desde:  ") + fecha(campo("desde")) + QStringLiteral("       Hasta: ") + fecha(campo("hasta")));
    if (d.conDeposito()) conDeposito(f, d, "txtPCuentas", QStringLiteral("Pagos a cuenta "), QStringLiteral("Saldo "));
    else totalRetPer(f, d);
}

void segundaQuincena(Formulas& f, RunContext& ctx, const Datos& d)
{
    // With no first fortnight in the liquidation, an empty one stands in, so its lines are still
    // sent and the list keeps its shape.
    const Liquidacion q1 = d.liq.primeraQuincena.value_or(Liquidacion{});
    const Liquidacion& l = d.l;
    // As the window shows it (the work paper prints a credit as it is).
    const QString diferenciaQ1 = importe(diferenciaMostrada(q1.total));
    f("txtQuin", QStringLiteral("Nro de quincena: ") + QString::number(d.k.quincena));
    // Without deposit, the first fortnight's difference travels under the names that otherwise
    // carry the total of the operations; the second fortnight's total follows below as txtDepQ1.
    // With a deposit the same difference goes out as datDifQ1 instead.
    if (d.option == 1) {
        f("txtTotalRetPer", QStringLiteral("Diferencia quincena 1: "));
        f("datTotalRetPer", diferenciaQ1);
    }
    if (d.option == 0) cantidadOperaciones(f, ctx);
    if (d.conDeposito()) {
        f("datLiquidacion", d.liquidacion());
        f("datLiqui", d.liquidacion());
        f("txtFchVencQ1", QStringLiteral("Fecha de vencimiento quincena 1: "));
        f("datFchVencQ1", fecha(q1.vencimiento));
        f("txtDifQ1", QStringLiteral("Diferencia quincena 1: "));
        f("datDifQ1", diferenciaQ1);
        f("txtCoefQ1", QStringLiteral("Coeficiente de interés quincena 1: "));
        f("datCoefQ1", coeficiente(q1));
        f("txtIntQ1", QStringLiteral("Interés quincena 1: "));
        f("datIntQ1", importe(q1.interes));
        f("txtSubTotQ1", QStringLiteral("Subtotal dif. quincena 1: "));
        f("datSubTotQ1", importe(q1.subtotal));
        f("txtPorcRecQ1", QStringLiteral("% de recargo quincena 1: "));
        f("datPorcRecQ1", textoPorcentaje(q1.recargo));
        f("txtRecQ1", QStringLiteral("Recargo quincena 1: "));
        f("datRecQ1", importe(q1.montoRecargo));
        f("txtTotDepQ1", QStringLiteral("Total a depositar por dif quincena 1: "));
        f("datTotDepQ1", importe(q1.aDepositar));
    }
    // Sent for every option, between the two blocks that need a deposit. Despite the Q1 in the
    // names, the text and the amount are those of the second fortnight.
    f("txtDepQ1", QStringLiteral("Total de ") + d.retPer + QStringLiteral(" quincena 2 : "));
    f("datDepQ1", importe(l.total));
    if (!d.conDeposito()) return;
    f("txtPCuentas", QStringLiteral("Pagos a cuenta quincena 2: "));
    f("datPCuentas", importe(l.pagos));
    f("txtSaldo", QStringLiteral("Saldo quincena 2:"));
    f("datSaldo", importe(l.saldo));
    f("txtIntereses", QStringLiteral("Intereses quincena 2: "));
    f("datIntereses", importe(l.interes));
    f("txtCoef", QStringLiteral("Coeficiente de interés quincena 2: ") + coeficiente(l));
    f("txtSubTotal", QStringLiteral("Subtotal saldo e intereses quincena 2: "));
    f("datSubTotal", importe(l.subtotal));
    f("txtRecargo", QStringLiteral("Recargos quincena 2: "));
    f("datRecargo", importe(l.montoRecargo));
    f("txtPorcentRec", QStringLiteral(" % Recargo quincena 2: ") + textoPorcentaje(l.recargo));
    f("txtTotDepQ2", QStringLiteral("Total a depositar quincena 2: "));
    f("datTotDepQ2", importe(l.aDepositar));
    f("txtTotalDep", QStringLiteral("Total a depositar : "));
    // The only figure here that joins both fortnights: 100 to deposit for the first and 50 for the
    // second print 150. The verification number is made of the first fortnight's amount, not of
    // this sum.
    f("datTotalDep", importe(q1.aDepositar + l.aDepositar));
    f("datFechaDep", fecha(l.deposito));
}

void comunes(Formulas& f, RunContext& ctx)
{
    const DeclarationKey& k = ctx.currentKey;
    // Sent empty here and again with the number by cierre, so the list carries this name twice.
    f("txtNroVerif", QString());
    f("txtCUIT", QStringLiteral("C.U.I.T. : ") + ctx.agentCuit);
    f("txtRazon", QStringLiteral("Apellidos y nombres o razón social: ") + ctx.agentName + QLatin1Char(' '));
    // Sequence 0 is the original; any other is printed as a rectification with its number, so
    // sequence 2 gives "Rectificativa 2".
    f("txtTipoDJ", QStringLiteral("Tipo de DDJJ:") +
                       (k.secuencia == 0 ? QStringLiteral("Original") : QStringLiteral("Rectificativa %1").arg(k.secuencia)) +
                       QLatin1Char(' '));
    f("txtTipo", QStringLiteral("Tipo:") + (k.retencion ? QStringLiteral("Retención") : QStringLiteral("Percepción")) +
                     QLatin1Char(' '));
    // A regime missing from the table falls back to empty text, which leaves the caption alone
    // instead of stopping the print.
    f("txtReg", QStringLiteral("Régimen:") +
                    FormKit::Lookup(ctx.appDb, QStringLiteral("Regimenes"), QStringLiteral("descrip"),
                                    Condition{QStringLiteral("idReg=?"), {k.nroReg}}, QString())
                        .toString() +
                    QLatin1Char(' '));
    if (k.nroReg == kRegimenPercibido) f("txtTrib", QStringLiteral("Sistema de tributación: Percibido "));
}

void cierre(Formulas& f, RunContext& ctx)
{
    // Both numbers come from the context, where numerosFormulario puts them. With no form number
    // set the form prints a blank there and no error is raised.
    const QString form = ctx.formNumber ? formNumberText(*ctx.formNumber) : QString();
    // Zero-filled to six digits: 1234 prints as 001234. A longer number would be printed whole,
    // not cut.
    f("txtNroVerif", QStringLiteral("%1").arg(ctx.verificationNumber, 6, 10, QLatin1Char('0')));
    f("txtNroForm", form);
    // The signature formulas are appended straight to the list, between the two names that carry
    // the form number.
    formulasFirma(ctx.appDb, ctx.systemDb, ctx.agentCuit, f.list);
    f("txtNForm", form);
}

void checkKind(int tipoDeDJ)
{
    // Keeps the kind within 1 to 4 before it is used as an array index or reaches a switch whose
    // default stands for kind 4.
    if (tipoDeDJ < 1 || tipoDeDJ > 4)
        throw Error(kFormError, QStringLiteral("Tipo de liquidación %1 desconocido: no hay formulario para imprimir.").arg(tipoDeDJ));
}

} // namespace

QString reporteFormulario(int tipoDeDJ, int option)
{
    checkKind(tipoDeDJ);
    // Both tables are indexed by kind less one. Kind 2 gives r1093 with option 1, and r1096 with
    // option 0 or 2, which share a report.
    static const char* const sinDeposito[] = {"r1094", "r1093", "r1098", "r1092"};
    static const char* const conDeposito[] = {"r1095", "r1096", "r1099", "r1091"};
    return QString::fromLatin1((option == 1 ? sinDeposito : conDeposito)[tipoDeDJ - 1]);
}

Money montoADepositar(RunContext& ctx, int tipoDeDJ)
{
    checkKind(tipoDeDJ);
    const LiquidacionDeclaracion liq = liquidacionDeclaracion(ctx.appDb, ctx.systemDb, ctx.currentKey);
    // Kind 4 takes the first fortnight's amount, or zero when the liquidation has none; it does
    // not fall back to the second fortnight's.
    if (tipoDeDJ == 4) return liq.primeraQuincena ? liq.primeraQuincena->aDepositar : Money();
    return liq.liquidacion.aDepositar;
}

void numerosFormulario(RunContext& ctx, int tipoDeDJ, int option)
{
    // The amount is liquidated here, and solicitudFormulario liquidates again for its figures, so
    // the stored data should not change between the two calls.
    ponerSolicitud(ctx, solicitudDeclaracion(ctx.agentCuit, ctx.currentKey, formularioDeOpcion(option),
                                             montoADepositar(ctx, tipoDeDJ)));
}

PrintRequest solicitudFormulario(RunContext& ctx, int tipoDeDJ, int option)
{
    PrintRequest r;
    // Comes first because it throws for an unknown kind, before anything is liquidated.
    r.reporte = reporteFormulario(tipoDeDJ, option);
    const Datos d(ctx, option);
    Formulas f;
    comunes(f, ctx);
    fechas(f, d);
    switch (tipoDeDJ) {
    case 1: primeraQuincena(f, d); break;
    case 2: mensual(f, ctx, d); break;
    case 3: anterior2000(f, ctx, d); break;
    // Only kind 4 gets here, the others outside 1 to 3 having been stopped by reporteFormulario
    // above.
    default: segundaQuincena(f, ctx, d); break;
    }
    cierre(f, ctx);
    r.formulas = f.list;
    r.destino = Destino::Preview;
    // The request goes to the preview, yet it also carries a file name in the installation folder.
    r.nombreArchivo = QDir(ctx.installDir).filePath(QStringLiteral("salida.txt"));
    r.tipoArchivo = 0;
    r.titulo = QStringLiteral("Impresión");
    // The document's name takes the form from `option`, whereas the printed form number comes from
    // the context; the two agree when numerosFormulario was called with the same option.
    r.documento = documentName(QStringLiteral("Formulario ") + formNumberText(formularioDeOpcion(option)), d.k.año,
                               d.k.periodo, d.k.quincena);
    return r;
}

std::variant<Refusal, PrintRequest> solicitudFormularioDeclaracion(RunContext& ctx, FormNumber formNumber)
{
    const LiquidationSummary summary = resumenLiquidacion(liquidacionAPresentar(ctx));
    const PresentationOptions options = opcionesPresentacion(summary, ctx.currentKey.año);
    // The refusal is returned before numerosFormulario runs, so a form that is not admitted puts
    // no new numbers in the context.
    if (const QString no = formularioNoAdmitido(options, formNumber); !no.isEmpty())
        return Refusal(MessageKind::Error, no);
    // The cast relies on the enumerators having the values 1 to 4 that the reports and the switch
    // expect.
    const int tipoDeDJ = static_cast<int>(tipoLiquidacion(ctx.currentKey));
    const int option = opcionDeFormulario(formNumber);
    numerosFormulario(ctx, tipoDeDJ, option);
    return solicitudFormulario(ctx, tipoDeDJ, option);
}

std::optional<FormNumber> formularioDeReporte(const QString& reporte, int tipoDeDJ, FormNumber conDeposito)
{
    // For kind 3, r1098 gives the form without deposit and r1099 one with deposit, while r1095, a
    // report of kind 1, gives nothing. Letter case is ignored, and an unknown kind throws.
    if (reporte.compare(reporteFormulario(tipoDeDJ, 1), Qt::CaseInsensitive) == 0)
        return FormNumber::PresentationWithoutDeposit;
    if (reporte.compare(reporteFormulario(tipoDeDJ, 0), Qt::CaseInsensitive) == 0)
        return conDeposito == FormNumber::DepositOnly ? FormNumber::DepositOnly : FormNumber::PresentationAndDeposit;
    return std::nullopt;
}

} // namespace kivar
