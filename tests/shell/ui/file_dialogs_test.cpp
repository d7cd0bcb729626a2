// The program's file dialogs show the files' dates and sizes as the program
// writes them, whatever the platform's locale.

#include "shell/regional_check.h"
#include "shell/ui/file_dialogs.h"
#include "shell/ui/folder_chooser.h"
#include "support/modal_driver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <utime.h>

using namespace kivar;
using namespace kivar::test;

namespace {

// Gives a test a temporary folder holding one file and one subfolder with known times, and a
// helper that answers the next dialog. The order matters: nextDialog is called first, then the
// dialog is opened, and its texts are there once the opening call returns.
struct FileDialogs : ::testing::Test {
    QTemporaryDir dir;
    // Copied when the fixture is built, before SetUp changes the locale, so it holds the default
    // that TearDown puts back.
    QLocale before;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        applyProgramLocale();
        QFile f(dir.filePath(QStringLiteral("diciembre.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1600 / 1024 = 1.5625, shown as "1,56 KiB", so the size checks both the decimal comma and
        // the unit.
        ASSERT_EQ(f.write(QByteArray(1600, 'x')), 1600);
        // Bytes left in the buffer would be written at close and replace the modification time set
        // next.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 12, 15), QTime(10, 5)), QFileDevice::FileModificationTime));
        f.close();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("año")));
        // A folder's time through the system: QFile opens no folder.
        const time_t enero = QDateTime(QDate(2026, 1, 2), QTime(9, 0)).toSecsSinceEpoch();
        const utimbuf times{enero, enero};
        ASSERT_EQ(::utime(QFile::encodeName(dir.filePath(QStringLiteral("año"))).constData(), &times), 0);
    }
    // The default locale belongs to the whole process, so later tests would inherit the program's.
    void TearDown() override { QLocale::setDefault(before); }

    // The texts of the row of `name` in the dialog's detail view, once its
    // folder is read; the dialog then accepts `choose`.
    void nextDialog(const QString& name, const QString& choose, QStringList* texts)
    {
        // Captured by value because the handler outlives this call; `texts` stays a pointer, so
        // the caller's list must live until the dialog has closed.
        driveNextModal<QFileDialog>([=](QFileDialog* dialog) {
            dialog->setViewMode(QFileDialog::Detail);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QElapsedTimer clock;
            clock.start();
            QModelIndex row;
            // The folder is read in the background, so events run until the row has its date or
            // five seconds pass. Without a row `texts` stays empty and the test's size check
            // fails.
            while (view && clock.elapsed() < 5000) {
                QApplication::processEvents();
                const QModelIndex root = view->rootIndex();
                for (int r = 0; r < view->model()->rowCount(root); ++r)
                    if (view->model()->index(r, 0, root).data().toString() == name) row = view->model()->index(r, 0, root);
                if (row.isValid() && !row.siblingAtColumn(3).data().toString().isEmpty()) break;
            }
            for (int c = 0; c < 4 && row.isValid(); ++c) *texts << row.siblingAtColumn(c).data().toString();
            // Typed, as the user would: selectFile leaves a focused name entry alone.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(choose);
            // QFileDialog makes accept protected and QDialog makes it public; the call is virtual,
            // so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept: the choice checked
            // A refused choice leaves the dialog open, and the test would wait on it, so it is
            // reported and rejected.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog did not take " << choose.toStdString();
                dialog->reject();
            }
        });
    }
};

} // namespace

TEST_F(FileDialogs, DatesAndSizesInTheProgramsConventions)
{
    const QString file = dir.filePath(QStringLiteral("diciembre.txt"));
    const QString folder = dir.filePath(QStringLiteral("año"));
    struct Case {
        const char* what;
        std::function<QString()> open;
        QString row, chosen, size, date;
    };
    // "registro.txt" and "copia" are not made by SetUp, as a save or a new folder names something
    // new. A folder's size is blank, and 02/01/2026 for 2 January shows that the day comes first.
    const QList<Case> cases = {
        {"abrir", [&] { return archivoParaAbrir(nullptr, dir.path(), QStringLiteral("Todos los archivos (*)")); },
         "diciembre.txt", file, "1,56 KiB", "15/12/2025 10:05"},
        {"guardar", [&] { return archivoParaGuardar(nullptr, dir.path(), QStringLiteral("Todos los archivos (*)")); },
         "diciembre.txt", dir.filePath(QStringLiteral("registro.txt")), "1,56 KiB", "15/12/2025 10:05"},
        {"carpeta", [&] { return DialogFolderChooser().existingFolder(nullptr, QStringLiteral("Copia"), dir.path()); },
         "año", folder, "", "02/01/2026 09:00"},
        {"carpeta nueva", [&] { return DialogFolderChooser().newFolder(nullptr, QStringLiteral("Copia"), dir.filePath("copia")); },
         "año", dir.filePath(QStringLiteral("copia")), "", "02/01/2026 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList texts;
        nextDialog(c.row, c.chosen, &texts);
        EXPECT_EQ(QFileInfo(c.open()).absoluteFilePath(), QFileInfo(c.chosen).absoluteFilePath());
        // Stops here when the row was not found, since the indexing below needs all four columns.
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts[0], c.row);
        EXPECT_EQ(texts[1], c.size);
        EXPECT_EQ(texts[3], c.date);
    }
}
