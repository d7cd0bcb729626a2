// Qt's own dialogs speak Spanish.

#include "shell/ui/qt_translations.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QKeySequence>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace kivar;

// Loads the Spanish translations into the application object, checks texts from several Qt
// contexts, then takes them out again. That object is shared by the whole process, so a translator
// left installed would change the texts later tests see.
TEST(QtTranslations, TheFileDialogAndStandardButtonsAreInSpanish)
{
    QTranslator* t = cargarTraduccionesQt(qApp);
    ASSERT_NE(t, nullptr) << "the platform's Qt translations (qt6-translations-l10n) are missing";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // What the platform's translation leaves in English or names otherwise than the keyboard.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), "Carpeta");
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText), "Ctrl+Q");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Folder"), "Carpeta");
    // English coming back afterwards shows that the Spanish texts came from this translator.
    QCoreApplication::removeTranslator(t);
    delete t;
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), "Folder");
}
