// frmGenerar copies an encoded submission: into a folder, or over removable
// volumes (folders of a set capacity here) with the user swapping them at
// each prompt; the declaration is marked as generated only after a whole copy.

#include "presentation/ui/frm_generar.h"
#include "presentation/submission_encoding.h"
#include "presentation_ui_fixture.h"
#include "support/folder_volumes.h"
#include "support/modal_driver.h"
#include "support/file_contents.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace kivar;
using namespace kivar::test;

namespace {

// The source file, the stick and the destination folders all live under media, which is deleted
// with the fixture. The window keeps working with the address of volumes, so volumes is declared
// before form and is destroyed after it.
struct Generar : ::testing::Test, PresentationUiFixture {
    QTemporaryDir media;
    FolderVolumes volumes;
    std::unique_ptr<frmGenerar> form;
    QByteArray encoded;
    QStringList asked;  // the "Atención...!!!" questions, in order

    Generar()
    {
        mensual();
        // 1500 bytes fit whole in the default capacity of open() but not in a volume of 1000, so
        // the same source serves the one-part and the two-part tests.
        encoded.resize(1500);
        // The bytes repeat A to Z, so a part cut at the wrong place would show. The second part
        // starts at byte 980, and 980 % 26 is 18, the letter S.
        for (int i = 0; i < encoded.size(); ++i) encoded[i] = char('A' + i % 26);
        QFile f(media.filePath("genTmpAR.dat"));
        // A constructor cannot use the fatal gtest assertions, so a source that cannot be written
        // is reported by throwing.
        if (!f.open(QIODevice::WriteOnly) || f.write(encoded) != encoded.size()) throw std::runtime_error("source");
        QDir(media.path()).mkpath("stick");
        volumes.capacity = 1000;
        volumes.list = {{"USB", media.filePath("stick")}};
        // No options window runs in these tests, so the form number it would leave in the context
        // is set by hand.
        ctx.formNumber = FormNumber::PresentationAndDeposit;
    }
    // Each call replaces the window with a new one on the same context. The capacity decides the
    // number of parts: 1400000 gives one and 1000 gives two.
    void open(qint64 capacity = 1400000)
    {
        form = std::make_unique<frmGenerar>(ctx);
        form->setVolumeSource(&volumes);
        // The volume source is set before prepare, after which the window already lists the
        // volumes. The 12 comes back in the file header as 000012. A failed ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(form->prepare({"genTmpAR.dat", media.path(), "004512F5011.dat", "004512F5011.dat", 12, capacity}));
    }
    void aceptar()
    {
        // Captions carry a '&' for the shortcut key, which is removed before comparing. click()
        // runs the connected code before it returns, so a test can look at the copied files
        // straight afterwards.
        for (auto* b : form->findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == "Aceptar") return b->click();
        FAIL();
    }
    // Answers the next questions in turn: true presses OK or Retry, false
    // Cancel; `before` runs as each shows (the user swapping the stick).
    void answer(QList<bool> answers, std::function<void(const QString&)> before = {})
    {
        // The list shrinks by one with each box, and an empty list ends the chain with no further
        // driver waiting.
        if (answers.isEmpty()) return;
        const bool yes = answers.takeFirst();
        // The order inside matters: `before` changes the volume while the question is still open,
        // then the driver for the next question is armed, and only then is the button pressed.
        // Pressing it lets the copy go on, and that may show the next box at once, with nobody to
        // answer it if the driver were armed later.
        driveNextModal<QMessageBox>([=, this](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), "Atención...!!!");
            asked << box->text();
            if (before) before(box->text());
            answer(answers, before);
            const auto which = box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Retry;
            box->button(yes ? which : QMessageBox::Cancel)->click();
        });
    }
    // Takes the stick out (its folder renamed `kept`) and puts an empty one in.
    void swap(const QString& kept)
    {
        // The new folder takes the old path, so the "USB" entry of volumes.list stays valid and
        // now points to an empty volume.
        ASSERT_TRUE(QDir().rename(media.filePath("stick"), media.filePath(kept)));
        QDir(media.path()).mkpath("stick");
    }
    // Reads the mark from the row of this declaration in the database, so the tests see what was
    // stored and not the state of the window.
    bool genero() { return FormKit::Lookup(ctx.appDb, "ddjj", "genero", condicionDDJJ(decl), false).toBool(); }
};

TEST_F(Generar, OpensOnTheTransferTabAndCopiesIntoTheFolderWithItsHeader)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Generar declaración jurada");
    EXPECT_EQ(form->tabDestino()->currentIndex(), 1);
    EXPECT_EQ(form->tabDestino()->tabText(0), "  Vía &disquete");
    EXPECT_EQ(form->tabDestino()->tabText(1), "  &Transferencia  electrónica");
    EXPECT_EQ(form->cboDisqueteras()->currentText(), "USB");
    EXPECT_TRUE(form->findChild<QPushButton*>("cmdFormatear")->isEnabled());
    const QString folder = media.filePath("envio");
    QDir().mkpath(folder);
    form->cambioCarpeta(folder);
    EXPECT_EQ(form->destino(), folder);

    aceptar();
    // The header takes 20 bytes with its line break: the part, the number of parts and the 12 in
    // six digits, here part 01 of 01. The encoded bytes follow unchanged.
    EXPECT_EQ(fileContents(folder + "/004512F5011.dat"), "HEAD10 01 01 000012\n" + encoded);
    EXPECT_EQ(notifier.last(), "El proceso finalizó correctamente.\nArchivo escrito: " + folder + "/004512F5011.dat");
    EXPECT_TRUE(genero());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->findChild<QLabel*>("lblPorc")->text(), "Porcentaje completado: 100%");
    EXPECT_EQ(form->progressBar()->value(), 100);  // as its text says
}

