/*
 * Looks up document types in the system database and uses their rules to check and normalise a
 * signer. validarFirmante goes through the entries in turn and leaves the number to validarNroDoc,
 * which follows the flags and length of the type read by leerTipoDocumento. firmanteNormalizado
 * then builds the record to store and relies on that check having passed. Text is trimmed the same
 * way in both, so the lengths checked are the lengths stored.
 */
#include "agent/document_type.h"

#include "agent/agent_data.h"

namespace kivar {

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

// Builds the largest number of the given length by appending nines: length 3 goes 9, 99, 999. The
// cap of 18 keeps the result within 64 bits, where nineteen nines would overflow. A length of zero
// or less gives 0.
qlonglong nroMaximo(int largoMaximo)
{
    if (largoMaximo <= 0) return 0;
    qlonglong n = 0;
    for (int i = 0; i < qMin(largoMaximo, 18); ++i) n = n * 10 + 9;
    return n;
}

std::optional<QString> validarNroDoc(const TipoDocumento& type, const QString& number)
{
    // A type under CUIT control is judged by the CUIT rules alone: the number must be valid and
    // its digits must suit the kinds of person the type accepts. The width, length and digit tests
    // below are not reached.
    if (type.controlCUIT) {
        const QString digits = cuitDigits(number);
        if (!cuitValida(number) || !type.kinds.accepts(digits)) return AgentText::badDocument;
        return std::nullopt;
    }
    if (number.size() > anchoCampoFirmante(QStringLiteral("nroDoc"))) return AgentText::badDocument;
    // A maximum of 0 means the type sets no limit of its own, which leaves the column width as the
    // only one.
    if (type.largoMaximo > 0 && number.size() > type.largoMaximo) return AgentText::badDocument;
    if (type.soloNumeros) {
        for (QChar c : number)
            if (!c.isDigit() || c.unicode() > 127) return AgentText::badDocument;
    }
    return std::nullopt;
}

// Stops at the first entry that fails, so the user gets one message at a time, in the order name,
// capacity, document type, number. The type has to be settled before the number, whose rules
// depend on it.
std::optional<Refusal> validarFirmante(DataSession& systemDb, const Record& values)
{
    const auto refuse = [](const QString& text, const char* field) {
        return Refusal{MessageKind::Warning, text, QString::fromLatin1(field)};
    };
    const QString nombre = values.value("nomApe").toString().trimmed();
    const QString caracter = values.value("caracterDe").toString().trimmed();
    const QString nro = values.value("nroDoc").toString().trimmed();
    const int nombreWidth = anchoCampoFirmante(QStringLiteral("nomApe"));
    const int caracterWidth = anchoCampoFirmante(QStringLiteral("caracterDe"));
    if (nombre.isEmpty()) return refuse(QStringLiteral("Debe ingresar el nombre y apellido del firmante."), "txtNombre");
    if (nombre.size() > nombreWidth)
        return refuse(QStringLiteral("El nombre y apellido admite hasta %1 caracteres.").arg(nombreWidth), "txtNombre");
    if (caracter.isEmpty()) return refuse(QStringLiteral("Debe ingresar el carácter del firmante."), "txtCaracter");
    if (caracter.size() > caracterWidth)
        return refuse(QStringLiteral("El carácter del firmante admite hasta %1 caracteres.").arg(caracterWidth),
                      "txtCaracter");
    // A missing or non-numeric type leaves ok false; the lookup is then skipped and the answer is
    // the same as for a type that is not in the table.
    bool ok = false;
    const int tipo = values.value("tipoDoc").toInt(&ok);
    const std::optional<TipoDocumento> type = ok ? leerTipoDocumento(systemDb, tipo) : std::nullopt;
    if (!type) return refuse(QStringLiteral("El tipo de documento no existe."), "cboTipoDoc");
    if (nro.isEmpty()) return refuse(QStringLiteral("Debe ingresar el número de documento."), "txtNroDoc");
    if (auto refusal = validarNroDoc(*type, nro)) return refuse(*refusal, "txtNroDoc");
    return std::nullopt;
}

// Call it only with values that validarFirmante has accepted: the type is dereferenced without a
// test, and an unknown tipoDoc would be undefined behaviour. For a type under CUIT control the
// stored number is what cuitDigits returns; for the others it is the trimmed entry.
Record firmanteNormalizado(DataSession& systemDb, const Record& values)
{
    const std::optional<TipoDocumento> type = leerTipoDocumento(systemDb, values.value("tipoDoc").toInt());
    const QString nro = values.value("nroDoc").toString().trimmed();
    return {{"nomApe", values.value("nomApe").toString().trimmed()},
            {"caracterDe", values.value("caracterDe").toString().trimmed()},
            {"tipoDoc", type->idTipoDoc},
            {"nroDoc", type->controlCUIT ? cuitDigits(nro) : nro}};
}

} // namespace kivar
