#include "presentation/submission_writer.h"

#include "presentation/submission_figures.h"
#include "presentation/windows1252.h"
#include "presentation/submission_field.h"
#include "store/db_error.h"
#include "store/engine_error.h"
#include "store/form_kit.h"
#include "store/row_stream.h"

#include <QHash>
#include <QSaveFile>
#include <cerrno>

namespace kivar {

namespace {


using FormKit::Lookup;

constexpr int kWriterError = DbErrorNumber::General;

[[noreturn]] void stop(const QString& text) { throw Error(kWriterError, text); }

QString amountText(Money m) { return formatMask(m, QStringLiteral("#,###,##0.00")); }

// One record: literals and fields concatenated, nothing between them.
class Line {
public:
    explicit Line(const char* type) : type_(QLatin1String(type))
    {
        text_.reserve(256);
        text_ += type_;
    }
    Line& lit(const QString& s) { text_ += s; return *this; }
    Line& num(const QVariant& v, int length, int decimals = 0) { return field(v, kNumero, length, decimals); }
    Line& txt(const QVariant& v, int length) { return field(v, kTexto, length, 0); }
    Line& fecha(const QVariant& v) { return field(v, kFecha, 8, 0); }
    Line& cuit(const QVariant& v) { return field(v, kCuit, 11, 0); }
    Line& flag(bool b) { return num(b ? 1 : 0, 1); }
    // The sign indicator of an amount: "1" when negative.
    Line& sign(Money m) { return flag(m.isNegative()); }
    Line& sign(const QVariant& v)
    {
        const auto d = FormKit::toDecimal(v);
        return flag(d && d->isNegative());
    }
    // An amount the layout carries without a sign: a negative one cannot travel.
    Line& amount(Money m, int length, int decimals, const QString& what)
    {
        if (m.isNegative())
            stop(QStringLiteral("No se puede generar el archivo: %1 (registro %2) es negativo (%3) y el formato "
                                "del archivo no admite su signo.").arg(what, type_, amountText(m)));
        return num(QVariant::fromValue(m), length, decimals);
    }
    Line& coefficient(Coefficient k, const QString& what)
    {
        if (k.isNegative())
            stop(QStringLiteral("No se puede generar el archivo: %1 (registro %2) es negativo (%3) y el formato "
                                "del archivo no admite su signo.").arg(what, type_, formatMask(k, QStringLiteral("#0.00000000"))));
        return num(QVariant::fromValue(k), 8, 8);
    }
    const QString& type() const { return type_; }
    const QString& text() const { return text_; }

private:
    static inline const QString kNumero = QStringLiteral("NUMERO");
    static inline const QString kTexto = QStringLiteral("TEXTO");
    static inline const QString kFecha = QStringLiteral("FECHA");
    static inline const QString kCuit = QStringLiteral("CUIT");

    Line& field(const QVariant& v, const QString& kind, int length, int decimals)
    {
        try {
            text_ += FormatField(v, kind, length, decimals);
        } catch (const Error& e) {
            stop(QStringLiteral("No se puede generar el archivo: registro %1, campo %2: %3")
                     .arg(type_).arg(text_.size() + 1).arg(e.description()));
        }
        return *this;
    }
    QString type_, text_;
};

// The records file: Windows-1252, a line feed after each record, every
// record of a type as long as the first one of that type.
class RecordsFile {
public:
    explicit RecordsFile(const QString& path) : file_(path)
    {
        errno = 0;
        if (!file_.open(QIODevice::WriteOnly))
            stop(QStringLiteral("No se pudo crear el archivo de registros %1: %2").arg(path, cause()));
        buffer_.reserve(kFlush + 512);
    }
    void put(const Line& line)
    {
        const qsizetype before = buffer_.size();
        appendWindows1252(buffer_, line.text());
        const qsizetype length = buffer_.size() - before;
        const auto known = lengths_.constFind(line.type());
        if (known == lengths_.constEnd()) lengths_.insert(line.type(), length);
        else if (known.value() != length)
            stop(QStringLiteral("No se puede generar el archivo: un registro %1 resultó de %2 caracteres en lugar de %3.")
                     .arg(line.type()).arg(length).arg(known.value()));
        buffer_ += '\n';
        ++count_;
        if (buffer_.size() >= kFlush) flush();
    }
    int finish()
    {
        flush();
        errno = 0;
        if (!file_.commit())
            stop(QStringLiteral("No se pudo escribir el archivo de registros %1: %2").arg(file_.fileName(), cause()));
        return count_;
    }

private:
    static constexpr qsizetype kFlush = 1 << 20;
    // Why the last access failed, in words (the system's reason when known).
    QString cause() const { return errno ? writeFailureCause(errno) : file_.errorString(); }
    void flush()
    {
        errno = 0;
        if (file_.write(buffer_) != buffer_.size())
            stop(QStringLiteral("No se pudo escribir el archivo de registros %1: %2").arg(file_.fileName(), cause()));
        buffer_.clear();
    }
    QSaveFile file_;
    QByteArray buffer_;
    QHash<QString, qsizetype> lengths_;
    int count_ = 0;
};

bool isDeclarationForm(int form) { return form >= 5011 && form <= 5013; }

Condition liquidationCondition(const RunContext& ctx)
{
    return {QStringLiteral("cuit=? and nroReg=?"), {ctx.agentCuit, ctx.liqNroReg}};
}

// The first row of `table` matching `where`, or a stop with `missing`.
Record firstRow(DataSession& db, const QString& table, const Condition& where, const QString& missing)
{
    const Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM \"%1\"%2 LIMIT 1").arg(table, where.whereClause()),
                                          where.params);
    if (rs.isEmpty()) stop(missing);
    return rs.record(0);
}

