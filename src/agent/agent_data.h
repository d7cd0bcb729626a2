#pragma once
// The agent's own data: who signs its declarations (datosEmpresa) and the
// regimes in which it is registered as retention or perception agent
// (regsInscripto). The agent data form and kivar-batch both go through here.

#include "store/refusal.h"
#include "store/data_session.h"
#include "store/notifier.h"

#include <QList>
#include <QString>
#include <optional>

namespace kivar {

namespace AgentText {
inline const QString caption = QStringLiteral("Datos generales");
inline const QString signerNote = QStringLiteral("Debe completar los datos del firmante para poder realizar la liquidación");
inline const QString noRegime = QStringLiteral("Debe seleccionar al menos un régimen.");
inline const QString regimesNotStored = QStringLiteral("No se guardaron los régimenes seleccionados");
inline const QString bothBases = QStringLiteral(
    "No se puede seleccionar ambas opciones (Devengado y Percibido) para el Régimen General de Percepción.");
inline const QString badDocument = QStringLiteral("El número de documento ingresado es incorrecto.");
}

// One regime as the agent data lists show it.
struct RegimeItem {
    int idReg = 0;
    QString descrip;
    bool operator==(const RegimeItem&) const = default;
};

// The query behind each regime list: the regimes of Regimenes (linked into
// the application database) that are retention (`retention` true) or
// perception regimes, in idReg order; columns idReg and descrip.
QString regimeListSql(bool retention);
QList<RegimeItem> regimeList(DataSession& appDb, bool retention);

// The agent's registrations of one kind, in idReg order: the regimes of
// that kind joined with the agent's regsInscripto rows whose retencion
// equals `retention`.
QList<int> registeredRegimes(DataSession& appDb, const QString& cuit, bool retention);

// The general perception regime appears on accrual and on cash basis at
// positions 3 and 4 of the perception list: both may not be chosen.
// `perceptionChecked` holds the check state of each list position.
// Returns the message to show, or nullopt when the choice is allowed.
std::optional<QString> reglaDevengadoPercibido(const QList<bool>& perceptionChecked);

// Checks a choice of regimes given by number rather than picked from the
// lists: every retention id must be a retention regime and every perception
// id a perception regime, and the accrual/cash rule must hold for the
// positions the perception ids take in their list. Returns the message to
// show, or nullopt. Throws DbError.
std::optional<QString> verificarRegimenes(DataSession& appDb, const QList<int>& retIds, const QList<int>& perIds);

// Replaces the agent's registrations with one row per retention id
// (retencion true) and per perception id (retencion false), in one
// transaction. Returns the message to show on a refusal or failure, in
// which case regsInscripto is left as it was; nullopt when stored.
std::optional<QString> guardarRegimenes(DataSession& appDb, const QString& cuit, const QList<int>& retIds,
                                        const QList<int>& perIds);

// The agent's datosEmpresa row, or nullopt when there is none.
std::optional<Record> cargarFirmante(DataSession& appDb, const QString& cuit);

// Stores the signer fields present in `values` (nomApe, caracterDe,
// tipoDoc, nroDoc; any other field is ignored) into the agent's row, adding
// the row when there is none. A field absent from `values` keeps its stored
// value. A failure is thrown as DbError and changes nothing.
void guardarFirmante(DataSession& appDb, const QString& cuit, const Record& values);

// The width of a signer field of datosEmpresa (nomApe, caracterDe, nroDoc)
// as the schema gives it.
int anchoCampoFirmante(const QString& field);

// The one way the agent's data is stored, by the agent data form and by
// kivar-batch alike: the signer is checked (validarFirmante, a Warning
// naming the entry) and stored as firmanteNormalizado gives it; when
// `storeRegimes`, the registrations first (guardarRegimenes, a refusal as a
// Message). Either everything is stored or nothing is; a failure of the
// store comes back as an Error.
std::optional<Refusal> guardarDatosAgente(DataSession& appDb, DataSession& systemDb, const QString& cuit,
                                          bool storeRegimes, const QList<int>& retIds, const QList<int>& perIds,
                                          const Record& signer);

} // namespace kivar
