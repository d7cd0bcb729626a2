#pragma once
// The shutdown form: shown while the connections are finished and closed.

#include "shell/ui/form_base.h"

#include <QDialog>

namespace kivar {

class frmCerrando : public FormBase<> {
    Q_OBJECT
public:
    explicit frmCerrando(RunContext& ctx, QWidget* parent = nullptr);
    // The load: sized to its text and centred on the screen.
    void prepare();
    // Shows the form, closes the databases and hides it again.
    void ejecutar();
    // The shutdown is never cancelled: Escape or the window's close do not stop it.
    void reject() override {}

private:
    void cerrar();
};

} // namespace kivar