QVariant nz(const QVariant& v) { return v.isNull() ? QVariant(0) : v; }
QVariant money(Money m) { return QVariant::fromValue(m); }

int period(int año, int mes) { return año * 100 + mes; }

void record01(RecordsFile& out, RunContext& ctx, const Record& liq)
{
    int per = 0, secuencia = 0;
    if (isDeclarationForm(ctx.formNumber)) {
        per = period(ctx.currentKey.año, ctx.currentKey.periodo);
        secuencia = ctx.currentKey.secuencia;
    } else if (ctx.formNumber == 5014) {
        per = period(liq.value("año").toInt(), liq.value("periodo").toInt());
    } else {
        per = period(liq.value("año").toInt(), liq.value("mes").toInt());
    }
    out.put(Line("01")
                .num(ctx.formNumber, 4)
                .lit(QStringLiteral("00100"))
                .num(KIVAR_VERSION_PATCH, 2)
                .cuit(ctx.agentCuit)
                .lit(QStringLiteral("00"))
                .lit(ctx.conceptCode)
                .lit(ctx.formNumber == 5015 ? QStringLiteral("108") : QStringLiteral("019"))
                .num(per, 6)
                .lit(QStringLiteral("000"))
                .num(secuencia, 2)
                .lit(QStringLiteral("0000000"))
                .num(ctx.verificationNumber, 6)
                .lit(QStringLiteral("000000")));
}

void record02(RecordsFile& out, RunContext& ctx, const Record& signer)
{
    const int tipoDoc = signer.value("tipoDoc").toInt();
    QVariant nroDoc = signer.value("nroDoc");
    if (tipoDoc == 2) nroDoc = FormatField(nroDoc, QStringLiteral("CUIT"), 11, 0);
    out.put(Line("02")
                .txt(ctx.agentName, 50)
                .txt(signer.value("nomApe"), 24)
                .txt(signer.value("caracterDe"), 15)
                .num(tipoDoc, 2)
                .num(nroDoc, 15));
}

void record03(RecordsFile& out, RunContext& ctx)
{
    const DeclarationKey& k = ctx.currentKey;
    const auto ddjj = [&](const char* field) { return Lookup(ctx.appDb, QStringLiteral("ddjj"), QLatin1String(field), ctx.currentWhere, 0); };
    out.put(Line("03")
                .num(k.secuencia == 0 ? 1 : 2, 1)
                .num(k.secuencia, 2)
                .num(k.año, 4)
                .num(k.periodo, 2)
                .num(k.retencion ? 1 : 2, 1)
                .num(k.nroReg, 2)
                .num(k.quincena, 1)
                .num(ddjj("semana"), 1)
                .fecha(ddjj("desde"))
                .fecha(ddjj("hasta")));
}

QVariant nullable(const RowStream& rs, int c, QVariant value) { return rs.isNull(c) ? QVariant() : value; }

