#pragma once
// frmCopiarDDJJ: copies the current declaration into another sequence of the
// same period, with or without its detail.

#include "shell/run_context.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kivar {
class ValidatedField;

class frmCopiarDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmCopiarDDJJ(RunContext& ctx, QWidget* parent = nullptr);

    // Everything ejecutar does before showing (argument parTitulo); false
    // (after telling) on an error.
    bool prepare(const QVariantMap& args);
    // Returns {"copiaExitosa": bool, "sentenciaPos": the copy's criterion}.
    QVariantMap ejecutar(const QVariantMap& args);
    QVariantMap resultado() const;

    bool copiaExitosa() const { return copiaExitosa_; }
    void accion(const QString& code);

private:
    void build();
    void cboSecuenciaClick();
    void aceptar();
    QLabel* value(const char* name, const QString& caption, QWidget* parent, QLabel** captionOut = nullptr);

    RunContext& ctx_;
    bool copiaExitosa_ = false;
    QVariantMap sentenciaPos_;
    int estado_ = 0;

    QComboBox* cboSecuencia_ = nullptr;
    ValidatedField* txtNroSec_ = nullptr;
    QLabel* lblInfoRec_ = nullptr;
    QCheckBox* chkPerRet_ = nullptr;
    QStatusBar* stbInfo_ = nullptr;
    QList<QPushButton*> cmdMant_;
    QList<QWidget*> weekWidgets_, fortnightWidgets_, numberWidgets_;
};

} // namespace kivar
