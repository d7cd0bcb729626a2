/*
 * Checks and stores the one total a declaration keeps beside its detail rows: the first
 * fortnight's payment, or the compensation of a monthly perception declaration. The cargo
 * functions read it, the controlo functions judge it without touching the database, and the guardo
 * functions write it. No value means that the totals row is deleted, which is different from
 * storing zero. aplicoSalidaSinForm runs this whole sequence from stored data alone, with no form
 * to ask the user.
 */
#include "detail/detail_leaving.h"

#include "detail/detail_texts.h"
#include "store/form_kit.h"
#include "store/transaction.h"

namespace kivar {

namespace {

// A NULL or a value of another type counts as not entered, so callers can tell a missing amount
// from a stored zero.
std::optional<Money> moneyOrEmpty(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    return std::nullopt;
}

std::optional<Record> totalesRow(DataSession& db, const QString& table, const DeclarationKey& d)
{
    const Condition where = condicionDDJJ(d);
    const Recordset r =
        db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 LIMIT 1").arg(table, where.sql), where.params);
    if (r.isEmpty()) return std::nullopt;
    return r.record(0);
}

void borroTotales(DataSession& db, const QString& table, const DeclarationKey& d)
{
    const Condition where = condicionDDJJ(d);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.sql), where.params);
}

// Adds the declaration's totals row with `field` = `value`, or sets it on the row there is.
void escriboTotal(DataSession& db, const QString& table, const DeclarationKey& d, const QString& field, Money value)
{
    // The lookup and the write that depends on it share one transaction, and commit is reached
    // only if neither throws.
    Transaction tx(db);
    Record values{{field, QVariant::fromValue(value)}};
    if (totalesRow(db, table, d)) {
        db.Update(table, values, condicionDDJJ(d));
    } else {
        // The key columns are added only for a new row; an update leaves them out and touches just
        // the one field.
        d.writeTo(values);
        db.Insert(table, values);
    }
    tx.commit();
}

Refusal mensaje(const QString& text, const char* control)
{
    return Refusal{MessageKind::Message, text, QString::fromUtf8(control)};
}

} // namespace

// A payment equal to the total passes: with a total of 100, 100 is accepted and 100.01 refused. A
// missing payment is not refused; if there are rows, the caller is told to ask and which control
// the question concerns. Monthly declarations have nothing to check.
Salida controloSalidaRet(bool esMensual, std::optional<Money> pagoQ1, Money totalQ1, bool hayFilas)
{
    Salida s;
    if (esMensual) return s;
    if (pagoQ1 && *pagoQ1 > totalQ1) s.refusal = mensaje(DetailText::retPagoQ1Mayor, "txtPagQ1");
    else if (!pagoQ1 && hayFilas) {
        s.preguntar = true;
        s.controlPregunta = QStringLiteral("txtPagQ1");
    }
    return s;
}

std::optional<Money> cargoPagoQ1Ret(DataSession& db, const DeclarationKey& d, bool esMensual)
{
    const auto row = totalesRow(db, tablaRetenciones().totales, d);
    if (!row || esMensual) return std::nullopt;
    return moneyOrEmpty(row->value("pagoQ1"));
}

std::optional<Refusal> guardoPagoQ1Ret(DataSession& db, const DeclarationKey& d, bool esMensual,
                                       std::optional<Money> pagoQ1, Money totalQ1)
{
    try {
        if (esMensual) return std::nullopt;
        // An emptied payment removes the whole totals row, so the next load finds no value.
        if (!pagoQ1) {
            borroTotales(db, tablaRetenciones().totales, d);
            return std::nullopt;
        }
        // The limit is tested again here, before the write, so a refused payment leaves the stored
        // row unchanged.
        if (*pagoQ1 > totalQ1) return mensaje(DetailText::retPagoQ1Mayor, "txtPagQ1");
        escriboTotal(db, tablaRetenciones().totales, d, QStringLiteral("pagoQ1"), *pagoQ1);
    } catch (const Error& e) {
        return Refusal{MessageKind::Error, e.description(), {}};
    }
    return std::nullopt;
}

TotalesPer cargoTotalesPer(DataSession& db, const DeclarationKey& d, bool esMensual)
{
    TotalesPer t;
    const auto row = totalesRow(db, tablaPercepciones().totales, d);
    if (!row) return t;
    // Just one of the two fields is loaded, by the kind of declaration; the other stays empty even
    // if the row holds a value.
    if (esMensual) t.compensacion = moneyOrEmpty(row->value("compensacion"));
    else t.pagoQ1 = moneyOrEmpty(row->value("pagoQ1"));
    return t;
}

bool compensacionPermitida(DataSession& systemDb, int nroReg)
{
    return FormKit::Exists(systemDb, QStringLiteral("perComp"), Condition{QStringLiteral("nroReg=?"), {nroReg}});
}

