/*
 * Compares the records of a declaration's last filed copy with those its current data would give,
 * and turns the differences into text. diferenciasDesdePresentacion generates today's records in
 * memory under a temporarily changed run context, splits both sets into lines with parse, and
 * compares detail rows by number, payments as a set with repeats, and the other records by type
 * and position. Lines are views into the record bytes, so both byte arrays must stay unchanged
 * until the comparisons end. The readers of single values use fixed columns that must match what
 * declaration_records.cpp writes.
 */
#include "presentation/filed_diff.h"

#include "presentation/declaration_records.h"
#include "presentation/presentation_options.h"
#include "presentation/submission_writer.h"
#include "store/form_kit.h"
#include "store/windows1252.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kivar {

namespace {

using Lines = std::vector<QByteArrayView>;

// The result points into `bytes` and copies nothing, so `bytes` must outlive it. Line feeds are
// left out of the lines.
Lines linesOf(const QByteArray& bytes)
{
    Lines out;
    // A guess of some 40 bytes per line, to save reallocations; a wrong guess costs only time or
    // memory.
    out.reserve(size_t(bytes.size() / 40 + 16));
    qsizetype from = 0;
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; from = i + 1, i = bytes.indexOf('\n', from))
        out.emplace_back(bytes.constData() + from, i - from);
    // Keeps a last line that has no line feed: "03a\n10b" gives two lines.
    if (from < bytes.size()) out.emplace_back(bytes.constData() + from, bytes.size() - from);
    return out;
}

bool isDetail(QByteArrayView line) { return line.startsWith("04") || line.startsWith("05"); }

QString text(QByteArrayView v) { return fromWindows1252(v.toByteArray()); }

// The amount written by `digits` digits at `at`, the last `decimals` of
// them decimals; negative when `signAt` (>= 0) holds "1".
QString amountAt(QByteArrayView line, int at, int digits, int decimals, int signAt = -1)
{
    if (line.size() < at + digits) return {};
    qint64 v = 0;
    for (int i = at; i < at + digits; ++i) {
        const char c = line[i];
        // Anything but a digit means the column holds no amount, so its raw text is shown instead.
        // A line too short for the column gives an empty string.
        if (c < '0' || c > '9') return text(line.sliced(at, digits));
        v = v * 10 + (c - '0');
    }
    // Brings the value to hundredths, as the mask shows two decimals. "00001234" with one decimal
    // is 1234, becomes 12340 and stands for 123.40.
    for (int d = decimals; d < 2; ++d) v *= 10;
    if (signAt >= 0 && line.size() > signAt && line[signAt] == '1') v = -v;
    return formatMask(Money::fromRaw(v), QStringLiteral("#,###,##0.00"));
}

// The file has yyyyMMdd and the reader gets dd/MM/yyyy: "20240315" becomes 15/03/2024. Eight zeros
// stand for an absent date.
QString dateAt(QByteArrayView line, int at)
{
    if (line.size() < at + 8) return {};
    const QByteArrayView d = line.sliced(at, 8);
    if (d == "00000000") return QStringLiteral("sin fecha");
    return text(d.sliced(6, 2)) + QLatin1Char('/') + text(d.sliced(4, 2)) + QLatin1Char('/') + text(d.sliced(0, 4));
}

// Going through a number drops the leading zeros, so "0012" reads 12; text that is not a number is
// shown as it stands.
QString wholeAt(QByteArrayView line, int at, int digits)
{
    if (line.size() < at + digits) return {};
    bool ok = false;
    const qint64 v = line.sliced(at, digits).toByteArray().toLongLong(&ok);
    return ok ? QString::number(v) : text(line.sliced(at, digits));
}

// A detail record's values as a reader wants them.
QString detailValues(QByteArrayView l)
{
    // The columns follow records04 and records05 field by field. They part at column 21, where 05
    // has the two voucher letters, and 05 also has sign columns at 35 and 46. The line must be
    // complete, since sliced() does not check its bounds in release builds.
    if (l.startsWith("04"))
        return QStringLiteral("CUIT %1, fecha %2, sucursal %3, emisión %4, importe %5")
            .arg(text(l.sliced(2, 11)), dateAt(l, 13), wholeAt(l, 21, 4), wholeAt(l, 25, 8), amountAt(l, 33, 9, 2));
    return QStringLiteral("CUIT %1, fecha %2, comprobante %3 %4, sucursal %5, emisión %6, base %7, importe %8")
        .arg(text(l.sliced(2, 11)), dateAt(l, 13), text(l.sliced(21, 1)), text(l.sliced(22, 1)).trimmed(), wholeAt(l, 23, 4),
             wholeAt(l, 27, 8), amountAt(l, 36, 10, 2, 35), amountAt(l, 47, 9, 2, 46));
}

