/*
 * Writes the records of one submission from the run context and, through generarArchivo, has them
 * encoded. Both ways of writing meet in registros, which first looks up the fiscal address, the
 * signer and the form's stored liquidation, then emits 01, 02, the form's own records, 13 and,
 * where the form has them, the 98s. The output goes to a work file, with an optional copy, or to
 * memory alone. The encoder's header needs the record count, so writing must finish before
 * encoding starts.
 */
#include "presentation/submission_writer.h"

#include "liquidation/exact.h"
#include "liquidation/interest_liquidation.h"
#include "presentation/declaration_records.h"
#include "presentation/submission_field.h"
#include "presentation/submission_figures.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

using FormKit::Lookup;

Condition liquidationCondition(const RunContext& ctx)
{
    return {QStringLiteral("cuit=? and nroReg=?"), {ctx.agentCuit, ctx.liqNroReg}};
}

// The first row of `table` matching `where`, or a stop with `missing`.
Record firstRow(DataSession& db, const QString& table, const Condition& where, const QString& missing)
{
    // The table name is spliced into the SQL, so it has to be a literal of this code, while the
    // condition's values are bound. With no ordering, the condition itself must single out the
    // row.
    const Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM \"%1\"%2 LIMIT 1").arg(table, where.whereClause()),
                                          where.params);
    if (rs.isEmpty()) stopGeneration(missing);
    return rs.record(0);
}

// Puts 0 in place of null before formatting. FormatField then gives 00000000 for a missing date
// and zeros for a missing number, but a missing text comes out as "0" and padding, not as blanks.
QVariant nz(const QVariant& v) { return v.isNull() ? QVariant(0) : v; }

// Year and month as one six-digit number: 2024 and 3 give 202403. The month must stay below 100 or
// it would spill into the year.
int period(int año, int mes) { return año * 100 + mes; }

// The period comes from the current key for a declaration and otherwise from the stored row, where
// the month column is periodo for interest and mes for a fine. For a declaration liq is an empty
// record and is not read. The form number is dereferenced unchecked, as registros has already
// stopped when it is unset.
void record01(RecordsFile& out, RunContext& ctx, const Record& liq)
{
    int per = 0, secuencia = 0;
    const FormNumber form = *ctx.formNumber;
    if (isDeclarationForm(form)) {
        per = period(ctx.currentKey.año, ctx.currentKey.periodo);
        secuencia = ctx.currentKey.secuencia;
    } else if (form == FormNumber::InterestAndSurcharge) {
        per = period(liq.value("año").toInt(), liq.value("periodo").toInt());
    } else {
        per = period(liq.value("año").toInt(), liq.value("mes").toInt());
    }
    out.line("01")
        .num(formNumberValue(form), 4)
        .lit("00100")
        .num(KIVAR_VERSION_PATCH, 2)
        .cuit(ctx.agentCuit)
        .lit("00")
        .lit(ctx.conceptCode)
        .lit(form == FormNumber::Fine ? TaxCode::fine : TaxCode::grossIncome)
        .num(per, 6)
        .lit("000")
        .num(secuencia, 2)
        .lit("0000000")
        .num(ctx.verificationNumber, 6)
        .lit("000000")
        .end();
}

void record02(RecordsFile& out, RunContext& ctx, const Record& signer)
{
    const int tipoDoc = signer.value("tipoDoc").toInt();
    QVariant nroDoc = signer.value("nroDoc");
    // A type 2 document is first brought to eleven bare digits, which the NUMERO format takes as
    // they stand; padding to 15 then puts four zeros in front. An empty one becomes all zeros and
    // an invalid one throws.
    if (tipoDoc == 2) nroDoc = FormatField(nroDoc, QStringLiteral("CUIT"), 11, 0);
    out.line("02")
        .txt(ctx.agentName, 50)
        .txt(signer.value("nomApe").toString(), 24)
        .txt(signer.value("caracterDe").toString(), 15)
        .num(tipoDoc, 2)
        .formatted(nroDoc, "NUMERO", 15)
        .end();
}

void record11(RecordsFile& out, RunContext& ctx, const Record& m)
{
    const auto n = [&](const char* field) { return nz(m.value(field)); };
    out.line("11")
        .formatted(n("tipo"), "NUMERO", 1)
        .formatted(n("año"), "NUMERO", 4)
        .formatted(n("mes"), "NUMERO", 2)
        .formatted(n("quincena"), "NUMERO", 2)
        .num(ctx.liqNroReg, 2)
        .formatted(n("nroRes"), "NUMERO", 8)
        .formatted(n("caract"), "NUMERO", 5)
        .formatted(n("tipoExp"), "NUMERO", 1)
        .formatted(n("nroExp"), "NUMERO", 7)
        .formatted(n("añoExp"), "NUMERO", 4)
        .formatted(n("alcance"), "NUMERO", 4)
        .formatted(n("doble"), "TEXTO", 2)
        .formatted(n("fechaPago"), "FECHA", 8)
        .amount(m.value("importe").value<Money>(), 7, 1, QStringLiteral("el importe de la multa"))
        .num(ctx.verificationNumber, 6)
        .end();
}

