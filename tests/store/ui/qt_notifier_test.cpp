/*
 * Checks the notifier by opening real Qt message boxes and answering them from code. Each box
 * blocks its caller until it closes, so the tests arm an answer first and then make the call that
 * opens the box; the recorded title, text, icon and default button are compared once that call
 * returns. Status text is checked directly on main windows, with no box involved.
 */
#include "support/modal_driver.h"
#include "store/ui/qt_notifier.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kivar;

namespace {

struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the next message box with `answer` and records what it showed.
void answerNextBox(Seen& seen, QMessageBox::StandardButton answer)
{
    // `seen` is held by reference and filled while the box is open, so it must outlive the call
    // that shows the box.
    test::driveNextModal<QMessageBox>([&seen, answer](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // The box gives its default button as a widget; this turns it back into the enum value,
        // which is NoButton when there is no standard default.
        seen.defaultButton = box->standardButton(box->defaultButton());
        box->button(answer)->click();
    });
}

TEST(QtNotifier, BoxesCarryTheProgramTitleAndFocusFollows)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    form.show();
    form.activateWindow();
    a->setFocus();
    QApplication::processEvents();

    QtNotifier n(&form);
    Seen seen;
    answerNextBox(seen, QMessageBox::Ok);
    n.ShowWarning("Debe ingresar Nombre.", b);
    EXPECT_EQ(seen.title, QString::fromUtf8("Agentes de Recaudación - Provincia de Tarsia"));
    EXPECT_EQ(seen.text, "Debe ingresar Nombre.");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    QApplication::processEvents();
    // The form's own focus child is compared, which holds even when the window system has not made
    // the form active.
    EXPECT_EQ(form.focusWidget(), b);

    answerNextBox(seen, QMessageBox::Ok);
    n.ShowError("falla", nullptr);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    answerNextBox(seen, QMessageBox::Ok);
    n.ShowMessage("listo", nullptr);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST(QtNotifier, ConfirmIsAYesNoQuestionWithItsTitle)
{
    QtNotifier n;
    Seen seen;
    answerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(n.Confirm(QString::fromUtf8("¿Elimina la declaración?"), "ATENCION !!!"));
    EXPECT_EQ(seen.title, "ATENCION !!!");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    answerNextBox(seen, QMessageBox::No);
    EXPECT_FALSE(n.Confirm("otra", "ATENCION !!!"));
}

TEST(QtNotifier, StatusTextGoesToAnExistingStatusBar)
{
    QtNotifier n;
    QMainWindow plain;
    n.SetStatusText(&plain, "x");
    // Looked up with findChild because QMainWindow::statusBar() would create the missing bar and
    // spoil the check.
    EXPECT_EQ(plain.findChild<QStatusBar*>(), nullptr);  // none made for it

    QMainWindow main;
    main.statusBar();
    n.SetStatusText(&main, "Procesando");
    EXPECT_EQ(main.statusBar()->currentMessage(), "Procesando");
    n.SetStatusText(&main, "");
    EXPECT_EQ(main.statusBar()->currentMessage(), "");
    QWidget notAWindow;
    n.SetStatusText(&notAWindow, "y");  // nothing to write to
}

} // namespace
