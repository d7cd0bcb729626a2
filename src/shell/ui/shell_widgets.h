#pragma once
// Pieces of the shell's windows that several of them share.

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace kivar {

// "Ag de Recaudación - Provincia de Tarsia"
QString applicationTitle();
// The main window's background, also the splash's panel colour.
QColor mainBackgroundColor();
// The program's icon.
QIcon programIcon();

// Places `form` at ((screen − form) / dx, (screen − form) / dy).
void centrarFormulario(QWidget* form, int dx = 2, int dy = 2);

// Saves `icon` as "<application title>.ico" in `dir`, overwriting any earlier
// file; returns false when it could not be written.
bool graboIcono(const QIcon& icon, const QString& dir);
QString iconFilePath(const QString& dir);

} // namespace kivar
