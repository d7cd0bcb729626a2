/*
 * Takes one detail row from its entered values to the database, or answers with a refusal that
 * carries the message and the control it concerns. aceptoFila runs the checks in order, stops at
 * the first refusal and hands a row that passes to guardoFila, which checks the month and the
 * total and then writes. The Admitido functions touch no database; a caller can pass their result
 * to aceptoFila as the entry refusal.
 */
#include "detail/detail_accept.h"

#include "detail/detail_texts.h"
#include "store/cuit.h"

namespace kivar {

namespace {

Refusal warning(const QString& text, const QString& control) { return Refusal{MessageKind::Warning, text, control}; }

} // namespace

Aceptacion guardoFila(DataSession& db, const ContextoDetalle& c, const ReglasFila& reglas, std::optional<int> nro,
                      const QDate& fecha, Money importe, const Record& valores)
{
    Aceptacion out;
    // Checked before the database is touched, so a date outside the month costs no query.
    if (!c.enPeriodo(fecha)) {
        out.refusal = Refusal{MessageKind::Message, reglas.fueraDePeriodo, reglas.controlFecha};
        return out;
    }
    try {
        const std::optional<Record> antes = nro ? filaDe(db, reglas.tabla, c.key, *nro) : std::nullopt;
        // A number was given but its row is gone. Stopping here keeps the update below from
        // running for a missing row.
        if (nro && !antes) {
            out.refusal = Refusal{MessageKind::Error,
                                  QStringLiteral("No existe la fila número %1 en %2 de la declaración.")
                                      .arg(*nro).arg(reglas.tabla.tabla),
                                  {}};
            return out;
        }
        const Money importeAntes = antes ? antes->value(QStringLiteral("importe")).value<Money>() : Money();
        // The stored total still includes the row's old amount, so that is taken out first. With a
        // total of 1000, an old amount of 200 and a new one of 300, the sum tested is 800 + 300 =
        // 1100. For a new row the old amount is zero.
        const Money otras = totalesDetalle(db, reglas.tabla, c.key).total - importeAntes;
        // A total exactly equal to the limit is accepted.
        if (otras + importe > kTotalMaximo) {
            out.refusal = Refusal{MessageKind::Message, reglas.totalMaximo, reglas.controlImporte};
            return out;
        }
        if (nro) {
            // The condition needs the row number as well as the key; the key alone would change
            // all rows of the declaration in this table.
            db.Update(reglas.tabla.tabla, valores,
                      condicionDDJJ(c.key) && Condition{reglas.tabla.nro + QStringLiteral("=?"), {*nro}});
            out.nro = *nro;
        } else {
            Record row;
            c.key.writeTo(row);
            out.nro = siguienteNumero(db, reglas.tabla, c.key);
            row.setValue(reglas.tabla.nro, out.nro);
            for (int i = 0; i < valores.count(); ++i) row.setValue(valores.name(i), valores.value(i));
            db.Insert(reglas.tabla.tabla, row);
        }
        // Read again after the write, so the caller's totals include this row. A null pointer
        // means that the caller keeps none.
        if (c.totales) *c.totales = totalesDetalle(db, reglas.tabla, c.key);
    } catch (const Error& e) {
        out.refusal = Refusal{MessageKind::Error, e.description(), {}};
        // The number may already be set when a later call throws; zero keeps it from passing for a
        // stored row.
        out.nro = 0;
    }
    return out;
}

Aceptacion aceptoFila(DataSession& db, const ContextoDetalle& c, const ReglasFila& reglas, std::optional<int> nro,
                      const std::optional<Refusal>& entrada,
                      const std::function<void(QString& msgError, QString& campoError)>& correcta,
                      QString (*control)(const QString&), const QDate& fecha, Money importe, const Record& valores)
{
    // An entry refusal goes back unchanged, and neither the row's own check nor the database is
    // reached.
    if (entrada) return {entrada, 0};
    QString msg, campo;
    try {
        // This try covers only the row's own check; guardoFila turns its own errors into refusals.
        correcta(msg, campo);
    } catch (const Error& e) {
        return {Refusal{MessageKind::Error, e.description(), {}}, 0};
    }
    // An empty message is the sign that the row passed; the field name is read only when there is
    // a message.
    if (!msg.isEmpty()) return {Refusal{MessageKind::Warning, msg, control(campo)}, 0};
    return guardoFila(db, c, reglas, nro, fecha, importe, valores);
}

std::optional<Refusal> cuitAdmitido(const QString& cuit, const QString& control)
{
    // The length is tested first, so cuitValida sees only texts of kLargoCuit characters. Both
    // failures give the same message.
    if (cuit.size() != kLargoCuit || !cuitValida(cuit)) return warning(DetailText::cuitInvalido, control);
    return std::nullopt;
}

std::optional<Refusal> fechaAdmitida(const QDate& fecha, const QString& nombre, const QString& control)
{
    // Must come before the minimum: an invalid QDate sorts below valid dates and would get the
    // minimum date message instead.
    if (!fecha.isValid()) return warning(nombre + QStringLiteral(": la fecha ingresada no es válida."), control);
    if (fecha < fechaMinimaDetalle()) return warning(DetailText::fechaMinima, control);
    return std::nullopt;
}

std::optional<Refusal> enteroAdmitido(qint64 valor, const RangoEntero& rango, const QString& nombre,
                                      const QString& control)
{
    const qint64 minimo = rango.minimo, maximo = rango.maximo;
    // Both limits are themselves admitted: with a range of 1 to 12, 0 and 13 are refused while 1
    // and 12 pass.
    if (valor < minimo)
        return warning(nombre + QStringLiteral(": el valor debe ser mayor o igual a %1.").arg(minimo), control);
    if (valor > maximo)
        return warning(nombre + QStringLiteral(": el valor debe ser menor o igual a %1.").arg(maximo), control);
    return std::nullopt;
}

std::optional<Refusal> importeAdmitido(Money valor, const RangoImporte& rango, const QString& nombre,
                                       const QString& control)
{
    const Money minimo = rango.minimo, maximo = rango.maximo;
    // Used only to write the limit into the message; the comparisons work on the Money values.
    const QString mask = QStringLiteral("#,###,###,##0.00");
    if (valor < minimo)
        return warning(nombre + QStringLiteral(": el valor debe ser mayor o igual a %1.").arg(formatMask(minimo, mask)),
                       control);
    if (valor > maximo)
        return warning(nombre + QStringLiteral(": el valor debe ser menor o igual a %1.").arg(formatMask(maximo, mask)),
                       control);
    return std::nullopt;
}

} // namespace kivar
