#include "shell/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kivar {

namespace {

// Texts the platform's Spanish translation of Qt leaves in English (the
// file kinds of the file dialogs, under a context it does not know) or
// names otherwise than a Spanish keyboard prints them ("Control"): asked
// before that translation.
class CompletedQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        const QByteArrayView ctx(context), text(source);
        if (ctx == "QAbstractFileIconProvider" || ctx == "QFileIconProvider") {
            if (text == "Folder") return QStringLiteral("Carpeta");
            if (text == "File") return QStringLiteral("Archivo");
            if (text == "Drive") return QStringLiteral("Unidad");
            if (text == "Unknown") return QStringLiteral("Desconocido");
        }
        if (ctx == "QShortcut" && text == "Ctrl") return QStringLiteral("Ctrl");
        return {};
    }
};

} // namespace

QTranslator* cargarTraduccionesQt(QCoreApplication* app)
{
    if (!app) return nullptr;
    auto* translator = new QTranslator(app);
    // qt_es.qm gathers qtbase_es.qm and the other modules' files.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale spanish(QLocale::Spanish);
    if ((translator->load(spanish, QStringLiteral("qt"), QStringLiteral("_"), dir)
         || translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        && QCoreApplication::installTranslator(translator)) {
        QCoreApplication::installTranslator(new CompletedQtTexts(translator));  // removed and freed with it
        return translator;
    }
    delete translator;
    return nullptr;
}

} // namespace kivar
