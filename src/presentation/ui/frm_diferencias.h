#pragma once
// frmDiferencias: what changed in a declaration since its last filed copy,
// listed, printed, and the rectification offered.

#include "presentation/filed_diff.h"
#include "presentation/presentation_forms.h"
#include "shell/ui/form_base.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivar {

class frmDiferencias : public FormBase<FiledDiffForm::Estado> {
    Q_OBJECT
public:
    using Contract = FiledDiffForm;
    explicit frmDiferencias(RunContext& ctx, QWidget* parent = nullptr);

    // Finds the differences; false (after telling) when there is no filed copy.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    const Contract::Result& resultado() const { return result_; }

    void accion(const QString& code);

private:
    void imprimir();
    void rectificar();

    Contract::Args args_;
    Contract::Result result_;
    DiferenciasPresentacion diferencias_;
    QLabel* lblPresentada_ = nullptr;
    QPlainTextEdit* txtCambios_ = nullptr;
    QList<QPushButton*> cmdMant_;
};

} // namespace kivar
