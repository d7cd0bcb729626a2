#pragma once
// The program's open and save dialogs. Where Qt draws its own dialog (no
// platform dialog, as under a plain X server), the files' dates and sizes
// follow the program's conventions ("15/12/2025 10:00", "1,56 KiB") instead
// of the platform's locale, which Qt's file model reads.

#include <QFileDialog>
#include <QString>

class QWidget;

namespace kivar {

// Gives `dialog` the program's dates and sizes; built once, before it shows.
void fechasDelPrograma(QFileDialog& dialog);

// An existing file to read; empty when the user gave up.
QString archivoParaAbrir(QWidget* parent, const QString& dir, const QString& filtro, QFileDialog::Options options = {});
// A file to write (its overwriting confirmed by the dialog); empty when the user gave up.
QString archivoParaGuardar(QWidget* parent, const QString& dir, const QString& filtro);
// An existing folder; empty when the user gave up.
QString carpetaExistente(QWidget* parent, const QString& titulo, const QString& dir);

} // namespace kivar