// The arrow keys move through the folders; "Destino" follows them, Enter
// writes into the folder it names, and the next generation offers it again.
TEST_F(Generar, TheKeyboardChoosesTheFolderAndTheNextGenerationOffersIt)
{
    const QString envio = media.filePath("envio");
    for (const char* sub : {"a", "b"}) QDir().mkpath(envio + "/" + sub);
    open();
    form->show();
    form->cambioCarpeta(envio);
    auto* tree = form->findChild<QTreeView*>("dirDirectorio");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex parent = model->index(envio);
    QElapsedTimer clock;
    clock.start();
    // QFileSystemModel reads folders in another thread and delivers them through events, so its
    // rows appear only while events are processed. Without this wait the keys below could find
    // "envio" still empty. The limit of 5 seconds makes a missing folder fail at the next check
    // and not hang.
    while (model->rowCount(parent) < 2 && clock.elapsed() < 5000) {
        model->fetchMore(parent);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(model->rowCount(parent), 2);
    tree->setFocus();
    const auto key = [&](int k) {
        // The event goes straight to the tree and is handled before sendEvent returns, so the
        // current folder can be read right after each key.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(tree, &press);
    };
    key(Qt::Key_Right);  // opens "envio"
    key(Qt::Key_Down);   // its first folder
    const QString chosen = model->filePath(tree->currentIndex());
    // Either folder is accepted, so the test does not depend on how the model sorts them.
    ASSERT_TRUE(chosen == envio + "/a" || chosen == envio + "/b") << chosen.toStdString();
    EXPECT_EQ(form->destino(), chosen);

    key(Qt::Key_Return);
    EXPECT_EQ(fileContents(chosen + "/004512F5011.dat"), "HEAD10 01 01 000012\n" + encoded);
    EXPECT_EQ(notifier.last(), "El proceso finalizó correctamente.\nArchivo escrito: " + chosen + "/004512F5011.dat");
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // This is a new window, so the folder it offers was remembered outside the one just closed.
    open();
    EXPECT_EQ(form->destino(), chosen);
}

TEST_F(Generar, AFileAlreadyInTheFolderIsRefusedAndTheDeclarationStaysUnmarked)
{
    open();
    const QString folder = media.filePath("envio");
    QDir().mkpath(folder);
    QFile old(folder + "/004512F5011.dat");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    // Closing writes the buffered text to disk, so the window meets a finished file and the later
    // comparison can prove it was left alone.
    old.close();
    form->cambioCarpeta(folder);
    aceptar();
    EXPECT_EQ(notifier.last(), "El archivo ya existe en la unidad destino. Por favor seleccione otro destino.");
    EXPECT_EQ(fileContents(folder + "/004512F5011.dat"), "anterior");
    EXPECT_FALSE(genero());
    EXPECT_NE(form->result(), QDialog::Accepted);
}

TEST_F(Generar, SplitsOverTwoSmallVolumesAsTheUserSwapsThem)
{
    // Each volume loses 20 bytes to its header: 1000 - 20 = 980 for the first, and the remaining
    // 520 make a second file of 540.
    open(1000);  // 1500 bytes: 980 and 520 after the headers
    form->tabDestino()->setCurrentIndex(0);
    // The swap happens while the second question is showing. Both parts have the same file name,
    // so the second must find an empty stick.
    answer({true, true}, [&](const QString& m) { if (m.contains("disquete 2")) swap("vol1"); });
    aceptar();
    EXPECT_EQ(asked, (QStringList{"Por favor inserte el disquete 1 de 2 en la unidad USB",
                                  "Por favor inserte el disquete 2 de 2 en la unidad USB"}));
    // Only the header tells the two files apart: 01 02 for the first part and 02 02 for the last.
    EXPECT_EQ(fileContents(media.filePath("vol1/004512F5011.dat")), "HEAD10 01 02 000012\n" + encoded.left(980));
    EXPECT_EQ(fileContents(media.filePath("stick/004512F5011.dat")), "HEAD10 02 02 000012\n" + encoded.mid(980));
    EXPECT_TRUE(genero());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->progressBar()->value(), 100);
}

TEST_F(Generar, CancelAtTheSecondVolumeKeepsTheFirstAndLeavesTheDeclarationUnmarked)
{
    open(1000);
    form->tabDestino()->setCurrentIndex(0);
    // The stick is swapped even though the answer is Cancel, so the empty folder checked below
    // shows that nothing was written after the refusal.
    answer({true, false}, [&](const QString& m) { if (m.contains("disquete 2")) swap("vol1"); });
    aceptar();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(fileContents(media.filePath("vol1/004512F5011.dat")), "HEAD10 01 02 000012\n" + encoded.left(980));
    EXPECT_FALSE(QFile::exists(media.filePath("stick/004512F5011.dat")));
    EXPECT_FALSE(genero());
    EXPECT_NE(form->result(), QDialog::Accepted);  // the window stays for another try
    EXPECT_TRUE(notifier.log.isEmpty());
}

TEST_F(Generar, WithoutAnyRemovableVolumeTheDisketteRouteSaysSo)
{
    // The list is emptied before open(), because the window fills its list of volumes while it is
    // being prepared.
    volumes.list.clear();
    open();
    form->tabDestino()->setCurrentIndex(0);
    EXPECT_EQ(form->cboDisqueteras()->count(), 0);
    EXPECT_FALSE(form->findChild<QPushButton*>("cmdFormatear")->isEnabled());
    // No answer is armed, so the message must come before any question to insert a volume; such a
    // box would wait here unanswered.
    aceptar();
    EXPECT_EQ(notifier.last(), "Disquetera no disponible. Utilice la Transferencia electrónica.");
    EXPECT_FALSE(genero());
}

} // namespace
