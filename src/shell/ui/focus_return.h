#pragma once
// Without a window manager nobody gives the keyboard back when a window of
// the program closes: the X focus falls on the root window and every key is
// lost until a click. The program does it itself.

class QWidget;

namespace kivar {

// From now on, when a window of the program hides while the program has the
// keyboard and none of its windows is left active, the one the user returns
// to is activated: the modal dialog still open, if any, else `mainWindow`.
// Under a window manager, which does the same on its own, this activates the
// window the manager chooses too. Lasts as long as `mainWindow`.
void returnFocusOnClose(QWidget* mainWindow);

} // namespace kivar
