#pragma once
// The welcome window: the configured title and message, with the choice of
// not showing it again.

#include "shell/ui/form_base.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QTextBrowser;
class QPushButton;

namespace kivar {

class CMsgIni;

class frmInicioMensaje : public FormBase<> {
    Q_OBJECT
public:
    explicit frmInicioMensaje(RunContext& ctx, QWidget* parent = nullptr);
    ~frmInicioMensaje() override;

    // The load: reads the message and fills the title lines and the body.
    void prepare();
    // prepare + modal show.
    void ejecutar();

    QCheckBox* chkNoMostrar() const { return chkNoMostrar_; }
    QPushButton* cmdContinuar() const { return cmdContinuar_; }
    QPushButton* cmdAyuda() const { return cmdAyuda_; }

    // The window has no control box: Escape leaves it as the continue button does.
    void reject() override;

private:
    void continuar();
    void ayuda();

    std::unique_ptr<CMsgIni> msg_;
    QLabel* lblTitulo_;
    QLabel* lblSombra_;
    QTextBrowser* txtMensaje_;
    QCheckBox* chkNoMostrar_;
    QPushButton* cmdAyuda_;
    QPushButton* cmdContinuar_;
};

} // namespace kivar