// Reads a record 08: the date at column 2 and the amount right after it, at 10.
QString paymentValues(QByteArrayView l) { return dateAt(l, 2) + QLatin1Char(' ') + amountAt(l, 10, 9, 2); }

// The figures of record 10: S with its sign, I, G and W (one decimal each).
QList<CifraDiferente> figuresOf(QByteArrayView l)
{
    // Without a record 10 the same four entries come back with empty values, so the lists for both
    // sides always match by index. Values go into `antes`, and the caller moves today's to
    // `ahora`.
    const bool has = !l.isEmpty();
    return {{QStringLiteral("Total"), has ? amountAt(l, 3, 9, 2, 2) : QString(), {}},
            {QStringLiteral("Interés"), has ? amountAt(l, 63, 8, 1) : QString(), {}},
            {QStringLiteral("Recargo"), has ? amountAt(l, 81, 8, 1) : QString(), {}},
            {QStringLiteral("Total a depositar"), has ? amountAt(l, 97, 8, 1) : QString(), {}}};
}

// The records as filed or as today: the detail lines with their numbers, the
// others by type in their order.
struct Parsed {
    // Views into the bytes given to parse, which must outlive this object. numbers[i] belongs to
    // detail[i].
    Lines detail;
    std::vector<qint32> numbers;
    std::map<QString, Lines> byType;
};

// Detail lines stay out of byType, so compareRecords does not report them a second time. Lines
// shorter than two characters have no type and are dropped.
Parsed parse(const QByteArray& bytes, const std::vector<qint32>& numbers)
{
    Parsed p;
    p.numbers = numbers;
    for (QByteArrayView l : linesOf(bytes)) {
        if (isDetail(l)) p.detail.push_back(l);
        else if (l.size() >= 2) p.byType[text(l.first(2))].push_back(l);
    }
    // Makes both lists equally long, so compareRows can index them together; lines without a
    // stored number get 0.
    p.numbers.resize(p.detail.size(), 0);
    return p;
}

// Saves and restores what the comparison sets in the run context.
struct ContextKept {
    explicit ContextKept(RunContext& c)
        : ctx(c), key(c.currentKey), percibido(c.currentPercibido), form(c.formNumber),
          code(c.conceptCode), verification(c.verificationNumber), stem(c.fileStem)
    {
    }
    // Runs on normal return and when an exception leaves the comparison, so the caller gets its
    // context back either way. The declaration goes back through setCurrent, the same call that
    // replaced it.
    ~ContextKept()
    {
        ctx.setCurrent(key, percibido);
        ctx.formNumber = form;
        ctx.conceptCode = code;
        ctx.verificationNumber = verification;
        ctx.fileStem = stem;
    }
    // A copy would restore the context a second time, at its own end, so copying is ruled out.
    ContextKept(const ContextKept&) = delete;
    ContextKept& operator=(const ContextKept&) = delete;
    RunContext& ctx;
    DeclarationKey key;
    bool percibido;
    std::optional<FormNumber> form;
    QString code;
    int verification;
    QString stem;
};

void compareRows(DiferenciasPresentacion& d, const Parsed& a, const Parsed& b)
{
    // Both sides are in row-number order: one merge.
    size_t i = 0, j = 0;
    // With numbers 1, 2, 4 filed and 1, 3, 4 today: 1 pairs up, 2 is smaller than 3 and counts as
    // removed, 3 is smaller than 4 and counts as added, and 4 pairs up. The size tests come before
    // the number tests, so an exhausted side is never indexed.
    while (i < a.detail.size() || j < b.detail.size()) {
        const bool takeA = j >= b.detail.size() || (i < a.detail.size() && a.numbers[i] < b.numbers[j]);
        const bool takeB = i >= a.detail.size() || (j < b.detail.size() && b.numbers[j] < a.numbers[i]);
        if (takeA) {
            d.quitadas.append({a.numbers[i], detailValues(a.detail[i]), {}});
            ++i;
        } else if (takeB) {
            d.agregadas.append({b.numbers[j], {}, detailValues(b.detail[j])});
            ++j;
        } else {
            // The same number on both sides is the same row; it is reported only if its line
            // differs in some byte.
            if (a.detail[i] != b.detail[j])
                d.cambiadas.append({a.numbers[i], detailValues(a.detail[i]), detailValues(b.detail[j])});
            ++i, ++j;
        }
    }
}

