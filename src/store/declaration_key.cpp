/*
 * Moves a declaration's key between a record and the struct, and turns it into a bound SQL
 * condition. fromRecord and writeTo use the same column names, so a key written to a record reads
 * back from it.
 */
#include "store/declaration_key.h"

#include "store/schema.h"

namespace kivar {

DeclarationKey DeclarationKey::fromRecord(const Record& r)
{
    return {r.value("cuit").toString(), r.value("año").toInt(), r.value("periodo").toInt(),
            r.value("secuencia").toInt(), r.value("quincena").toInt(), r.value("nroReg").toInt(),
            r.value("retencion").toBool()};
}

void DeclarationKey::writeTo(Record& r) const
{
    r.setValue("cuit", cuit);
    r.setValue("año", año);
    r.setValue("periodo", periodo);
    r.setValue("secuencia", secuencia);
    r.setValue("quincena", quincena);
    r.setValue("nroReg", nroReg);
    r.setValue("retencion", retencion);
}

Condition condicionDDJJ(const DeclarationKey& key, const QString& prefix)
{
    const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char('.');
    QStringList parts;
    for (const QString& c : declarationKeyColumns()) parts << p + c + QStringLiteral("=?");
    // Values bind by position, so this list must follow the order of declarationKeyColumns();
    // otherwise a value would be compared with another column.
    return {parts.join(QStringLiteral(" and ")),
            {key.cuit, key.año, key.periodo, key.secuencia, key.quincena, key.nroReg, key.retencion}};
}

} // namespace kivar
