#pragma once
// What the regime chooser shows: the regimes the agent is registered in, by
// kind, and for one regime whether its declarations, its interest
// liquidation and its fine liquidation already hold data.

#include "store/data_session.h"

#include <QList>
#include <QString>
#include <optional>

namespace kivar {

namespace RegimeChooserText {
inline const QString root = QStringLiteral("Agentes de recaudación");
inline const QString retentionGroup = QStringLiteral("Agentes de retención");
inline const QString perceptionGroup = QStringLiteral("Agentes de percepción");
inline const QString depositPrefix = QStringLiteral("Depósito de ");
inline const QString interest = QStringLiteral("Liquidación de intereses");
inline const QString fines = QStringLiteral("Liquidación de multas");
inline const QString interestTitle = QStringLiteral("Liquidación de intereses y recargos");
inline const QString titlePrefix = QStringLiteral("Selección régimen a declarar    C.U.I.T. ");
}

struct RegisteredRegime {
    int idReg = 0;
    QString descrip;
    bool operator==(const RegisteredRegime&) const = default;
};

// The regimes of the agent's registrations of one kind: Regimenes joined with
// regsInscripto on idReg, for `cuit`, with Regimenes.ret and retencion true
// (retention) or Regimenes.per true and retencion false (perception), in
// idReg order.
QList<RegisteredRegime> regimenesInscriptos(DataSession& appDb, const QString& cuit, bool retention);

// Why the agent `cuit` cannot declare in regime `idReg` for the kind
// (retention or perception): the regime does not exist, has no such kind, or
// the agent is not registered in it for that kind. nullopt when it can: the
// chooser offers exactly these regimes.
std::optional<QString> regimenDeclarable(DataSession& appDb, const QString& cuit, int idReg, bool retention);

// Which work of a regime already holds data.
struct RegimeWork {
    bool deposits = false;   // ddjj rows of the regime and kind
    bool interest = false;   // liqIntereses rows of the regime
    bool fines = false;      // liqMulta rows of the regime
};
RegimeWork trabajoDelRegimen(DataSession& appDb, const QString& cuit, int idReg, bool retention);

// The node picture for work that holds data ("lleno") or not ("vacio").
QString imagenTrabajo(bool hasData);

// Node keys of the regimes: "c" + idReg + "r" (retention) or "p".
QString claveRegimen(int idReg, bool retention);
// The idReg of a regime key: the text between its first and last character.
std::optional<int> idRegDeClave(const QString& key);
// The kind of a regime key: retention unless it ends in "p".
bool claveEsRetencion(const QString& key);

} // namespace kivar