void comparePayments(DiferenciasPresentacion& d, const Lines& a, const Lines& b)
{
    // Filed lines count up and today's count down, so equal payments cancel out and repeats are
    // respected: two filed and one today leave 1, one removed. Payments have no number here, so an
    // edited one appears as one removed and one added.
    std::map<QByteArrayView, int> count;
    for (QByteArrayView l : a) ++count[l];
    for (QByteArrayView l : b) --count[l];
    for (const auto& [l, n] : count) {
        for (int k = 0; k < n; ++k) d.pagosQuitados << paymentValues(l);
        for (int k = 0; k < -n; ++k) d.pagosAgregados << paymentValues(l);
    }
}

void compareRecords(DiferenciasPresentacion& d, const Parsed& a, const Parsed& b)
{
    // The union of the types on both sides, so a type found on only one of them is compared too.
    std::map<QString, bool> types;
    for (const auto& [t, _] : a.byType) types[t] = true;
    for (const auto& [t, _] : b.byType) types[t] = true;
    // Gives the references below something to bind to when a type is missing; being static, it
    // outlives them.
    static const Lines none;
    for (const auto& [t, _] : types) {
        const auto fa = a.byType.find(t), fb = b.byType.find(t);
        const Lines& la = fa == a.byType.end() ? none : fa->second;
        const Lines& lb = fb == b.byType.end() ? none : fb->second;
        // Lines of a type are paired by position up to the longer list, and the missing side
        // counts as empty. A line inserted in the middle therefore makes the later ones of its
        // type differ as well.
        for (size_t k = 0; k < std::max(la.size(), lb.size()); ++k) {
            const QByteArrayView x = k < la.size() ? la[k] : QByteArrayView();
            const QByteArrayView y = k < lb.size() ? lb[k] : QByteArrayView();
            if (x != y) d.registros.append({t, text(x), text(y)});
        }
    }
}

} // namespace

// A declaration that cannot be generated today counts as changed, even when no row or figure
// differs.
bool DiferenciasPresentacion::sinCambios() const
{
    bool figures = false;
    for (const auto& c : liquidacion) figures = figures || c.cambio();
    return agregadas.isEmpty() && quitadas.isEmpty() && cambiadas.isEmpty() && pagosQuitados.isEmpty() &&
           pagosAgregados.isEmpty() && !figures && registros.isEmpty() && noGenerable.isEmpty();
}

