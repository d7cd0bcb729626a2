#include "agent/ui/aplicar_tipo_doc.h"

#include "agent/document_type.h"

namespace kivar {

namespace {
void switchEntry(QWidget* entry, bool on, const QString& fieldName)
{
    entry->setEnabled(on);
    entry->setVisible(on);
    entry->setProperty("dataField", on ? fieldName : QString());
}

// The length the entry was built with (the width of the stored field). It is
// kept with the entry the first time a type is applied, so that a type
// without a length of its own gives the entry back its full width.
int designLength(QLineEdit* entry)
{
    static const char* const kProperty = "designMaxLength";
    const QVariant kept = entry->property(kProperty);
    if (kept.isValid()) return kept.toInt();
    entry->setProperty(kProperty, entry->maxLength());
    return entry->maxLength();
}
} // namespace

void aplicarTipoDoc(DataSession& systemDb, QComboBox* combo, ValidatedField* plainEntry, CuitField* cuitEntry,
                    QLabel* label, const QString& fieldName)
{
    const int fullLength = designLength(plainEntry);
    plainEntry->setValue(QVariant());
    cuitEntry->setValue(QString());
    if (combo->currentIndex() < 0) {
        switchEntry(plainEntry, false, fieldName);
        switchEntry(cuitEntry, false, fieldName);
        label->setEnabled(false);
        return;
    }
    const std::optional<TipoDocumento> type = leerTipoDocumento(systemDb, combo->currentData().toInt());
    if (!type)
        throw DbError(DbErrorNumber::General,
                      QStringLiteral("No se encontró el tipo de documento %1.").arg(combo->currentData().toString()));
    label->setEnabled(true);
    switchEntry(plainEntry, !type->controlCUIT, fieldName);
    switchEntry(cuitEntry, type->controlCUIT, fieldName);
    // The label names (and its shortcut reaches) the entry in use.
    label->setBuddy(type->controlCUIT ? static_cast<QWidget*>(cuitEntry) : plainEntry);
    if (type->controlCUIT) {
        cuitEntry->kinds = type->kinds;
        return;
    }
    plainEntry->tipodatos = type->soloNumeros ? 2 : 1;
    plainEntry->maxlength = type->largoMaximo;
    plainEntry->nromax = type->largoMaximo > 0 ? QVariant(nroMaximo(type->largoMaximo)) : QVariant();
    plainEntry->mascara = type->mascara;
    plainEntry->setMaxLength(type->largoMaximo > 0 ? qMin(type->largoMaximo, fullLength) : fullLength);
}

} // namespace kivar