void records04(RecordsFile& out, RunContext& ctx)
{
    RowStream rs(ctx.appDb,
                 QStringLiteral("SELECT cuitAgRet, fechaRet, sucursal, emision, importe, nroRet FROM retenciones%1 ORDER BY nroRet")
                     .arg(ctx.currentWhere.whereClause()),
                 ctx.currentWhere.params);
    while (rs.next()) {
        const Money importe = rs.money(4);
        out.put(Line("04")
                    .cuit(nullable(rs, 0, rs.text(0)))
                    .fecha(nullable(rs, 1, rs.text(1)))
                    .num(nullable(rs, 2, rs.int64(2)), 4)
                    .num(nullable(rs, 3, rs.int64(3)), 8)
                    .amount(importe, 7, 2, QStringLiteral("el importe de la retención número %1").arg(rs.int64(5))));
    }
}

void records05(RecordsFile& out, RunContext& ctx)
{
    RowStream rs(ctx.appDb,
                 QStringLiteral("SELECT cuitAgPer, fechaPer, tipoComprobante, letraComprobante, sucursal, emision, "
                                "baseImp, importe FROM percepciones%1 ORDER BY nroPer")
                     .arg(ctx.currentWhere.whereClause()),
                 ctx.currentWhere.params);
    while (rs.next()) {
        const QVariant base = nullable(rs, 6, money(rs.money(6)));
        const QVariant importe = nullable(rs, 7, money(rs.money(7)));
        out.put(Line("05")
                    .cuit(nullable(rs, 0, rs.text(0)))
                    .fecha(nullable(rs, 1, rs.text(1)))
                    .txt(nullable(rs, 2, rs.text(2)), 1)
                    .txt(nullable(rs, 3, rs.text(3)), 1)
                    .num(nullable(rs, 4, rs.int64(4)), 4)
                    .num(nullable(rs, 5, rs.int64(5)), 8)
                    .sign(base)
                    .num(base, 8, 2)
                    .sign(importe)
                    .num(importe, 7, 2));
    }
}

void record06(RecordsFile& out, RunContext& ctx)
{
    const DetailTotals t = totalesDetalle(ctx);
    out.put(Line("06")
                .amount(t.t, 7, 2, QStringLiteral("el total retenido"))
                .num(t.count, 10)
                .amount(t.h1, 7, 2, QStringLiteral("lo retenido en los días 1 a 15"))
                .amount(t.h2, 7, 2, QStringLiteral("lo retenido desde el día 16"))
                .amount(t.pagoQ1, 7, 2, QStringLiteral("el pago de la primera quincena")));
}

void record07(RecordsFile& out, RunContext& ctx)
{
    const DetailTotals t = totalesDetalle(ctx);
    out.put(Line("07")
                .sign(t.t)
                .num(money(t.t), 7, 2)
                .amount(t.c, 7, 2, QStringLiteral("la compensación"))
                .sign(t.tc)
                .num(money(t.tc), 7, 2)
                .num(t.count, 10)
                .sign(t.h1)
                .num(money(t.h1), 7, 2)
                .sign(t.h2)
                .num(money(t.h2), 7, 2)
                .amount(t.pagoQ1, 7, 2, QStringLiteral("el pago de la primera quincena")));
}

void records08and09(RecordsFile& out, RunContext& ctx)
{
    RowStream rs(ctx.appDb,
                 QStringLiteral("SELECT fecha, importe, nroPCuenta FROM pagCuentas%1 ORDER BY nroPCuenta")
                     .arg(ctx.currentWhere.whereClause()),
                 ctx.currentWhere.params);
    Money total;
    bool any = false;
    while (rs.next()) {
        any = true;
        total += rs.money(1);
        out.put(Line("08")
                    .fecha(nullable(rs, 0, rs.text(0)))
                    .amount(rs.money(1), 7, 2, QStringLiteral("el importe del pago a cuenta número %1").arg(rs.int64(2))));
    }
    if (any) out.put(Line("09").amount(total, 7, 2, QStringLiteral("el total de pagos a cuenta")));
}

QVariant dateOrZero(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(0); }

