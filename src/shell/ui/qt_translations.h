#pragma once
// Qt's own texts (the open and save dialogs, the print dialog, the standard
// buttons) in Spanish, from the platform's translations of Qt.

class QCoreApplication;
class QTranslator;

namespace kivar {

// Installs Qt's Spanish translation in `app`; the translator (owned by
// `app`), or null when the platform has none.
QTranslator* cargarTraduccionesQt(QCoreApplication* app);

} // namespace kivar