// Combines the stored liquidation l with the figures c computed from it. An unset month or year
// becomes 0 and an unset date a null QDate. The zero fields are filler that keeps the fields after
// them in their columns.
void record12(RecordsFile& out, RunContext& ctx, const LiqInteres& l, const CifrasLiqInteres& c)
{
    out.line("12")
        .num(l.periodo.value_or(0), 2)
        .num(l.año.value_or(0), 4)
        .num(l.quincena, 1)
        .num(ctx.liqNroReg, 2)
        .fecha(l.vencimiento.value_or(QDate()))
        .fecha(l.pago.value_or(QDate()))
        .zero(7, 2)
        .zero(8, 8)
        .zero(7, 2)
        .zero(7, 2)
        .amount(c.interes, 7, 1, QStringLiteral("el interés"))
        .zero(7, 1)
        .zero(2)
        .amount(c.recargo, 7, 1, QStringLiteral("el recargo"))
        .amount(c.total, 7, 1, QStringLiteral("el total a depositar"))
        .flag(l.vencimientoManual)
        .zero(1)
        .num(ctx.verificationNumber, 6)
        .end();
}

void record13(RecordsFile& out, const Record& a)
{
    const auto t = [&](const char* field) { return a.value(field).toString(); };
    out.line("13")
        .txt(t("calle"), 20)
        .txt(t("nro"), 6)
        .txt(t("sector"), 5)
        .txt(t("torre"), 5)
        .txt(t("piso"), 5)
        .txt(t("Dtoofloc"), 5)
        .txt(t("manzana"), 5)
        .txt(t("barrio"), 20)
        .txt(t("tipoBarrio"), 1)
        .txt(t("localidad"), 15)
        .txt(t("partido"), 50)
        .formatted(a.value("codProv"), "NUMERO", 2)
        .txt(t("codPostal"), 8)
        .end();
}

void record98(RecordsFile& out, const QString& conceptCode, const char* taxCode, Money amount, const QString& what)
{
    out.line("98").lit(conceptCode).lit(taxCode).amount(amount, 13, 2, what).end();
}

// The records 98 of a declaration: the tax of both fortnights, trunc₁(A1 + D),
// and the interest and the surcharge of both (the first fortnight's are 0
// for any other declaration).
void records98(RecordsFile& out, const LiquidacionDeclaracion& liq)
{
    const Liquidacion& l = liq.liquidacion;
    const Liquidacion q1 = liq.primeraQuincena.value_or(Liquidacion{});
    record98(out, ConceptCode::tax, TaxCode::grossIncome, impuestoAmbasQuincenas(liq), QStringLiteral("el impuesto de ambas quincenas"));
    // Unlike the tax, interest and surcharge are added here without a cut, so 1.25 and 2.10 give
    // 3.35.
    record98(out, ConceptCode::interest, TaxCode::grossIncome, q1.interes + l.interes, QStringLiteral("el interés"));
    record98(out, ConceptCode::surcharge, TaxCode::grossIncome, q1.montoRecargo + l.montoRecargo, QStringLiteral("el recargo"));
}

} // namespace

// Searches the host database by agent number, unlike the signer and liquidation lookups, which use
// the application database and the CUIT. The result may be empty, so a caller has to check it
// before taking row 0.
Recordset buscarDomicilio(RunContext& ctx)
{
    return ctx.hostDb.OpenRecordset(QStringLiteral("SELECT * FROM domicilio WHERE ncontrib=? AND domFiscal=1"),
                                    {ctx.agentNumber});
}

