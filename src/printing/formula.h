#pragma once
// Report formulas as callers write them: name='value' or name= toText('value').
// The value is taken literally between the outer quotes (it may hold quotes
// itself, as in O'Brien); it is never evaluated.

#include <QList>
#include <QString>
#include <QStringList>

namespace kivar {

struct Formula {
    QString name;
    QString value;
    bool operator==(const Formula&) const = default;
};

// Throws PrintError 20515 when `text` is neither form.
Formula parseFormula(const QString& text);
QList<Formula> parseFormulas(const QStringList& texts);

// A report name, table or field: a letter or "_", then letters, digits or "_".
bool isFormulaName(const QString& name);

} // namespace kivar
