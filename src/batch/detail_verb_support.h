#pragma once
// What the kivar-batch verbs of a declaration's detail share: opening the
// declaration as its form opens, reading field options, and telling refusals.

#include "batch/batch_support.h"
#include "store/refusal.h"
#include "store/decimal.h"

#include <QDate>
#include <optional>

namespace kivar::batch {

// The key options hold whole numbers of their columns' types; false after
// saying which does not.
bool claveNumerica(const Invocation& inv);

// Opens the installation and the declaration the key options name: the agent
// must declare in its regime and kind, the declaration must exist and show
// the tree node `nodo` ("ret", "per", "pagCuentas").
// Returns 0, or the exit status after telling why not.
int abroDeclaracion(RunContext& ctx, const Invocation& inv, const QString& nodo, DeclarationKey& key);

// Field options. Each returns false after telling the user that `option`
// does not hold what it must; a missing option leaves `value` as it was.
bool leoImporte(const Invocation& inv, const QString& option, Money& value);
bool leoEntero(const Invocation& inv, const QString& option, qint64& value);
// The number of a stored row given in `option`: a whole number a row can
// have (32 bits); any other is refused, naming the option and the range.
bool leoNumeroFila(const Invocation& inv, const QString& option, int& value);
bool leoFecha(const Invocation& inv, const QString& option, QDate& value);


// Amounts and dates as the forms show them.
QString importeTexto(Money value);
QString fechaTexto(const QDate& value);

// The usage text of the key options; `kind` names the only kind a verb takes
// (its --kind may then be left out), or is empty when it takes both.
inline QString claveUsage(const char* kind = "")
{
    const QString k = *kind ? QStringLiteral("[--kind %1]").arg(QLatin1String(kind)) : QStringLiteral("--kind ret|per");
    return QStringLiteral("--reg RÉGIMEN ") + k + QStringLiteral(" --year AÑO --month MES --seq SECUENCIA [--quincena Q]");
}

} // namespace kivar::batch
