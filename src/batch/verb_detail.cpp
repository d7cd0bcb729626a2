// kivar-batch verbs for the retentions and perceptions of a declaration:
// add, change, delete and list rows through the same core functions as the
// retention and perception forms.

#include "batch/detail_verb_support.h"
#include "batch/verbs.h"
#include "detail/detail_leaving.h"
#include "detail/perception_rules.h"
#include "detail/retention_rules.h"
#include "store/cursor.h"
#include "store/transaction.h"

#include <cstdio>
#include <functional>
#include <string>

namespace kivar::batch {

namespace {

using namespace kivar;

using C = CampoDetalle;

// What the usage text shows a field's option to take.
QString valorDeUso(CampoDetalle campo)
{
    switch (campo) {
    case C::Cuit: return QStringLiteral("CUIT");
    case C::Fecha: return QStringLiteral("dd/mm/aaaa");
    case C::TipoComprobante: return QStringLiteral("F|R|D|C");
    case C::LetraComprobante: return QStringLiteral("' '|A|B|C");
    case C::Sucursal:
    case C::Emision: return QStringLiteral("N");
    case C::BaseImp:
    case C::Importe: break;
    }
    return QStringLiteral("IMPORTE");
}

// The field options of a kind, one per column of its rows, as the usage shows them.
QString camposDeUso(bool ret)
{
    QStringList partes;
    for (const CampoDetalle campo : camposDetalle(ret))
        partes << QStringLiteral("--") + columnaDetalle(ret, campo) + QLatin1Char(' ') + valorDeUso(campo);
    return partes.join(QLatin1Char(' '));
}

QString usage(const char* verb, const QString& rest, bool ret)
{
    return QString::fromUtf8(verb) + " CUIT " + claveUsage(ret ? "ret" : "per") + (rest.isEmpty() ? "" : " " + rest);
}

// The parse of a detail verb: the key options (the kind defaults to the
// verb's own and may not name the other one), the field options, a number.
std::optional<Invocation> parseDetalle(const QStringList& args, bool ret, const QStringList& fields,
                                       const QStringList& required)
{
    auto inv = parse(args, declarationKeyOptions() + fields, QStringList{"reg", "year", "month", "seq"} + required);
    if (!inv) return std::nullopt;
    const QString kind = ret ? QStringLiteral("ret") : QStringLiteral("per");
    if (inv->options.value("kind", kind) != kind) return std::nullopt;
    inv->options.insert("kind", kind);
    if (!claveNumerica(*inv)) return std::nullopt;
    return inv;
}

// The declaration's detail as its form opens it.
int abroDetalle(RunContext& ctx, const Invocation& inv, bool ret, DeclarationKey& key)
{
    return abroDeclaracion(ctx, inv, ret ? "ret" : "per", key);
}

// The field options given, over the row they change; the option of a field
// is named as its column.
bool leoRetencion(const Invocation& inv, Retencion& r)
{
    const auto op = [](CampoDetalle campo) { return columnaDetalle(true, campo); };
    r.cuitAgRet = inv.options.value(op(C::Cuit), r.cuitAgRet).trimmed();
    return leoFecha(inv, op(C::Fecha), r.fechaRet) && leoEntero(inv, op(C::Sucursal), r.sucursal)
           && leoEntero(inv, op(C::Emision), r.emision) && leoImporte(inv, op(C::Importe), r.importe);
}

bool leoPercepcion(const Invocation& inv, Percepcion& p)
{
    const auto op = [](CampoDetalle campo) { return columnaDetalle(false, campo); };
    p.cuitAgPer = inv.options.value(op(C::Cuit), p.cuitAgPer).trimmed();
    p.tipoComprobante = inv.options.value(op(C::TipoComprobante), p.tipoComprobante);
    p.letraComprobante = inv.options.value(op(C::LetraComprobante), p.letraComprobante);
    return leoFecha(inv, op(C::Fecha), p.fechaPer) && leoEntero(inv, op(C::Sucursal), p.sucursal)
           && leoEntero(inv, op(C::Emision), p.emision) && leoImporte(inv, op(C::BaseImp), p.baseImp)
           && leoImporte(inv, op(C::Importe), p.importe);
}

// A change of the detail and what leaving the form then checks and stores,
// in one transaction: a refusal of either leaves the declaration as it was.
// `cambio` makes the change and says what to report on success.
int cambioDetalle(RunContext& ctx, const DeclarationKey& key, const std::function<std::optional<Refusal>(QString&)>& cambio)
{
    QString dicho;
    try {
        Transaction tx(ctx.appDb);
        if (auto r = cambio(dicho)) return refuse(*r);
        if (auto r = aplicoSalidaSinForm(ctx.appDb, ctx.systemDb, key)) return refuse(*r);
        tx.commit();
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    out(dicho);
    return 0;
}

// The accepted row's number after `what`, or the refusal.
std::optional<Refusal> informo(const Aceptacion& a, const QString& what, QString& dicho)
{
    if (a.refusal) return a.refusal;
    dicho = QStringLiteral("%1 número %2.").arg(what).arg(a.nro);
    return std::nullopt;
}

// add and change share everything but the row they start from.
int runStore(const QStringList& args, bool ret, bool change, const QString& usageText)
{
    const QStringList& fields = columnasDetalle(ret);
    const QString nro = tablaDe(ret).nro;
    const auto inv = parseDetalle(args, ret, change ? fields + QStringList{nro} : fields,
                                  change ? QStringList{nro} : fields);
    if (!inv) return usageError(qPrintable(usageText));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDetalle(ctx, *inv, ret, key)) return rc;
    const ContextoDetalle c{ctx.agentCuit, key};
    std::optional<Record> row;
    int n = 0;
    if (change) {
        if (!leoNumeroFila(*inv, nro, n)) return kUsage;
        try {
            row = filaDe(ctx.appDb, tablaDe(ret), key, n);
        } catch (const Error& e) {
            return refuse({MessageKind::Error, e.description(), {}});
        }
        if (!row)
            return refuse({MessageKind::Error,
                            QStringLiteral("La declaración no tiene la %1 número %2.")
                                .arg(ret ? "retención" : "percepción").arg(n),
                            {}});
    }
    if (ret) {
        Retencion r = row ? retencionDe(*row) : Retencion{};
        if (!leoRetencion(*inv, r)) return kRefused;
        return cambioDetalle(ctx, key, [&](QString& dicho) {
            return informo(change ? modificoRetencion(ctx.appDb, c, n, r) : agregoRetencion(ctx.appDb, c, r),
                           change ? "Retención modificada:" : "Retención agregada:", dicho);
        });
    }
    Percepcion p = row ? percepcionDe(*row) : Percepcion{};
    if (!leoPercepcion(*inv, p)) return kRefused;
    return cambioDetalle(ctx, key, [&](QString& dicho) {
        return informo(change ? modificoPercepcion(ctx.appDb, c, n, p) : agregoPercepcion(ctx.appDb, c, p),
                       change ? "Percepción modificada:" : "Percepción agregada:", dicho);
    });
}

int runDelete(const QStringList& args, bool ret, const QString& usageText)
{
    const QString nro = tablaDe(ret).nro;
    const auto inv = parseDetalle(args, ret, {nro}, {nro});
    if (!inv) return usageError(qPrintable(usageText));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDetalle(ctx, *inv, ret, key)) return rc;
    int n = 0;
    if (!leoNumeroFila(*inv, nro, n)) return kUsage;
    return cambioDetalle(ctx, key, [&](QString& dicho) -> std::optional<Refusal> {
        if (!eliminoFila(ctx.appDb, tablaDe(ret), ContextoDetalle{ctx.agentCuit, key}, n))
            return Refusal{MessageKind::Error,
                           QStringLiteral("La declaración no tiene la %1 número %2.").arg(ret ? "retención" : "percepción").arg(n),
                           {}};
        dicho = QStringLiteral("%1 número %2 eliminada.").arg(ret ? "Retención" : "Percepción").arg(n);
        return std::nullopt;
    });
}

// What a listing line shows, written straight from the stored values into
// one buffer: the text formatMask gives ("#,###,###,###,##0.00" for amounts,
// "0000" and "00000000" for the voucher), with no string per value.
void agregoEntero(std::string& b, qint64 v, int ancho)
{
    char digitos[24];
    const bool neg = v < 0;
    unsigned long long m = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    int n = 0;
    do {
        digitos[n++] = char('0' + m % 10);
        m /= 10;
    } while (m);
    if (neg) b += '-';
    for (int i = n; i < ancho; ++i) b += '0';
    while (n) b += digitos[--n];
}

void agregoImporte(std::string& b, qint64 centavos)
{
    const bool neg = centavos < 0;
    const unsigned long long m = neg ? 0ULL - static_cast<unsigned long long>(centavos) : static_cast<unsigned long long>(centavos);
    char digitos[24];
    int n = 0;
    unsigned long long entero = m / 100;
    do {
        digitos[n++] = char('0' + entero % 10);
        entero /= 10;
    } while (entero);
    if (neg && m != 0) b += '-';
    for (int i = n; i > 0; --i) {
        b += digitos[i - 1];
        if (i > 1 && (i - 1) % 3 == 0) b += '.';
    }
    b += ',';
    b += char('0' + m % 100 / 10);
    b += char('0' + m % 10);
}

void agregoTexto(std::string& b, const Cursor& c, int col)
{
    const QByteArrayView v = c.utf8(col);
    b.append(v.data(), size_t(v.size()));
}

// A stored date "yyyy-MM-dd" as "dd/MM/yyyy"; no date (NULL, or text that
// is none) as nothing, as the form shows it.
void agregoFecha(std::string& b, const Cursor& c, int col)
{
    const QByteArrayView v = c.utf8(col);
    const auto numero = [&](int desde, int largo) {
        int n = 0;
        for (int i = desde; i < desde + largo; ++i) {
            if (v[i] < '0' || v[i] > '9') return -1;
            n = n * 10 + (v[i] - '0');
        }
        return n;
    };
    if (v.size() != 10 || v[4] != '-' || v[7] != '-' || !QDate::isValid(numero(0, 4), numero(5, 2), numero(8, 2))) return;
    b.append(v.data() + 8, 2);
    b += '/';
    b.append(v.data() + 5, 2);
    b += '/';
    b.append(v.data(), 4);
}

// The rows, one a line, through a forward cursor; then the totals the form shows.
int runList(const QStringList& args, bool ret, const QString& usageText)
{
    const auto inv = parseDetalle(args, ret, {}, {});
    if (!inv) return usageError(qPrintable(usageText));
    RunContext ctx;
    DeclarationKey key;
    if (const int rc = abroDetalle(ctx, *inv, ret, key)) return rc;
    const TablaDetalle& t = tablaDe(ret);
    const bool mensual = key.quincena == 0;
    try {
        out(ret ? QStringLiteral("nroRet\tCUIT\tFecha\tSucursal\tEmisión\tImporte")
                : QStringLiteral("nroPer\tCUIT\tFecha\tTipo\tLetra\tSucursal\tEmisión\tBase imponible\tImporte"));
        // The number, then the row's columns in their order.
        const QStringList columnas = QStringList{t.nro} + columnasDetalle(ret);
        std::string linea;
        const QList<CampoDetalle>& campos = camposDetalle(ret);
        recorroFilas(ctx.appDb, t, key, columnas, [&](const Cursor& c) {
            linea.clear();
            if (!c.isNull(0)) agregoEntero(linea, c.int64(0), 0);
            for (int i = 0; i < campos.size(); ++i) {
                const int col = i + 1;
                linea += '\t';
                switch (campos[i]) {
                case C::Cuit:
                case C::TipoComprobante:
                case C::LetraComprobante: agregoTexto(linea, c, col); break;
                case C::Fecha: agregoFecha(linea, c, col); break;
                case C::Sucursal: agregoEntero(linea, c.int64(col), kRangoSucursal.digitos); break;
                case C::Emision: agregoEntero(linea, c.int64(col), kRangoEmision.digitos); break;
                case C::BaseImp:
                case C::Importe: agregoImporte(linea, c.money(col).raw()); break;
                }
            }
            linea += '\n';
            std::fwrite(linea.data(), 1, linea.size(), stdout);
        });
        const TotalesDetalle tot = totalesDetalle(ctx.appDb, t, key);
        if (ret && mensual) {
            out("Total de retenciones: " + importeTexto(tot.total));
        } else if (ret) {
            const auto pago = cargoPagoQ1Ret(ctx.appDb, key, false);
            out("Total ret. de quincena 1: " + importeTexto(tot.q1));
            out("Total ret. de quincena 2: " + importeTexto(tot.q2));
            out("Pago quincena 1: " + (pago ? importeTexto(*pago) : QString()));
        } else if (mensual) {
            const auto comp = cargoTotalesPer(ctx.appDb, key, true).compensacion;
            out("Total percepciones efectuadas: " + importeTexto(tot.total));
            out("Total compensación: " + (comp ? importeTexto(*comp) : QString()));
            out("Total percepciones a depositar: " + importeTexto(percepcionesADepositar(tot.total, comp)));
        } else {
            const auto pago = cargoTotalesPer(ctx.appDb, key, false).pagoQ1;
            out("Total percep. de quincena 1: " + importeTexto(tot.q1));
            out("Total percep. de quincena 2: " + importeTexto(tot.q2));
            out("Pago quincena 1: " + (pago ? importeTexto(*pago) : QString()));
        }
    } catch (const Error& e) {
        return refuse({MessageKind::Error, e.description(), {}});
    }
    return 0;
}

// Each verb with its usage line, registered under its name.
void registro(const char* name, const QString& rest, int (*run)(const QStringList&, bool, const QString&), bool ret)
{
    const QString text = usage(name, rest, ret);
    VerbRegistration({name, text, [=](const QStringList& a) { return run(a, ret, text); }});
}

int add(const QStringList& a, bool ret, const QString& u) { return runStore(a, ret, false, u); }
int change(const QStringList& a, bool ret, const QString& u) { return runStore(a, ret, true, u); }

const bool registered = [] {
    const QString retCampos = camposDeUso(true), perCampos = camposDeUso(false);
    registro("ret-add", retCampos + "   agrega una retención", add, true);
    registro("ret-change", "--nroRet N [" + retCampos + "]   modifica una retención", change, true);
    registro("ret-delete", "--nroRet N   elimina una retención", runDelete, true);
    registro("ret-list", "  lista las retenciones y sus totales", runList, true);
    registro("per-add", perCampos + "   agrega una percepción", add, false);
    registro("per-change", "--nroPer N [" + perCampos + "]   modifica una percepción", change, false);
    registro("per-delete", "--nroPer N   elimina una percepción", runDelete, false);
    registro("per-list", "  lista las percepciones y sus totales", runList, false);
    return true;
}();

} // namespace

} // namespace kivar::batch
