/*
 * Computes the late payment coefficient between a due date and a deposit date, and looks up
 * official due dates. coeficienteInteres multiplies three factors: a head for the due date, the
 * whole months between from interesCompuesto, and a tail for the days of the deposit month. The
 * arithmetic is exact on rationals, and a result spanning months is rounded once at the end. A
 * missing rate travels as a FaltaTasa exception up to coeficienteInteres, which turns it into
 * false and a text.
 */
#include "liquidation/interest_coefficient.h"

#include "store/form_kit.h"

namespace kivar {

namespace {

const QDate kPrimerVencimiento(1977, 5, 2);    // earlier due dates have no coefficient
const QDate kUltimoConsolidado(1997, 4, 30);   // up to here the consolidated index applies

QDate primeroDelMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// Numbers months consecutively so that a difference counts them across years: December 2019 to
// February 2020 gives 2.
int mesesDesdeCero(const QDate& d) { return d.year() * 12 + d.month() - 1; }

mpq_class fraccion(const QVariant& percent)
{
    // A null rate in an existing row counts as 0 percent, whereas tasaMensual throws when there is
    // no row at all. A rate of 3 becomes 3/100.
    if (percent.isNull() || !percent.canConvert<Coefficient>()) return 0;
    mpq_class r = exacto(percent.value<Coefficient>()) / 100;
    r.canonicalize();
    return r;
}

// The index of the consolidated table for an old due date: ddmmyy.
std::optional<mpq_class> indiceConsolidado(DataSession& systemDb, const QDate& vencimiento)
{
    // The two-digit year is unambiguous because the caller asks only for due dates from 1977 to
    // 1997.
    const QString clave = vencimiento.toString(QStringLiteral("ddMMyy"));
    const QVariant v = FormKit::Lookup(systemDb, "consolidado", "Indice", {"FechaVenc=?", {clave}}, QVariant());
    if (v.isNull()) return std::nullopt;
    return exacto(v.value<Coefficient>());
}

} // namespace

QString textoSinTasa(const QDate& mes)
{
    return QStringLiteral("No hay tasa de interés para %1 en los datos de referencia de la instalación. "
                          "Actualícelos con kivar-batch referencia-importar CARPETA.")
        .arg(mes.toString(QStringLiteral("MM/yyyy")));
}

QString textoSinVencimiento(int nroReg, int año, int mes, int quincena)
{
    const QString periodo = QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(año);
    const QString cual = quincena == 0 ? QStringLiteral("mes completo") : QStringLiteral("quincena %1").arg(quincena);
    return QStringLiteral("No hay fecha de vencimiento oficial para el régimen %1, período %2 (%3) en los datos de "
                          "referencia de la instalación. Ingrese la fecha de vencimiento o actualice los datos con "
                          "kivar-batch referencia-importar CARPETA.")
        .arg(nroReg)
        .arg(periodo, cual);
}

QString Coeficiente::texto() const
{
    return formatMask(redondeado(), QStringLiteral("##,###,##0.00000000"));
}

std::optional<QDate> buscarVencimiento(DataSession& systemDb, int nroReg, bool percibido, int año, int mes,
                                       int quincena)
{
    const QVariant v = FormKit::Lookup(systemDb, "vencimientos", "fechaVenc",
                                       {"nroReg=? and percibido=? and año=? and mes=? and quincena=?",
                                        {nroReg, percibido, año, mes, quincena}},
                                       QVariant());
    // Covers both no matching row and a value that is not a date, since each converts to an
    // invalid QDate.
    if (!v.toDate().isValid()) return std::nullopt;
    return v.toDate();
}

mpq_class tasaMensual(DataSession& systemDb, const QDate& date)
{
    // The rate is the one in force on the first of the month; among rows covering that day the
    // latest to start wins.
    const QDate first = primeroDelMes(date);
    const Recordset rs = systemDb.OpenRecordset(
        "SELECT interes FROM Interes WHERE fechaIni<=? AND fechaFin>=? ORDER BY fechaIni DESC LIMIT 1", {first, first});
    if (rs.isEmpty()) throw FaltaTasa(first);
    return fraccion(rs.value(0, "interes"));
}

mpq_class interesCompuesto(DataSession& systemDb, const QDate& vencimiento, const QDate& deposito)
{
    mpq_class factor = 1;
    // Due 10/03/2020, deposit 05/07/2020: first is 1 April and current 1 July. With rows starting
    // 01/05 and 01/01, the May row covers two months (May, June) and brings current back to May;
    // the January row is cut at April and covers one. The due and deposit months are excluded, as
    // the caller prorates them.
    const QDate first = primeroDelMes(vencimiento).addMonths(1);
    QDate current = primeroDelMes(deposito);
    // Newest first: each row covers the months from its start up to where the
    // next newer row began. Two rows starting in one month: the newer one wins.
    const Recordset rows = systemDb.OpenRecordset(
        "SELECT fechaIni, interes FROM Interes WHERE fechaIni<? ORDER BY fechaIni DESC, rowid DESC", {deposito});
    for (int i = 0; i < rows.recordCount(); ++i) {
        if (!(first < current)) break;
        const QDate fechaIni = rows.value(i, "fechaIni").toDate();
        if (!fechaIni.isValid()) continue;
        const QDate start = std::max(first, fechaIni);
        const int n = mesesDesdeCero(current) - mesesDesdeCero(start);
        // n is 0 for a row starting within the deposit month, or in a month a newer row has
        // already covered; such a row adds no interest.
        if (n > 0) {
            mpq_class step = 1 + fraccion(rows.value(i, "interes"));
            mpz_class num, den;
            // Raising numerator and denominator apart keeps the power exact: 2 percent over 3
            // months is (51/50)^3 = 132651/125000.
            mpz_pow_ui(num.get_mpz_t(), step.get_num_mpz_t(), static_cast<unsigned long>(n));
            mpz_pow_ui(den.get_mpz_t(), step.get_den_mpz_t(), static_cast<unsigned long>(n));
            factor *= mpq_class(num, den);
            factor.canonicalize();
        }
        current = start;
    }
    return factor == 0 ? mpq_class(1) : factor;
}

bool coeficienteInteres(DataSession& systemDb, const QDate& vencimiento, const QDate& deposito,
                        Coeficiente& resultado, bool mostrarMensajes, Notifier* notifier, QString* faltaTasa)
{
    if (!vencimiento.isValid() || !deposito.isValid()) {
        if (mostrarMensajes && notifier) notifier->ShowError(QStringLiteral("La fecha de vencimiento o la de depósito no es una fecha válida."));
        return false;
    }
    // Tested before the age of the due date, so an on-time deposit gives 1 even for due dates
    // before 02/05/1977.
    if (deposito <= vencimiento) {
        resultado = Coeficiente();
        return true;
    }
    try {
        mpq_class cabeza;
        if (vencimiento <= kUltimoConsolidado) {
            if (vencimiento < kPrimerVencimiento) {
                // Returns true although nothing was computed; callers must test esMarcador to know
                // that a typed coefficient is needed.
                resultado = Coeficiente::marcador();
                return true;
            }
            const auto indice = indiceConsolidado(systemDb, vencimiento);
            if (!indice) {
                if (mostrarMensajes && notifier) notifier->ShowWarning(kVencimientoNoValido);
                // Sets 1 but returns false, with faltaTasa untouched: the return value must be
                // checked, or a failure reads as no interest.
                resultado = Coeficiente();
                return false;
            }
            cabeza = *indice;
        } else {
            const mpq_class rV = tasaMensual(systemDb, vencimiento);
            const int nV = vencimiento.daysInMonth();
            // Due on the 10th, deposit on the 25th of a 30-day month at 3 percent: 1 + 0.03 * 15 /
            // 30 = 1.015.
            if (deposito.year() == vencimiento.year() && deposito.month() == vencimiento.month()) {
                // Within the due month the prorated rate stands unrounded.
                mpq_class k = 1 + rV * std::abs(deposito.day() - vencimiento.day()) / nV;
                k.canonicalize();
                resultado = Coeficiente(k);
                return true;
            }
            // The days of the due month after the due date; the due day itself does not count.
            cabeza = 1 + rV * (nV - vencimiento.day()) / nV;
        }
        const mpq_class cola = 1 + tasaMensual(systemDb, deposito) * deposito.day() / deposito.daysInMonth();
        const mpq_class medio = interesCompuesto(systemDb, vencimiento, deposito);
        // Due 20 April, deposit 15 June, 3 percent throughout: head 1 + 0.03 * 10 / 30 = 1.01, May
        // 1.03, tail 1 + 0.03 * 15 / 30 = 1.015, product 1.0559045.
        mpq_class k = cola * (medio * cabeza);
        k.canonicalize();
        resultado = Coeficiente(exacto(aCoeficiente(k, Rounding::HalfAwayFromZero)));
        return true;
    } catch (const FaltaTasa& e) {
        if (mostrarMensajes && notifier) notifier->ShowError(e.description());
        // Set in this handler alone, so a non-empty text tells callers that a rate is missing and
        // not that something else failed.
        if (faltaTasa) *faltaTasa = e.description();
        return false;
    } catch (const Error& e) {
        if (mostrarMensajes && notifier) notifier->ShowError(e.description());
        return false;
    }
}

} // namespace kivar
