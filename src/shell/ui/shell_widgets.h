#pragma once
// Pieces of the shell's windows that several of them share.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace kivar {

// "Ag de Recaudación - Provincia de Tarsia"
QString applicationTitle();
// The main window's background, also the splash's panel colour.
QColor mainBackgroundColor();
// The program's icon.
QIcon programIcon();
// The picture of the program's icon at `size`×`size` pixels (also drawn
// into the desktop's icon files when the package is built).
QPixmap drawIcon(int size);

// Gives `form` the size its layout needs in any of its states (a fixed-size
// form keeps its size), within the screen's free area, and places it at
// ((screen − form) / dx, (screen − form) / dy), never past the top or left.
void centrarFormulario(QWidget* form, int dx = 2, int dy = 2);
// Widens every grid column of `form` whose header text or shown rows do not fit.
void encabezadosAlTexto(QWidget* form);

// Saves `icon` as "<application title>.ico" in `dir`, overwriting any earlier
// file; returns false when it could not be written.
bool graboIcono(const QIcon& icon, const QString& dir);
QString iconFilePath(const QString& dir);

} // namespace kivar
