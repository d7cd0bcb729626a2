#pragma once
// The seven values that identify a declaration and every row it owns.

#include "store/condition.h"
#include "store/record.h"

#include <QString>

namespace kivar {

struct DeclarationKey {
    QString cuit;
    int año = 0;
    int periodo = 0;
    int secuencia = 0;
    int quincena = 0;
    int nroReg = 0;
    bool retencion = true;

    bool operator==(const DeclarationKey&) const = default;
    bool isValid() const { return año != 0; }
    static DeclarationKey fromRecord(const Record& r);
    void writeTo(Record& r) const;  // asignarClave
};

// condicionDDJJ: the condition selecting the rows of `key`, every column
// prefixed with "prefix." when a prefix is given. Values are bound.
Condition condicionDDJJ(const DeclarationKey& key, const QString& prefix = {});

} // namespace kivar
