#pragma once
// The focus mark of grids and trees: while a grid or tree has the keyboard
// focus its current cell carries a frame drawn by the program itself (the
// styles draw theirs only after some keyboard moves, and faintly over a
// selected row). A view reached by the keyboard with no current cell takes
// its first one (Qt's own item views do it), so the frame shows where the
// keys act.

class QAbstractItemView;
class QWidget;

namespace kivar {

// Puts the mark on every grid and tree of `form` (those built later are
// picked up by calling it again; a view already marked is left as it is).
void showGridFocus(QWidget* form);

// True when `view` carries the mark.
bool showsGridFocus(const QAbstractItemView* view);

} // namespace kivar
