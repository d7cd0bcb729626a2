/*
 * Builds fixed Argentine conventions and tests them by writing a sample amount and a sample date
 * and inspecting the resulting text. The checks without arguments feed the program's own locale
 * and date format to the general overloads, which take their conventions as arguments and so do
 * not depend on the default locale. The date check relies on one parser for both directions: it
 * reads the sample, then reads back what the locale wrote.
 */
#include "shell/regional_check.h"

#include <QDate>
#include <QRegularExpression>

namespace kivar {

namespace RegionalText {
// The extern declaration in the header gives these constants external linkage; without it a
// namespace-scope const would stay local to this file.
const QString numberSettings = QStringLiteral(
    "ERROR DE CONFIGURACION DEL PROGRAMA \n"
    "Para que el sistema funcione en las condiciones bajo las cuales ha sido creado los importes "
    "deben escribirse de la siguiente manera:\n"
    "Separador de decimales : , (coma)\n"
    "Separador de miles : . (punto)\n"
    "Las convenciones regionales del programa no los dan: reinstale el programa.");
const QString dateSettings = QStringLiteral(
    "ERROR DE CONFIGURACION DEL PROGRAMA \n"
    "Las fechas del programa no se escriben de forma compatible con los testeos realizados "
    "al sistema que intenta ejecutar. Esto puede provocar errores inesperados. Como medida preventiva le "
    "pedimos por favor reinstale el programa.\n"
    "Las fechas deben escribirse como se indica: \n"
    "Formato de fecha: dd/MM/aaaa\n"
    "Separador: /");
} // namespace RegionalText

QLocale programLocale() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

void applyProgramLocale() { QLocale::setDefault(programLocale()); }

bool convencionNumericaCorrecta() { return formatoNumericoCorrecto(programLocale()); }

// Tests the explicit format, not the locale's short one, whose year may have only two digits and
// so fail the length test.
bool convencionFechaCorrecta() { return formatoFechaCorrecto(kProgramDateFormat, programLocale()); }

bool formatoNumericoCorrecto(const QString& groupSeparator, const QString& decimalPoint)
{
    // The mask "0,000.00" always groups, whatever the locale's minimum grouping.
    const QString text = QStringLiteral("1") + groupSeparator + QStringLiteral("500") + decimalPoint
                         + QStringLiteral("33");
    if (text.size() < 6) return false;
    // With "." and "," the text is "1.500,33", so indexes 1 and 5 hold the separators; an empty
    // group separator puts "5" at index 1 and the check fails.
    const QChar thousands = text.at(1);
    const QChar decimals = text.at(5);
    return thousands != decimals && thousands == QLatin1Char('.') && decimals == QLatin1Char(',');
}

bool formatoNumericoCorrecto(const QLocale& locale)
{
    return formatoNumericoCorrecto(locale.groupSeparator(), locale.decimalPoint());
}

namespace {

// Reads the three numbers of `text` in the order in which the format names
// day, month and year; two-digit years fall in 1930–2029.
QDate readInFormatOrder(const QString& text, const QString& format)
{
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0) return {};
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
    if (parts.size() != 3) return {};
    QList<QPair<qsizetype, char>> order{{d, 'd'}, {m, 'M'}, {y, 'y'}};
    // Sorting by position pairs each number with its field: "dd/MM/yyyy" gives 0, 3, 6, so
    // "10/12/90" becomes 10 December 1990.
    std::sort(order.begin(), order.end());
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const int v = parts.at(i).toInt();
        switch (order.at(i).second) {
        case 'd': day = v; break;
        case 'M': month = v; break;
        default:
            year = v;
            if (parts.at(i).size() <= 2) year += v < 30 ? 2000 : 1900;
        }
    }
    return QDate(year, month, day);
}

} // namespace

bool formatoFechaCorrecto(const QString& shortDateFormat, const QLocale& locale)
{
    const QDate date = readInFormatOrder(QStringLiteral("10/12/90"), shortDateFormat);
    // A year-first format stops here, since 90 would be the day.
    if (!date.isValid()) return false;
    const QString written = locale.toString(date, shortDateFormat);
    if (written.size() != 10 || !written.contains(QLatin1Char('/'))) return false;
    const QDate back = readInFormatOrder(written, shortDateFormat);
    // Catches month-first formats: "MM/dd/yyyy" reads 12 October 1990 and writes "10/12/1990",
    // which passes the length test but reads back as month 10.
    return back.isValid() && back.month() == 12;
}

bool formatoFechaCorrecto(const QLocale& locale)
{
    return formatoFechaCorrecto(locale.dateFormat(QLocale::ShortFormat), locale);
}

} // namespace kivar
