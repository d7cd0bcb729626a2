/*
 * Reads, checks and stores the one fine row of an agent and regime, and derives its verification
 * number. validarParteExpediente judges a single part of the file number, while aceptarMulta
 * judges the fine as a whole, stops at the first refusal and writes only when there is none.
 * leerMulta brings the row back as the same Multa, which is what verificadorMulta expects.
 * Refusals about an entry carry that entry's name.
 */
#include "liquidation/fine_liquidation.h"

#include "liquidation/regime_liquidation_support.h"
#include "shell/general.h"
#include "store/form_kit.h"
#include "store/form_number.h"

namespace kivar {

namespace {

const QString kTabla = QStringLiteral("liqMulta");
// Same order, index for index, as partesExpediente() and Multa::expediente; the storing code
// relies on "doble" being last.
const char* const kColumnas[kPartesExpediente] = {"caract", "tipoExp", "nroExp", "añoExp", "alcance", "doble"};

// Digits only: the signs and surrounding blanks that toInt would accept are turned away here, and
// a number too large for an int gives nullopt as well.
std::optional<int> numero(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> numeroGuardado(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(0, field);
    return v.isNull() ? std::nullopt : numero(v.toString().trimmed());
}

Refusal falta(const QString& etiqueta, const char* campo)
{
    return Refusal(MessageKind::Warning, QStringLiteral("Debe ingresar %1.").arg(etiqueta), QString::fromUtf8(campo));
}

} // namespace

QString textoTipoMulta(int tipo)
{
    switch (tipo) {
    case 1: return QStringLiteral("A los deberes formales");
    case 2: return QStringLiteral("Por omisión");
    case 3: return QStringLiteral("Por defraudación");
    default: return {};
    }
}

const std::array<ParteExpediente, kPartesExpediente>& partesExpediente()
{
    static const std::array<ParteExpediente, kPartesExpediente> partes{{
        {"txtNroExp1", "Característica", 5, 0, 99999},
        {"txtNroExp2", "Tipo", 1, 0, 1},
        {"txtNroExp3", "Número", 7, 0, 9999999},
        {"txtNroExp4", "Año", 4, 1992, 2900},
        {"txtNroExp5", "Alcance", 4, 0, 9999},
        {"txtNroExp6", "Doble", 2, 0, 0},
    }};
    return partes;
}

// Compares plain ranges because QChar's own letter test would also let through ñ and accented
// letters.
bool caracterDoble(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

std::optional<Refusal> validarParteExpediente(int index, const QString& text)
{
    const ParteExpediente& p = partesExpediente().at(index);
    // An empty part passes here; whether it may stay empty depends on the other parts, which
    // expedienteCompleto looks at.
    if (text.isEmpty()) return std::nullopt;
    const auto rechazo = [&](const QString& causa) {
        return Refusal(MessageKind::Warning,
                       QStringLiteral("Nro de expediente, %1: el valor %2 %3.").arg(QString::fromUtf8(p.nombre), text, causa),
                       QString::fromUtf8(p.control));
    };
    // Counts characters, not value, so leading zeros matter: "000012" is refused for
    // Característica although 12 is in range.
    if (text.size() > p.largo) return rechazo(QStringLiteral("supera los %1 caracteres").arg(p.largo));
    // The last part returns before the numeric check, so its 0 to 0 range is never applied.
    if (index == kPartesExpediente - 1) {
        for (QChar c : text)
            if (!caracterDoble(c)) return rechazo(QStringLiteral("sólo admite letras y dígitos"));
        return std::nullopt;
    }
    const auto n = numero(text);
    if (!n || *n < p.minimo || *n > p.maximo)
        return rechazo(QStringLiteral("no es un número entre %1 y %2").arg(p.minimo).arg(p.maximo));
    return std::nullopt;
}

std::optional<Multa> leerMulta(DataSession& appDb, const QString& cuit, int nroReg)
{
    const Condition where = condicionRegimen(cuit, nroReg);
    const Recordset rs =
        appDb.OpenRecordset(QStringLiteral("SELECT * FROM liqMulta%1 LIMIT 1").arg(where.whereClause()), where.params);
    if (rs.isEmpty()) return std::nullopt;
    Multa m;
    // A null or non-numeric kind becomes 0, not the 1 that a fresh Multa starts with.
    m.tipo = numeroGuardado(rs, "tipo").value_or(0);
    m.año = columnaEntera(rs, "año");
    m.mes = columnaEntera(rs, "mes");
    m.quincena = columnaEntera(rs, "quincena");
    m.nroRes = rs.value(0, "nroRes").toString().trimmed();
    m.fechaPago = columnaFecha(rs, "fechaPago");
    m.importe = columnaImporte(rs, "importe");
    if (!rs.value(0, "nroExp").isNull())
        for (int i = 0; i < kPartesExpediente; ++i) m.expediente[i] = rs.value(0, kColumnas[i]).toString().trimmed();
    return m;
}

// A missing amount is not a zero amount: it gives 0, the normal state.
int estadoMulta(const Multa& m) { return m.importe && m.importe->isZero() ? 2 : 0; }

bool expedienteCompleto(const Multa& m)
{
    bool alguna = false;
    for (const QString& p : m.expediente) alguna = alguna || !p.isEmpty();
    // Tipo and Alcance may be left out, but filling either of them, or Doble, without parts 1, 3
    // and 4 makes the number incomplete. Ranges are not looked at here; that is
    // validarParteExpediente's task.
    return !alguna || (numero(m.expediente[0]) && numero(m.expediente[2]) && numero(m.expediente[3]));
}

std::optional<Refusal> aceptarMulta(DataSession& appDb, const QString& cuit, int nroReg, const Multa& m)
{
    // The order decides which entry is named when several are missing. The optionals dereferenced
    // for the record below depend on these returns.
    if (!m.año) return Refusal(MessageKind::Message, MultaText::sinAño, QStringLiteral("txtAño"));
    if (!m.mes) return falta(QStringLiteral("Mes"), "txtMes");
    if (!m.quincena) return falta(QStringLiteral("Quincena"), "txtQuincena");
    if (!m.fechaPago) return falta(QStringLiteral("Fecha de pago"), "txtFechaPago");
    if (!m.importe) return falta(QStringLiteral("Importe de multa"), "txtTotalImp");
    if (!expedienteCompleto(m))
        return Refusal(MessageKind::Message, MultaText::expedienteIncorrecto, QStringLiteral("txtNroExp1"));

    Record r;
    r.setValue("año", *m.año);
    r.setValue("mes", *m.mes);
    r.setValue("quincena", *m.quincena);
    r.setValue("nroRes", m.nroRes.isEmpty() ? QVariant() : QVariant(m.nroRes));
    r.setValue("fechaPago", *m.fechaPago);
    r.setValue("importe", QVariant::fromValue(*m.importe));
    r.setValue("tipo", QString::number(m.tipo));
    // The text goes in as typed; numero only decides between it and null.
    for (int i = 0; i < kPartesExpediente - 1; ++i)
        r.setValue(kColumnas[i], numero(m.expediente[i]) ? QVariant(m.expediente[i]) : QVariant());
    const QString doble = m.expediente[kPartesExpediente - 1];
    // leerMulta trims this blank away, so an empty part reads back empty and the fine still
    // compares equal to the one entered.
    r.setValue(kColumnas[kPartesExpediente - 1], doble.isEmpty() ? QStringLiteral(" ") : doble);
    guardarFilaRegimen(appDb, kTabla, cuit, nroReg, r);
    return std::nullopt;
}

std::optional<Refusal> puedeEmitirMulta(DataSession& appDb, const QString& cuit, int nroReg)
{
    if (FormKit::Exists(appDb, kTabla, condicionRegimen(cuit, nroReg))) return std::nullopt;
    return Refusal(MessageKind::Message, MultaText::sinMulta);
}

qint64 operandoPeriodoMulta(const Multa& stored, int nroReg)
{
    // The widths pad but do not cut, so the layout holds only while each value fits its width.
    // Month 3 of 2005, regime 7, kind 2, fortnight 1 gives "0320050720001", and the conversion
    // drops the leading zero: 320050720001.
    const QString digits = QStringLiteral("%1%2%3%4%5")
                               .arg(stored.mes.value_or(0), 2, 10, QLatin1Char('0'))
                               .arg(stored.año.value_or(0), 4, 10, QLatin1Char('0'))
                               .arg(nroReg, 2, 10, QLatin1Char('0'))
                               .arg(stored.tipo)
                               .arg(stored.quincena.value_or(0), 4, 10, QLatin1Char('0'));
    return digits.toLongLong();
}

int verificadorMulta(const QString& cuit, int nroReg, const Multa& stored)
{
    // A missing amount enters as 0. The thirteen period digits still fit an int64 once Money
    // scales them by 100.
    return numeroVerificador(Money::fromInt(digitosCuit(cuit)), stored.importe.value_or(Money()),
                             Money::fromInt(formNumberValue(FormNumber::Fine)),
                             Money::fromInt(operandoPeriodoMulta(stored, nroReg)));
}

} // namespace kivar
