#include "shell/ui/folder_chooser.h"

#include "shell/ui/file_dialogs.h"

namespace kivar {

QString DialogFolderChooser::newFolder(QWidget* parent, const QString& title, const QString& proposed)
{
    // A save dialog: the folder's name is typed or kept as offered, and made by the backup.
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta nueva:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Guardar"));
    dialog.selectFile(proposed);
    fechasDelPrograma(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString DialogFolderChooser::existingFolder(QWidget* parent, const QString& title, const QString& start)
{
    return carpetaExistente(parent, title, start);
}

} // namespace kivar
