/*
 * Answers both file requests through the program's own dialogs, adding only the read-only option
 * when a file is to be opened.
 */
#include "shell/ui/file_chooser.h"

#include "shell/ui/file_dialogs.h"

namespace kivar {

QString DialogFileChooser::fileToOpen(QWidget* parent, const QString& dir, const QString& filter)
{
    return archivoParaAbrir(parent, dir, filter, QFileDialog::ReadOnly);
}

QString DialogFileChooser::fileToSave(QWidget* parent, const QString& dir, const QString& filter)
{
    return archivoParaGuardar(parent, dir, filter);
}

} // namespace kivar