namespace {

// The records of the request into `path`, or (an empty path) into `copy` only.
int registros(RunContext& ctx, const QString& path, const KeepAlive& keepAlive, RecordsCopy* copy)
{
    if (!ctx.formNumber) stopGeneration(QStringLiteral("No se eligió el formulario a generar."));
    const FormNumber form = *ctx.formNumber;
    if (isDeclarationForm(form) && !ctx.currentKey.isValid())
        stopGeneration(QStringLiteral("No hay una declaración jurada elegida para generar el archivo."));

    // Everything the file needs is found before a line is written.
    const Recordset address = buscarDomicilio(ctx);
    if (address.isEmpty())
        stopGeneration(QStringLiteral("Imposible localizar el domicilio fiscal del contribuyente ") + ctx.agentCuit +
             QStringLiteral(". Ingrese el mismo en el registro de contribuyentes (ventana Contribuyentes o "
                            "kivar-batch host-change)."));
    const Record signer = firstRow(ctx.appDb, QStringLiteral("datosEmpresa"), {QStringLiteral("cuit=?"), {ctx.agentCuit}},
                                   QStringLiteral("No se encontraron los datos del firmante de la C.U.I.T. %1. "
                                                  "Ingréselos en los datos del agente.").arg(ctx.agentCuit));
    Record liq;
    LiqInteres interes;
    if (form == FormNumber::InterestAndSurcharge) {
        liq = firstRow(ctx.appDb, QStringLiteral("liqIntereses"), liquidationCondition(ctx),
                       QStringLiteral("No se encontró la liquidación de intereses del régimen %1.").arg(ctx.liqNroReg));
        // Dereferenced unchecked, because firstRow has just found a row for the same agent and
        // regime.
        interes = *leerLiqInteres(ctx.appDb, ctx.agentCuit, ctx.liqNroReg);
    }
    const CifrasLiqInteres cifras = cifrasLiqInteres(interes);
    if (form == FormNumber::Fine)
        liq = firstRow(ctx.appDb, QStringLiteral("liqMulta"), liquidationCondition(ctx),
                       QStringLiteral("No se encontró la liquidación de multa del régimen %1.").arg(ctx.liqNroReg));
    // Checked here, ahead of registrosDeclaracion, so that a declaration without a stored
    // liquidation stops before the output is opened.
    if (isDeclarationForm(form)) exigirLiquidacionGuardada(ctx);

    std::optional<RecordsFile> file;
    // An empty path means memory only, so copy must then point to an object; with a path, copy may
    // be null.
    if (path.isEmpty()) file.emplace(*copy);
    else file.emplace(path, keepAlive, copy);
    RecordsFile& out = *file;
    // Filled by the declaration branch alone and dereferenced for the records 98 further down, so
    // the two forms tested there have to count as declaration forms.
    std::optional<LiquidacionDeclaracion> x;
    record01(out, ctx, liq);
    record02(out, ctx, signer);
    if (form == FormNumber::Fine) {
        record11(out, ctx, liq);
    } else if (form == FormNumber::InterestAndSurcharge) {
        record12(out, ctx, interes, cifras);
    } else {
        x = registrosDeclaracion(out, ctx);
    }
    record13(out, address.record(0));
    // A declaration form other than these two matches no branch and ends with record 13.
    if (form == FormNumber::PresentationAndDeposit || form == FormNumber::DepositOnly) {
        records98(out, *x);
    } else if (form == FormNumber::InterestAndSurcharge) {
        record98(out, ConceptCode::interest, TaxCode::grossIncome, cifras.interes, QStringLiteral("el interés"));
        record98(out, ConceptCode::surcharge, TaxCode::grossIncome, cifras.recargo, QStringLiteral("el recargo"));
    } else if (form == FormNumber::Fine) {
        const Money importe = liq.value("importe").value<Money>();
        if (importe.isNegative()) record98(out, ConceptCode::fine, TaxCode::fine, importe, QStringLiteral("el importe de la multa"));
        out.line("98")
            .lit(ConceptCode::fine)
            .lit(TaxCode::fine)
            .formatted(formatMask(importe, QStringLiteral("#,###,##0.00")), "NUMERO", 13, 2)
            .end();
    }
    return out.finish();
}

} // namespace

int escribirRegistros(RunContext& ctx, const QString& path, const KeepAlive& keepAlive, RecordsCopy* copy)
{
    return registros(ctx, path, keepAlive, copy);
}

// The empty path makes registros write to the copy alone, and taking a reference ensures the
// pointer it then needs.
int registrosEnMemoria(RunContext& ctx, RecordsCopy& copy) { return registros(ctx, QString(), {}, &copy); }

int generarArchivo(RunContext& ctx, const GenerationFiles& files, const QString& encoder, const KeepAlive& keepAlive,
                   RecordsCopy* copy)
{
    // If the writing throws, the encoder is not started. The count must be that of the records
    // just written, because codificarArchivo puts it in the header line before them.
    const int count = escribirRegistros(ctx, files.records(), keepAlive, copy);
    codificarArchivo(files, count, encoder, keepAlive);
    return count;
}

} // namespace kivar
