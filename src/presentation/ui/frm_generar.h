#pragma once
// The output window: copies the encoded submission split over removable
// volumes ("Vía disquete") or as one file into a folder ("Transferencia
// electrónica"), each copy with its volume header; a whole copy marks the
// declaration as generated and closes the window.

#include "presentation/output_media.h"
#include "presentation/presentation_forms.h"
#include "shell/ui/form_base.h"

#include <memory>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;

namespace kivar {

class frmGenerar : public FormBase<> {
    Q_OBJECT
public:
    using Contract = OutputForm;
    explicit frmGenerar(RunContext& ctx, QWidget* parent = nullptr);
    ~frmGenerar() override;

    // Where the removable volumes come from (the machine's mounted ones when
    // not set); before prepare.
    void setVolumeSource(VolumeSource* volumes) { volumes_ = volumes; }

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);

    QTabWidget* tabDestino() const { return tabDestino_; }
    QComboBox* cboDisqueteras() const { return cboDisqueteras_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QString destino() const;  // the folder lblDest shows
    // Moves the folder list to `folder` (lblDest follows).
    void cambioCarpeta(const QString& folder);

private:
    void cambioUnidad(int index);
    void aceptar();
    void formatear();
    void examinar();
    void crearCarpeta();
    void porcentaje(int percent, const QString& prefix);
    void habilitoCarpeta();
    void mostrarDestino(const QString& folder);

    Contract::Args args_;
    Contract::Result result_;
    MountedVolumes mounted_;
    VolumeSource* volumes_ = nullptr;
    QList<Volume> disqueteras_;

    QTabWidget* tabDestino_ = nullptr;
    QComboBox* cboDisqueteras_ = nullptr;
    QPushButton* cmdFormatear_ = nullptr;
    QLabel* lblDest_ = nullptr;
    QComboBox* drvLista_ = nullptr;
    QTreeView* dirDirectorio_ = nullptr;
    QFileSystemModel* carpetas_ = nullptr;
    QPushButton* cmdExaminar_ = nullptr;
    QPushButton* cmdCrearCarpeta_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QStatusBar* stbEstado_ = nullptr;
    QLabel* lblPorc_ = nullptr;
    QLabel* panelPorc_ = nullptr;
};

} // namespace kivar
