// When a window of the program closes and none is left active, the keyboard
// goes back to the open modal dialog, else to the main window.

#include "shell/ui/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace kivar;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void activate(QWidget* w)
{
    w->activateWindow();
    settle();
}

} // namespace

TEST(FocusReturn, AClosedWindowGivesTheKeyboardToTheModalDialogElseTheMainWindow)
{
    QMainWindow main;
    returnFocusOnClose(&main);
    main.show();
    activate(&main);

    // A dialog over the main window closes.
    QDialog chooser(&main);
    chooser.show();
    activate(&chooser);
    ASSERT_EQ(QApplication::activeWindow(), &chooser);
    chooser.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &main);

    // A message over a modal dialog closes: back to the dialog.
    QDialog browser(&main);
    browser.setModal(true);
    browser.show();
    activate(&browser);
    QDialog message(&browser);
    message.setModal(true);
    message.show();
    activate(&message);
    ASSERT_EQ(QApplication::activeWindow(), &message);
    message.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &browser);
    browser.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

TEST(FocusReturn, AWindowStillActiveOrAHiddenMainWindowIsLeftAlone)
{
    QMainWindow main;
    returnFocusOnClose(&main);
    main.show();
    QDialog other;  // a window of its own, active when the dialog closes
    other.show();
    QDialog dialog(&main);
    dialog.show();
    activate(&dialog);
    activate(&other);
    ASSERT_EQ(QApplication::activeWindow(), &other);
    dialog.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    other.hide();

    // The main window gone, nothing is activated.
    main.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}
