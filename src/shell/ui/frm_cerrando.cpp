#include "shell/ui/frm_cerrando.h"

#include "shell/shutdown.h"
#include "shell/ui/shell_widgets.h"
#include "store/db_error.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace kivar {

frmCerrando::frmCerrando(RunContext& ctx, QWidget* parent)
    : FormBase(ctx, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCerrando"));
    setWindowTitle(applicationTitle());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcono"));
    icon->setPixmap((parent ? parent->windowIcon() : programIcon()).pixmap(32, 32));
    auto* line1 = new QLabel(QStringLiteral("Recuerde realizar diariamente un respaldo de la información."), this);
    line1->setObjectName(QStringLiteral("lblMensaje(0)"));
    auto* line2 = new QLabel(QStringLiteral("Espere mientras se cierra el sistema..."), this);
    line2->setObjectName(QStringLiteral("lblMensaje(1)"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(line1, 0, 1);
    grid->addWidget(line2, 1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog as large as its text
}

void frmCerrando::prepare()
{
    adjustSize();  // the fixed size comes from the text; centre what will be shown
    centrarFormulario(this, 2, 2);
}

void frmCerrando::ejecutar()
{
    setWindowModality(Qt::ApplicationModal);
    prepare();
    QTimer::singleShot(0, this, &frmCerrando::cerrar);
    exec();
}

void frmCerrando::cerrar()
{
    repaint();
    // The program ends whatever happens here; a failure is told, not hidden.
    if (!guarded([&] { cerrarBases(ctx_); })) {
        ctx_.appDb.Close();
        ctx_.systemDb.Close();
        ctx_.hostDb.Close();
    }
    accept();
}

} // namespace kivar