void record10(RecordsFile& out, RunContext& ctx, const TaxLiquidation& x)
{
    out.put(Line("10")
                .sign(x.s)
                .num(money(x.s), 7, 2)
                .amount(x.p, 7, 2, QStringLiteral("P, los pagos a cuenta"))
                .sign(x.d)
                .num(money(x.d), 7, 2)
                .fecha(dateOrZero(x.v))
                .fecha(dateOrZero(x.e))
                .coefficient(x.k, QStringLiteral("K, el coeficiente de interés"))
                .amount(x.i, 7, 1, QStringLiteral("I, el interés"))
                .amount(x.u, 7, 1, QStringLiteral("U, el impuesto actualizado"))
                .num(x.r, 2)
                .amount(x.g, 7, 1, QStringLiteral("G, el recargo"))
                .amount(x.b, 7, 1, QStringLiteral("B, el total de la segunda quincena"))
                .amount(x.w, 7, 1, QStringLiteral("W, el total a depositar"))
                .flag(x.vencManual)
                .flag(x.coefManual)
                .sign(x.a1)
                .num(money(x.a1), 7, 2)
                .fecha(dateOrZero(x.v1))
                .fecha(dateOrZero(x.e1))
                .coefficient(x.k1, QStringLiteral("K1, el coeficiente de la primera quincena"))
                .amount(x.i1, 7, 1, QStringLiteral("I1, el interés de la primera quincena"))
                .amount(x.u1, 7, 1, QStringLiteral("U1, el saldo actualizado de la primera quincena"))
                .num(QVariant::fromValue(x.r1), 2)
                .amount(x.g1, 7, 1, QStringLiteral("G1, el recargo de la primera quincena"))
                .amount(x.t1, 7, 1, QStringLiteral("T1, el total de la primera quincena"))
                .flag(x.vencManualQ1)
                .flag(x.coefManualQ1)
                .num(ctx.verificationNumber, 6));
}

void record11(RecordsFile& out, RunContext& ctx, const Record& m)
{
    out.put(Line("11")
                .num(nz(m.value("tipo")), 1)
                .num(nz(m.value("año")), 4)
                .num(nz(m.value("mes")), 2)
                .num(nz(m.value("quincena")), 2)
                .num(ctx.liqNroReg, 2)
                .num(nz(m.value("nroRes")), 8)
                .num(nz(m.value("caract")), 5)
                .num(nz(m.value("tipoExp")), 1)
                .num(nz(m.value("nroExp")), 7)
                .num(nz(m.value("añoExp")), 4)
                .num(nz(m.value("alcance")), 4)
                .txt(nz(m.value("doble")), 2)
                .fecha(nz(m.value("fechaPago")))
                .amount(m.value("importe").value<Money>(), 7, 1, QStringLiteral("el importe de la multa"))
                .num(ctx.verificationNumber, 6));
}

void record12(RecordsFile& out, RunContext& ctx, const Record& l)
{
    const Money interes = l.value("interes").value<Money>();
    const Money recargo = l.value("recargo").value<Money>();
    out.put(Line("12")
                .num(nz(l.value("periodo")), 2)
                .num(nz(l.value("año")), 4)
                .num(nz(l.value("quincena")), 1)
                .num(ctx.liqNroReg, 2)
                .fecha(nz(l.value("vencimiento")))
                .fecha(nz(l.value("pago")))
                .num(0, 7, 2)
                .num(0, 8, 8)
                .num(0, 7, 2)
                .num(0, 7, 2)
                .amount(interes, 7, 1, QStringLiteral("el interés"))
                .num(0, 7, 1)
                .num(0, 2)
                .amount(recargo, 7, 1, QStringLiteral("el recargo"))
                .amount(interes + recargo, 7, 1, QStringLiteral("el total de interés y recargo"))
                .flag(l.value("vencimientoManual").toBool())
                .num(0, 1)
                .num(ctx.verificationNumber, 6));
}

void record13(RecordsFile& out, const Record& a)
{
    out.put(Line("13")
                .txt(a.value("calle"), 20)
                .txt(a.value("nro"), 6)
                .txt(a.value("sector"), 5)
                .txt(a.value("torre"), 5)
                .txt(a.value("piso"), 5)
                .txt(a.value("Dtoofloc"), 5)
                .txt(a.value("manzana"), 5)
                .txt(a.value("barrio"), 20)
                .txt(a.value("tipoBarrio"), 1)
                .txt(a.value("localidad"), 15)
                .txt(a.value("partido"), 50)
                .num(a.value("codProv"), 2)
                .txt(a.value("codPostal"), 8));
}

