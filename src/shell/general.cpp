/*
 * Gives forms a basis check, a verification number, a totals caption and checks on typed entries.
 * The verification number takes the longest path: each of four amounts becomes a fixed-width text,
 * a library is loaded from the system folder and its kivar_verificar gets the four texts. The
 * overloads that take a RunContext or a Notifier add a row count or a message to a plain version
 * that needs neither.
 */
#include "shell/general.h"

#include "shell/installation.h"
#include "store/form_kit.h"

#include "verifier.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace kivar {

namespace {
// The number the program reports a missing or unusable library with.
constexpr int kLibraryError = 48;
}

bool esDevengado(RunContext& ctx)
{
    // Both conditions must hold on one ddjj row, so the answer is also false when the current
    // declaration has no row.
    return FormKit::Exists(ctx.appDb, QStringLiteral("ddjj"),
                           ctx.currentWhere && Condition{QStringLiteral("percibido=?"), {false}});
}

QString textoVerificador(Money amount)
{
    // The mask pads to 13 integer digits: 1234.5 becomes 0000000001234.50, 16 characters, and
    // leaves here as 000000000123450. Further integer digits widen the text, so its length alone
    // shows an amount that does not fit.
    QString text = formatMask(amount, QStringLiteral("0000000000000.00"));
    const int width = amount.isNegative() ? 17 : 16;
    if (text.size() != width)
        throw Error(DbErrorNumber::General,
                    QStringLiteral("El importe %1 excede las 13 cifras enteras del número verificador.")
                        .arg(formatMask(amount, QStringLiteral("#,###,##0.00"))));
    text.remove(text.size() - 3, 1);  // the decimal separator
    return text;
}

QString verificationLibraryPath(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("libkivarverif.so"));
}

int numeroVerificador(Money a, Money b, Money c, Money d)
{
    return numeroVerificador(a, b, c, d, systemDir());
}

int numeroVerificador(Money a, Money b, Money c, Money d, const QString& libraryDir)
{
    // The byte arrays are named locals because fn gets bare pointers into them, which must stay
    // valid until it returns.
    const QByteArray ta = textoVerificador(a).toLatin1();
    const QByteArray tb = textoVerificador(b).toLatin1();
    const QByteArray tc = textoVerificador(c).toLatin1();
    const QByteArray td = textoVerificador(d).toLatin1();

    const QString path = verificationLibraryPath(libraryDir);
    if (!QFileInfo::exists(path))
        throw Error(kLibraryError,
                    QStringLiteral("No se encontró la biblioteca de verificación %1: no se puede calcular el "
                                   "número verificador.")
                        .arg(QDir::toNativeSeparators(path)));
    QLibrary lib(path);
    // resolve loads the library when needed, so a file that cannot be loaded and one without the
    // symbol both end as a null fn.
    auto fn = reinterpret_cast<kivar_verificar_fn>(lib.resolve("kivar_verificar"));
    if (!fn)
        throw Error(kLibraryError, QStringLiteral("La biblioteca de verificación %1 no se puede usar: %2")
                                       .arg(QDir::toNativeSeparators(path), lib.errorString()));
    const int r = fn(ta.constData(), tb.constData(), tc.constData(), td.constData());
    // A negative result is moved to the upper half of the 16-bit range: -1 becomes 65535 and
    // -32768 becomes 32768.
    return r < 0 ? r + 65536 : r;
}

QString leyendaTotales(int operaciones)
{
    if (operaciones == 0) return QStringLiteral("Totales");
    if (operaciones == 1) return QStringLiteral("Totales para la operación");
    return QStringLiteral("Totales para las %1 operaciones").arg(operaciones);
}

QString leyendaTotales(RunContext& ctx, const QString& table)
{
    return leyendaTotales(FormKit::Count(ctx.appDb, table, ctx.currentWhere));
}

MonthCheck validarMes(const QString& value)
{
    // Only a truly empty value passes here. One made of spaces is trimmed to nothing, is no whole
    // number and is refused below.
    if (value.isEmpty()) return {};
    const QString t = value.trimmed();
    bool whole = false;
    const int n = t.toInt(&whole);
    if (whole) {
        if (n >= 1 && n <= 12) return {};
        return {false, MonthText::badNumber};
    }
    // A number that is not whole is a number, but never a month.
    if (FormKit::toDecimal(t)) return {false, MonthText::badNumber};
    return {false, MonthText::badDatum};
}

bool validarMes(Notifier& notifier, const QString& value, QObject* control)
{
    const MonthCheck check = validarMes(value);
    if (!check.ok) notifier.ShowMessage(check.message, control);
    return check.ok;
}

bool soloCaracteres(const QString& text, const QString& allowed)
{
    for (const QChar c : text)
        if (!allowed.contains(c)) return false;
    return true;
}

} // namespace kivar
