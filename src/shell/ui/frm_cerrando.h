#pragma once
// The shutdown form: shown while the connections are finished and closed.

#include "shell/run_context.h"

#include <QDialog>

namespace kivar {

class frmCerrando : public QDialog {
    Q_OBJECT
public:
    explicit frmCerrando(RunContext& ctx, QWidget* parent = nullptr);
    // Shows the form, closes the databases and hides it again.
    void ejecutar();

private:
    void cerrar();
    RunContext& ctx_;
};

} // namespace kivar
