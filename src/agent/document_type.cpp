#include "agent/document_type.h"

#include "agent/agent_data.h"

namespace kivar {

namespace {
constexpr int kNombreLength = 24;
constexpr int kCaracterLength = 15;
constexpr int kNroDocLength = 15;
} // namespace

QString tipoDocumentoListSql() { return QStringLiteral("SELECT * FROM tipoDocumento ORDER BY descrip"); }

std::optional<TipoDocumento> leerTipoDocumento(DataSession& systemDb, int idTipoDoc)
{
    const Recordset rs =
        systemDb.OpenRecordset(QStringLiteral("SELECT * FROM tipoDocumento WHERE idTipoDoc=?"), {idTipoDoc});
    if (rs.isEmpty()) return std::nullopt;
    TipoDocumento t;
    t.idTipoDoc = rs.value(0, "idTipoDoc").toInt();
    t.descrip = rs.value(0, "descrip").toString();
    t.controlCUIT = rs.value(0, "controlCUIT").toBool();
    t.kinds.nacPF = rs.value(0, "nacPF").toBool();
    t.kinds.nacPJ = rs.value(0, "nacPJ").toBool();
    t.kinds.extPF = rs.value(0, "extPF").toBool();
    t.kinds.extPJ = rs.value(0, "extPJ").toBool();
    t.soloNumeros = rs.value(0, "soloNumeros").toBool();
    t.largoMaximo = rs.value(0, "largoMaximo").toInt();
    t.mascara = rs.value(0, "mascara").toString();
    return t;
}

qlonglong nroMaximo(int largoMaximo)
{
    if (largoMaximo <= 0) return 0;
    qlonglong n = 0;
    for (int i = 0; i < qMin(largoMaximo, 18); ++i) n = n * 10 + 9;
    return n;
}

std::optional<QString> validarNroDoc(const TipoDocumento& type, const QString& number)
{
    if (type.controlCUIT) {
        const QString digits = cuitDigits(number);
        if (!cuitValida(number) || !type.kinds.accepts(digits)) return AgentText::badDocument;
        return std::nullopt;
    }
    if (number.size() > kNroDocLength) return AgentText::badDocument;
    if (type.largoMaximo > 0 && number.size() > type.largoMaximo) return AgentText::badDocument;
    if (type.soloNumeros) {
        for (QChar c : number)
            if (!c.isDigit() || c.unicode() > 127) return AgentText::badDocument;
    }
    return std::nullopt;
}

std::optional<QString> validarFirmante(DataSession& systemDb, const Record& values)
{
    const QString nombre = values.value("nomApe").toString().trimmed();
    const QString caracter = values.value("caracterDe").toString().trimmed();
    const QString nro = values.value("nroDoc").toString().trimmed();
    if (nombre.isEmpty()) return QStringLiteral("Debe ingresar el nombre y apellido del firmante.");
    if (nombre.size() > kNombreLength)
        return QStringLiteral("El nombre y apellido admite hasta %1 caracteres.").arg(kNombreLength);
    if (caracter.isEmpty()) return QStringLiteral("Debe ingresar el carácter del firmante.");
    if (caracter.size() > kCaracterLength)
        return QStringLiteral("El carácter del firmante admite hasta %1 caracteres.").arg(kCaracterLength);
    bool ok = false;
    const int tipo = values.value("tipoDoc").toInt(&ok);
    const std::optional<TipoDocumento> type = ok ? leerTipoDocumento(systemDb, tipo) : std::nullopt;
    if (!type) return QStringLiteral("El tipo de documento no existe.");
    if (nro.isEmpty()) return QStringLiteral("Debe ingresar el número de documento.");
    return validarNroDoc(*type, nro);
}

std::optional<QString> guardarFirmanteVerificado(DataSession& appDb, DataSession& systemDb, const QString& cuit,
                                                 const Record& values)
{
    try {
        if (auto refusal = validarFirmante(systemDb, values)) return refusal;
        const std::optional<TipoDocumento> type = leerTipoDocumento(systemDb, values.value("tipoDoc").toInt());
        const QString nro = values.value("nroDoc").toString().trimmed();
        Record row{{"nomApe", values.value("nomApe").toString().trimmed()},
                   {"caracterDe", values.value("caracterDe").toString().trimmed()},
                   {"tipoDoc", type->idTipoDoc},
                   {"nroDoc", type->controlCUIT ? cuitDigits(nro) : nro}};
        guardarFirmante(appDb, cuit, row);
    } catch (const Error& e) {
        return e.description();
    }
    return std::nullopt;
}

} // namespace kivar