DiferenciasPresentacion diferenciasDesdePresentacion(RunContext& ctx, const DeclarationKey& key)
{
    std::optional<CopiaPresentada> filed = ultimaPresentacion(ctx.appDb, key, true);
    if (!filed)
        throw Error(DbErrorNumber::General,
                    QStringLiteral("La declaración jurada no tiene una presentación guardada con qué compararla."));
    DiferenciasPresentacion d;
    // These views point into filed->registros.bytes, so that copy must not be touched until the
    // last comparison is done.
    const Parsed before = parse(filed->registros.bytes, filed->registros.numbers);

    // Has to come before setCurrent, since it saves the context as the caller left it.
    ContextKept kept(ctx);
    ctx.setCurrent(key, FormKit::Lookup(ctx.appDb, QStringLiteral("ddjj"), QStringLiteral("percibido"),
                                        condicionDDJJ(key), false).toBool());
    RecordsCopy now;
    try {
        // The same steps as a real generation, with the form of the filed copy, but written to
        // memory. The amount to deposit comes first because the request needs it.
        const LiquidationSummary summary = resumenLiquidacion(liquidacionAPresentar(ctx));
        ponerSolicitud(ctx, solicitudDeclaracion(ctx.agentCuit, key, filed->formulario, summary.depositar));
        d.cantRegAhora = registrosEnMemoria(ctx, now);
    } catch (const Error& e) {
        d.noGenerable = e.description();
        // The failure may have come after some records were written, so the partial result is
        // dropped before the detail is written again.
        now = RecordsCopy{};
        // The rows still compare: the detail records alone, as the form writes them.
        if (filed->formulario != FormNumber::DepositOnly) {
            RecordsFile out(now);
            registrosDetalle(out, ctx);
            out.finish();
        }
    }
    // From here on `now` must stay as it is, because `after` points into it.
    const Parsed after = parse(now.bytes, now.numbers);

    compareRows(d, before, after);
    const auto typed = [](const Parsed& p, const char* t) {
        const auto f = p.byType.find(QString::fromLatin1(t));
        return f == p.byType.end() ? Lines{} : f->second;
    };
    comparePayments(d, typed(before, "08"), typed(after, "08"));
    const Lines a10 = typed(before, "10"), b10 = typed(after, "10");
    d.liquidacion = figuresOf(a10.empty() ? QByteArrayView() : a10.front());
    const QList<CifraDiferente> today = figuresOf(b10.empty() ? QByteArrayView() : b10.front());
    // figuresOf has put today's values in `antes`; here they become the `ahora` of the filed entry
    // at the same index.
    for (int i = 0; i < d.liquidacion.size(); ++i) d.liquidacion[i].ahora = today[i].antes;
    // When generation failed, `now` has detail lines at most, and each other filed record would be
    // listed as missing.
    if (d.noGenerable.isEmpty()) compareRecords(d, before, after);

    // The views in `before` are no longer used, and the differences hold their own strings.
    // Clearing the records first means the returned copy carries only its descriptive data.
    filed->registros = RecordsCopy{};
    d.presentada = std::move(*filed);
    return d;
}

// The heading and the SHA-256 come out in every case; without changes a single sentence follows
// and the list ends there.
QStringList textoDiferencias(const DiferenciasPresentacion& d)
{
    QStringList out;
    const CopiaPresentada& p = d.presentada;
    // The verification number is padded with zeros to six digits, so 123 is shown as 000123.
    out << QStringLiteral("Presentación del %1: formulario %2, archivo %3, número verificador %4, %5 registros")
               .arg(p.fechaHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), formNumberText(p.formulario), p.archivo)
               .arg(p.verificador, 6, 10, QLatin1Char('0'))
               .arg(p.cantReg);
    out << QStringLiteral("SHA-256: ") + p.sha256;
    if (d.sinCambios()) {
        out << QStringLiteral("Sin cambios desde la presentación.");
        return out;
    }
    if (!d.noGenerable.isEmpty()) out << QStringLiteral("Hoy no se puede generar el archivo: ") + d.noGenerable;
    for (const auto& f : d.agregadas) out << QStringLiteral("Fila %1 agregada: %2").arg(f.numero).arg(f.ahora);
    for (const auto& f : d.quitadas) out << QStringLiteral("Fila %1 eliminada: %2").arg(f.numero).arg(f.antes);
    for (const auto& f : d.cambiadas)
        out << QStringLiteral("Fila %1 modificada: antes %2; ahora %3").arg(f.numero).arg(f.antes, f.ahora);
    for (const auto& s : d.pagosQuitados) out << QStringLiteral("Pago a cuenta eliminado: ") + s;
    for (const auto& s : d.pagosAgregados) out << QStringLiteral("Pago a cuenta agregado: ") + s;
    // Only figures that differ are listed. An empty value means that side had no record 10, and is
    // worded so instead of being left blank.
    for (const auto& c : d.liquidacion)
        if (c.cambio())
            out << QStringLiteral("Liquidación, %1: antes %2; ahora %3")
                       .arg(c.nombre, c.antes.isEmpty() ? QStringLiteral("sin liquidación") : c.antes,
                            c.ahora.isEmpty() ? QStringLiteral("sin liquidación") : c.ahora);
    for (const auto& r : d.registros)
        out << QStringLiteral("Registro %1: antes \"%2\"; ahora \"%3\"")
                   .arg(r.tipo, r.antes.isEmpty() ? QStringLiteral("(no estaba)") : r.antes,
                        r.ahora.isEmpty() ? QStringLiteral("(no está)") : r.ahora);
    return out;
}

} // namespace kivar
