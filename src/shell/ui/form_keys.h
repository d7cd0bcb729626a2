#pragma once
// The keyboard of every dialog form, in one place:
// - Enter accepts: while a form adds or edits (its "Acep" button, action O,
//   is shown and enabled) Enter presses that button from any entry; on a
//   focused button Enter presses that button.
// - Esc cancels: while adding or editing Esc does what "Canc" (action C)
//   does; an edit without a cancel button keeps what was typed; only in the
//   viewing state does Esc leave, through "Salir" (action S) when the form
//   has one.
// - Tab leaves a grid, as in Qt's own item views.
// - The buttons of the shared actions (Aceptar, Cancelar, Salir, ...) take
//   the same access key in every form (sharedActionKey); every other push
//   button gets an access key unique in its window: the caption stays, an
//   '&' goes before its first letter that no other control of the window
//   takes. Buttons come before labels: a label moves to another letter. A form in the main window's work area counts as a window
//   of its own whose keys stay clear of the menu bar's; a button without
//   text gets its key in the caption under its picture.
// When the form shows, its grid columns are also widened to their headers,
// and its grids and trees mark their current cell while they have the focus
// (grid_focus.h).

#include <QChar>
#include <QString>

class QAbstractButton;
class QWidget;

namespace kivar {

// Installs the keyboard rules on `form` (once; later calls do nothing).
void installFormKeys(QWidget* form);

// Gives every push button of `window` an access key of its own (see above);
// labels, tabs, frames and check boxes keep theirs.
void assignAccessKeys(QWidget* window);

// The letter after the '&' of `text` (lower case), or a null character.
QChar accessKeyOf(const QString& text);

// The shown, enabled button of `form` whose action code is `code`, if any.
QAbstractButton* actionButton(QWidget* form, const QString& code);

// The access key of a shared action's buttons (by action code: O Aceptar,
// C Cancelar, S Salir, A Agregar, ...), the same in every form; a null
// character for an action outside the table.
QChar sharedActionKey(const QString& code);

// What Esc does, and closing the form from its window frame: while adding
// or editing the shown "Canc" (C) is pressed, and an edit without one keeps
// what was typed; while viewing "Salir" (S) is pressed. A form whose
// leaving button is shown but disabled now stays as it is.
enum class Leaving { Pressed, Stays, NoButton };
Leaving leaveAsEscape(QWidget* form);

// Whether `form`, still open after leaving as Esc does, holds the user there:
// an add or edit still open, or a "Canc" or "Salir" still shown (its check or
// its question kept the form, or a run holds the button disabled). A form
// that just stays open, with no way out of its own, holds nobody.
bool keepsUser(QWidget* form);

} // namespace kivar
