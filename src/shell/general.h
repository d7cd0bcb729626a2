#pragma once
// Small routines many forms share: the current declaration's basis, the
// verification number of the official forms, the totals caption and the
// month entry checks.

#include "shell/run_context.h"
#include "store/decimal.h"

#include <QString>

class QObject;

namespace kivar {

// True when the current declaration is on the accrual basis (percibido false).
bool esDevengado(RunContext& ctx);

// An amount as the verification routine takes it: 13 integer digits and two
// decimals without separator (15 characters), with a leading minus sign for a
// negative amount (16). Throws Error when the amount has more than 13 digits.
QString textoVerificador(Money amount);

// The file name of the verification library inside the system folder.
QString verificationLibraryPath(const QString& dir);

// The verification number printed on official forms, 0–65535, computed by
// kivar_verificar of the verification library in systemDir() (or `libraryDir`
// when given). A missing or unusable library is thrown as an Error.
int numeroVerificador(Money a, Money b, Money c, Money d);
int numeroVerificador(Money a, Money b, Money c, Money d, const QString& libraryDir);

// "Totales", "Totales para la operación" or "Totales para las N operaciones".
QString leyendaTotales(int operaciones);
// The caption for the rows of `table` that belong to the current declaration.
QString leyendaTotales(RunContext& ctx, const QString& table);

struct MonthCheck {
    bool ok = true;
    QString message;  // empty when ok
};
namespace MonthText {
inline const QString badNumber = QStringLiteral("El número ingresado no es un mes válido.");
inline const QString badDatum = QStringLiteral("El dato ingresado no es un mes válido.");
}
// A month entry: empty, or a whole number from 1 to 12.
MonthCheck validarMes(const QString& value);
// The same, telling the user with ShowMessage and focusing `control` when not valid.
bool validarMes(Notifier& notifier, const QString& value, QObject* control);

// True when every character of `text` occurs in `allowed` (true for "").
bool soloCaracteres(const QString& text, const QString& allowed);

} // namespace kivar
