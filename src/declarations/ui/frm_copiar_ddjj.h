#pragma once
// frmCopiarDDJJ: copies the current declaration into another sequence of the
// same period, with or without its detail.

#include "shell/declaration_forms.h"
#include "shell/ui/form_base.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kivar {
class ValidatedField;

class frmCopiarDDJJ : public FormBase<CopyDeclarationForm::Estado> {
    Q_OBJECT
public:
    using Contract = CopyDeclarationForm;
    explicit frmCopiarDDJJ(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing; false (after telling) on an error.
    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);
    const Contract::Result& resultado() const { return result_; }

    void accion(const QString& code);

private:
    void build();
    void cboSecuenciaClick();
    void aceptar();
    QLabel* value(const char* name, const QString& caption, QWidget* parent, QLabel** captionOut = nullptr);

    Contract::Result result_;

    QComboBox* cboSecuencia_ = nullptr;
    ValidatedField* txtNroSec_ = nullptr;
    QLabel* lblInfoRec_ = nullptr;
    QCheckBox* chkPerRet_ = nullptr;
    QStatusBar* stbInfo_ = nullptr;
    QList<QPushButton*> cmdMant_;
    QList<QWidget*> weekWidgets_, fortnightWidgets_, numberWidgets_;
};

} // namespace kivar
