/*
 * Validates what the user typed for a new declaration and stores it as a row of ddjj. The year and
 * the regime give the PeriodKind, which decides whether a fortnight and a week are required and
 * which fortnights pass. agregoDDJJ stops at the first failed check, and only when all pass does
 * it build the key, insert the row and return the criterion that finds it in the list. The period
 * and position helpers also serve the copying, listing and tree code, so a change to them reaches
 * beyond this form.
 */
#include "declarations/declaration_entry.h"

#include "shell/general.h"
#include "store/form_kit.h"

namespace kivar {

namespace {

// Empty text, "3.5" and "4x" all give nullopt, so callers cannot tell a missing number from a
// malformed one.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

Refusal warn(const QString& text, const QString& field) { return {MessageKind::Warning, text, field}; }
Refusal message(const QString& text, const QString& field) { return {MessageKind::Message, text, field}; }

} // namespace

bool esQuincenal(DataSession& db, int nroReg)
{
    return FormKit::Exists(db, QStringLiteral("Regimenes"), {QStringLiteral("idReg=? and mensual=?"), {nroReg, false}});
}

bool percibidoDe(DataSession& db, int nroReg)
{
    // The false passed as the fallback makes an unknown regime percibido, although esQuincenal
    // answers false for that same regime.
    const QVariant mensual =
        FormKit::Lookup(db, QStringLiteral("Regimenes"), QStringLiteral("mensual"), {QStringLiteral("idReg=?"), {nroReg}}, false);
    return !mensual.toBool();
}

PeriodKind periodKind(int año, bool quincenal)
{
    // The year is tested first, so before 2000 the regime has no influence: 1999 is Weekly even
    // for a fortnightly regime.
    if (año < primerAñoSinSemanas) return PeriodKind::Weekly;
    return quincenal ? PeriodKind::Fortnightly : PeriodKind::Monthly;
}

bool esPeriodoSemanal(int año) { return esAñoSemanal(año); }

QStringList quincenasOfrecidas(int año, bool quincenal)
{
    switch (periodKind(año, quincenal)) {
    case PeriodKind::Weekly: return {"2", "1", "0"};
    case PeriodKind::Fortnightly: return {"2", "1"};
    // A monthly declaration offers no choice and falls through to the empty list.
    case PeriodKind::Monthly: break;
    }
    return {};
}

const QStringList& columnasPosicion()
{
    // nroReg and retencion are absent because the list is already filtered by both; the names must
    // match those criterioDe sets.
    static const QStringList cols{"cuit", "año", "periodo", "secuencia", "quincena"};
    return cols;
}

Record criterioDe(const DeclarationKey& key)
{
    return {{"cuit", key.cuit}, {"año", key.año}, {"periodo", key.periodo}, {"secuencia", key.secuencia},
            {"quincena", key.quincena}};
}

AddResult agregoDDJJ(DataSession& appDb, const NewDeclaration& in)
{
    AddResult out;
    try {
        // Read before any check because periodKind needs it; a store failure here is caught below
        // like one from the insert.
        const bool quincenal = esQuincenal(appDb, in.nroReg);
        const auto año = wholeNumber(in.año);

        // Required entries, in the order of the entry frame.
        if (!año) { out.refusal = warn(DeclarationText::faltaAño, "txtAño"); return out; }
        if (*año < 1992 || *año > 2500) { out.refusal = warn(DeclarationText::añoFueraDeRango, "txtAño"); return out; }
        const PeriodKind kind = periodKind(*año, quincenal);
        if (in.mes.trimmed().isEmpty()) { out.refusal = warn(DeclarationText::faltaMes, "cboPeriodo"); return out; }
        if (kind != PeriodKind::Monthly && in.quincena.trimmed().isEmpty()) {
            out.refusal = warn(DeclarationText::faltaQuincena, "cboQuincena");
            return out;
        }
        if (in.secuencia.trimmed().isEmpty()) { out.refusal = warn(DeclarationText::faltaSecuencia, "cboSecuencia"); return out; }
        if (kind == PeriodKind::Weekly && in.semana.trimmed().isEmpty()) {
            out.refusal = warn(DeclarationText::faltaSemana, "cboSemana");
            return out;
        }

        // A week other than 0 needs both of its dates.
        const auto semana = wholeNumber(in.semana);
        // This runs before the range check on the week. Week "9" without dates is refused for its
        // missing date, and with both dates for its range. Text that is no number skips this step
        // and is refused further down.
        if (kind == PeriodKind::Weekly && semana && *semana != 0) {
            if (!in.desde.isValid()) { out.refusal = message(DeclarationText::fechaDesde, "fchDesde"); return out; }
            if (!in.hasta.isValid()) { out.refusal = message(DeclarationText::fechaHasta, "fchHasta"); return out; }
        }

        const MonthCheck mes = kivar::validarMes(in.mes);
        if (!mes.ok) { out.refusal = message(mes.message, "cboPeriodo"); return out; }

        // Ranges the entry controls keep; checked again for other callers.
        const auto secuencia = wholeNumber(in.secuencia);
        if (!secuencia || *secuencia < 0 || *secuencia > 99) {
            out.refusal = warn(DeclarationText::secuenciaFueraDeRango, "txtNroRec");
            return out;
        }
        // Stays 0 for a monthly declaration, whatever text the fortnight control holds.
        int quincena = 0;
        if (kind != PeriodKind::Monthly) {
            const QStringList allowed = quincenasOfrecidas(*año, quincenal);
            // The comparison is between texts, so "2" passes but "02" does not.
            if (!allowed.contains(in.quincena.trimmed())) {
                out.refusal = warn(DeclarationText::quincenaInvalida, "cboQuincena");
                return out;
            }
            quincena = in.quincena.trimmed().toInt();
        }
        if (kind == PeriodKind::Weekly && (!semana || *semana < 0 || *semana > 5)) {
            out.refusal = warn(DeclarationText::semanaInvalida, "cboSemana");
            return out;
        }

        // The key is filled before the insert, so it can be set in a result that also carries a
        // refusal.
        out.key = {in.cuit, *año, wholeNumber(in.mes).value_or(0), *secuencia,
                   quincena, in.nroReg, in.retencion};
        out.percibido = percibidoDe(appDb, in.nroReg);

        Record row;
        out.key.writeTo(row);
        // semana has a value here because the check above refused a weekly entry without one. Week
        // 0 may come without dates, which are then stored as null.
        if (kind == PeriodKind::Weekly) {
            row.setValue("semana", *semana);
            row.setValue("desde", in.desde.isValid() ? QVariant(in.desde) : QVariant());
            row.setValue("hasta", in.hasta.isValid() ? QVariant(in.hasta) : QVariant());
        } else {
            // The explicit 0 matters: chequeoDatos looks for semana=0 when the origin has no week.
            row.setValue("semana", 0);
        }
        row.setValue("genero", false);
        row.setValue("percibido", out.percibido);
        appDb.Insert(QStringLiteral("ddjj"), row);
        out.criterion = criterioDe(out.key);
    } catch (const DbError& e) {
        // No field is named here, since the clash concerns the whole key and not one control.
        out.refusal = e.number() == DbErrorNumber::DuplicateKey ? Refusal{MessageKind::Warning, DeclarationText::yaExiste, {}}
                                                                 : Refusal{MessageKind::Error, e.description(), {}};
    } catch (const Error& e) {
        out.refusal = Refusal{MessageKind::Error, e.description(), {}};
    }
    return out;
}

} // namespace kivar
