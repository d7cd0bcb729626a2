#include "shell/ui/file_dialogs.h"

#include "shell/regional_check.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace kivar {

namespace {

// Qt's file model, its date and size columns written with the program's
// locale; everything else (sorting too) as the model has it.
class ProgramDatesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || shown.toString().isEmpty()) return shown;
        const QModelIndex source = mapToSource(index);
        const QLocale locale;  // the program's: applyProgramLocale()
        if (index.column() == kSize) return locale.formattedDataSize(files->size(source));
        if (index.column() == kDate)
            return locale.toString(files->lastModified(source), kProgramDateFormat + QStringLiteral(" HH:mm"));
        return shown;
    }

private:
    // QFileSystemModel's columns: name, size, kind, date modified.
    static constexpr int kSize = 1;
    static constexpr int kDate = 3;
};

QString elegido(QFileDialog& dialog)
{
    fechasDelPrograma(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void fechasDelPrograma(QFileDialog& dialog)
{
    dialog.setLocale(QLocale());
    // A platform dialog has no model to give: it keeps the platform's texts.
    dialog.setProxyModel(new ProgramDatesModel(&dialog));
}

QString archivoParaAbrir(QWidget* parent, const QString& dir, const QString& filtro, QFileDialog::Options options)
{
    QFileDialog dialog(parent, QString(), dir, filtro);
    dialog.setOptions(options);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return elegido(dialog);
}

QString archivoParaGuardar(QWidget* parent, const QString& dir, const QString& filtro)
{
    QFileDialog dialog(parent, QString(), dir, filtro);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return elegido(dialog);
}

QString carpetaExistente(QWidget* parent, const QString& titulo, const QString& dir)
{
    QFileDialog dialog(parent, titulo, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return elegido(dialog);
}

} // namespace kivar