ControlesCompensacion controlesCompensacion(bool permitida, int estado, Money perSop)
{
    ControlesCompensacion c;
    // A regime without compensation gets the defaults of the struct, whatever the state and the
    // total are.
    if (!permitida) return c;
    c.habilitado = estado == 1;
    if (perSop.isNegative()) {
        // A negative total leaves nothing to compensate, so this overrides the enabling by state 1
        // and asks for the entry to be emptied.
        c.vaciar = true;
        c.habilitado = false;
    } else {
        c.visible = estado != 5;
        c.etiquetaVisible = true;
    }
    return c;
}

// A missing compensation counts as zero: 500 with 120 compensated leaves 380, and 500 with none
// leaves 500.
Money percepcionesADepositar(Money perSop, std::optional<Money> compensacion)
{
    return perSop - compensacion.value_or(Money());
}

Salida controloSalidaPer(bool esMensual, std::optional<Money> pagoQ1, Money totalQ1, bool hayFilas,
                         std::optional<Money> compensacion, Money perSop)
{
    Salida s;
    if (!esMensual) {
        // The total decides which rule applies. With a total of 100, a payment of 120 is refused
        // as too high; with a total of zero or less, only a payment of zero passes. The question
        // is raised only when no payment was entered and there are rows.
        if (pagoQ1 && totalQ1 > Money()) {
            if (*pagoQ1 > totalQ1) s.refusal = mensaje(DetailText::perPagoQ1Mayor, "txtPago");
        } else if (pagoQ1) {
            if (!pagoQ1->isZero()) s.refusal = mensaje(DetailText::perPagoQ1NoCero, "txtPago");
        } else if (hayFilas) {
            s.preguntar = true;
            s.controlPregunta = QStringLiteral("txtPago");
        }
        return s;
    }
    if (compensacion) {
        const Money k = *compensacion;
        // The compensation must lie between zero and the total, both included: with a total of
        // 100, 100 passes and 101 does not. A negative total refuses any compensation, even zero.
        if (perSop.isNegative() || k.isNegative() || k > perSop)
            s.refusal = Refusal{MessageKind::Warning, DetailText::compensacionFuera, QStringLiteral("txtComp")};
    }
    return s;
}

std::optional<Refusal> guardoTotalesPer(DataSession& db, const DeclarationKey& d, bool esMensual,
                                        std::optional<Money> pagoQ1, std::optional<Money> compensacion)
{
    try {
        // The kind of declaration picks the value and, below, its column; the other argument is
        // ignored. This function does not check limits, so controloSalidaPer has to run first.
        const std::optional<Money> value = esMensual ? compensacion : pagoQ1;
        if (!value) {
            borroTotales(db, tablaPercepciones().totales, d);
            return std::nullopt;
        }
        escriboTotal(db, tablaPercepciones().totales, d,
                     esMensual ? QStringLiteral("compensacion") : QStringLiteral("pagoQ1"), *value);
    } catch (const Error& e) {
        return Refusal{MessageKind::Error, e.description(), {}};
    }
    return std::nullopt;
}

std::optional<Refusal> aplicoSalidaSinForm(DataSession& appDb, DataSession& systemDb, const DeclarationKey& d)
{
    try {
        const bool esMensual = d.quincena == 0;
        const TotalesDetalle t = totalesDetalle(appDb, tablaDe(d.retencion), d);
        const bool hayFilas = t.filas > 0;
        if (d.retencion) {
            if (esMensual) return std::nullopt;
            // Without rows a stored payment is dropped, and the save below then deletes the totals
            // row.
            const std::optional<Money> pago = hayFilas ? cargoPagoQ1Ret(appDb, d, false) : std::nullopt;
            // Only a refusal stops the process. The question flag is not looked at, so rows
            // without a payment go on to the save as an empty value.
            if (const Salida s = controloSalidaRet(false, pago, t.q1, hayFilas); s.refusal) return s.refusal;
            return guardoPagoQ1Ret(appDb, d, false, pago, t.q1);
        }
        const TotalesPer stored = cargoTotalesPer(appDb, d, esMensual);
        const std::optional<Money> pago = hayFilas ? stored.pagoQ1 : std::nullopt;
        std::optional<Money> comp;
        if (esMensual) {
            const ControlesCompensacion c =
                controlesCompensacion(compensacionPermitida(systemDb, d.nroReg), hayFilas ? 1 : 5, t.total);
            if (c.habilitado && !c.vaciar) comp = stored.compensacion;
        }
        if (const Salida s = controloSalidaPer(esMensual, pago, t.q1, hayFilas, comp, t.total); s.refusal)
            return s.refusal;
        return guardoTotalesPer(appDb, d, esMensual, pago, comp);
    } catch (const Error& e) {
        return Refusal{MessageKind::Error, e.description(), {}};
    }
}

} // namespace kivar
