#pragma once
// Pieces of the shell's windows that several of them share.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPushButton;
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
// A button beside an entry that helps fill it (a restore button, "examinar
// ...", "Crear carpeta"): out of the Tab chain, so that Tab goes from entry
// to entry, never pressed by Enter, and reached by its access key (taken
// from its accessible name when its caption has no letter).
void botonAuxiliar(QPushButton* button, const QString& nombre);

// Saves `icon` as "<application title>.ico" in `dir`, overwriting any earlier
// file; returns false when it could not be written.
bool graboIcono(const QIcon& icon, const QString& dir);
QString iconFilePath(const QString& dir);

} // namespace kivar
