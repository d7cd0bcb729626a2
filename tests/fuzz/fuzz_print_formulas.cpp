// What a caller hands the print service: the formula list and the record
// selection. Any text is read or refused with a print error, never run; a
// read formula or selection, written back out, reads as itself, and the
// condition it makes names only columns of the schema.

#include "printing/formula.h"
#include "printing/print_errors.h"
#include "printing/selection.h"
#include "store/decimal.h"
#include "store/schema.h"

#include <cstdlib>

using namespace kivar;

namespace {

QString literal(const QVariant& v)
{
    if (v.userType() == QMetaType::QString) {
        QString t = v.toString();
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    if (v.userType() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toPlainString();
    return QString::number(v.toLongLong());
}

void selection(const QString& text)
{
    static const QStringList tables{QStringLiteral("retenciones"), QStringLiteral("ddjj"), QStringLiteral("pagCuentas")};
    QList<SelectionTerm> terms;
    try {
        terms = parseSelection(text, tables);
    } catch (const PrintError&) {
        return;
    }
    QStringList parts;
    for (const SelectionTerm& t : terms) {
        if (!tables.contains(t.table) || !findColumn(t.table, t.field)) std::abort();
        parts << QStringLiteral("{%1.%2}=%3").arg(t.table, t.field, literal(t.value));
    }
    if (parseSelection(parts.join(QStringLiteral(" and ")), tables) != terms) std::abort();
    const Condition c = selectionCondition(terms);
    if (c.params.size() != terms.size() || c.sql.count(QLatin1Char('?')) != terms.size()) std::abort();
}

void formulas(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<Formula> read;
    try {
        read = parseFormulas(lines);
    } catch (const PrintError&) {
        return;
    }
    if (read.size() != lines.size()) std::abort();
    for (const Formula& f : read) {
        if (!isFormulaName(f.name)) std::abort();
        if (parseFormula(f.name + QStringLiteral("='") + f.value + QLatin1Char('\'')) != f) std::abort();
        if (parseFormula(f.name + QStringLiteral(" = toText(\"") + f.value + QStringLiteral("\")")) != f) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    selection(text);
    formulas(text);
    return 0;
}
