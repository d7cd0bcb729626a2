#pragma once
// The generation window: a small animated waiting window that writes the
// records of the generation request, has them encoded (the window keeps
// repainting while the encoder runs) and then opens the output window on the
// encoded file, which disappears with the generation.

#include "presentation/presentation_forms.h"
#include "shell/ui/form_base.h"

#include <QList>
#include <QPixmap>

class QLabel;
class QTimer;

namespace kivar {

class frmReloj : public FormBase<> {
    Q_OBJECT
public:
    using Contract = GenerationForm;
    explicit frmReloj(RunContext& ctx, QWidget* parent = nullptr);

    Contract::Result ejecutar(const Contract::Args& args);

    // The picture shown now, 1 to the number of pictures.
    int indiceImagen() const { return indice_; }
    // The last encoder command line, as run.
    QString lineaComando() const { return lineaComando_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void avanzoImagen();
    void genero();

    QLabel* imgIcono_ = nullptr;
    QTimer* tmr_ = nullptr;
    QList<QPixmap> img_;
    int indice_ = 1;
    bool started_ = false;
    bool working_ = false;
    QString lineaComando_;
    Contract::Result result_;
};

} // namespace kivar