void record98(RecordsFile& out, const char* conceptCode, const char* taxCode, Money amount, const QString& what)
{
    out.put(Line("98").lit(QLatin1String(conceptCode)).lit(QLatin1String(taxCode)).amount(amount, 13, 2, what));
}

} // namespace

Recordset buscarDomicilio(RunContext& ctx)
{
    return ctx.hostDb.OpenRecordset(QStringLiteral("SELECT * FROM domicilio WHERE ncontrib=? AND domFiscal=1"),
                                    {ctx.agentNumber});
}

int escribirRegistros(RunContext& ctx, const QString& path)
{
    const int form = ctx.formNumber;
    if (!isDeclarationForm(form) && form != 5014 && form != 5015)
        stop(QStringLiteral("El formulario %1 no es un formulario de presentación.").arg(form));
    if (isDeclarationForm(form) && !ctx.currentKey.isValid())
        stop(QStringLiteral("No hay una declaración jurada elegida para generar el archivo."));

    // Everything the file needs is found before a line is written.
    const Recordset address = buscarDomicilio(ctx);
    if (address.isEmpty())
        stop(QStringLiteral("Imposible localizar el domicilio fiscal del contribuyente ") + ctx.agentCuit +
             QStringLiteral(". Ingrese el mismo en el módulo ORLEM."));
    const Record signer = firstRow(ctx.appDb, QStringLiteral("datosEmpresa"), {QStringLiteral("cuit=?"), {ctx.agentCuit}},
                                   QStringLiteral("No se encontraron los datos del firmante de la C.U.I.T. %1. "
                                                  "Ingréselos en los datos del agente.").arg(ctx.agentCuit));
    Record liq;
    if (form == 5014)
        liq = firstRow(ctx.appDb, QStringLiteral("liqIntereses"), liquidationCondition(ctx),
                       QStringLiteral("No se encontró la liquidación de intereses del régimen %1.").arg(ctx.liqNroReg));
    if (form == 5015)
        liq = firstRow(ctx.appDb, QStringLiteral("liqMulta"), liquidationCondition(ctx),
                       QStringLiteral("No se encontró la liquidación de multa del régimen %1.").arg(ctx.liqNroReg));
    TaxLiquidation x;
    if (isDeclarationForm(form)) x = liquidacionDeclaracion(ctx);

    RecordsFile out(path);
    record01(out, ctx, liq);
    record02(out, ctx, signer);
    if (form == 5015) {
        record11(out, ctx, liq);
    } else if (form == 5014) {
        record12(out, ctx, liq);
    } else {
        record03(out, ctx);
        if (form != 5013) {
            records04(out, ctx);
            records05(out, ctx);
            if (FormKit::Exists(ctx.appDb, QStringLiteral("retenciones"), ctx.currentWhere)) record06(out, ctx);
            if (FormKit::Exists(ctx.appDb, QStringLiteral("percepciones"), ctx.currentWhere)) record07(out, ctx);
        }
        records08and09(out, ctx);
        record10(out, ctx, x);
    }
    record13(out, address.record(0));
    if (form == 5011 || form == 5013) {
        record98(out, "5010", "019", x.impuesto, QStringLiteral("el impuesto de ambas quincenas"));
        record98(out, "5011", "019", x.i1 + x.i, QStringLiteral("el interés"));
        record98(out, "5012", "019", x.g1 + x.g, QStringLiteral("el recargo"));
    } else if (form == 5014) {
        record98(out, "5011", "019", liq.value("interes").value<Money>(), QStringLiteral("el interés"));
        record98(out, "5012", "019", liq.value("recargo").value<Money>(), QStringLiteral("el recargo"));
    } else if (form == 5015) {
        const Money importe = liq.value("importe").value<Money>();
        if (importe.isNegative()) record98(out, "5013", "108", importe, QStringLiteral("el importe de la multa"));
        out.put(Line("98").lit(QStringLiteral("5013108")).num(amountText(importe), 13, 2));
    }
    return out.finish();
}

int generarArchivo(RunContext& ctx, const GenerationFiles& files, const QString& encoder, const KeepAlive& keepAlive)
{
    const int count = escribirRegistros(ctx, files.records());
    codificarArchivo(files, count, encoder, keepAlive);
    return count;
}

} // namespace kivar
