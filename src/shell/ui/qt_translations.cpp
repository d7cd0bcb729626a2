/*
 * Loads Qt's Spanish texts into a translator parented to the application and installs it.
 */
#include "shell/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kivar {

QTranslator* cargarTraduccionesQt(QCoreApplication* app)
{
    if (!app) return nullptr;
    auto* translator = new QTranslator(app);
    // qt_es.qm gathers qtbase_es.qm and the other modules' files.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale spanish(QLocale::Spanish);
    // The base catalogue is tried only if the gathered one does not load. A failed installation
    // also falls through to the delete below.
    if ((translator->load(spanish, QStringLiteral("qt"), QStringLiteral("_"), dir)
         || translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace kivar
