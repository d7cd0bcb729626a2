#include "agent/ui/frm_contribuyentes.h"
#include "agent/ui/frm_datos_emp.h"
#include "agent/ui/frm_elegir_contribuyente.h"
#include "shell/ui/form_registry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kivar {

namespace {
// The main window's work area, when the program runs with one.
QMdiArea* mainArea()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* area = w->findChild<QMdiArea*>(QStringLiteral("mdiArea"))) return area;
    return nullptr;
}

// The agent data form stays open inside the main window, behind the forms
// it leads to; without a main window it runs as a modal dialog.
AgentDataForm::Result openAgentData(RunContext& ctx, const AgentDataForm::Args& args)
{
    QMdiArea* area = mainArea();
    if (!area) {
        frmDatosEmp form(ctx, QApplication::activeWindow());
        return form.ejecutar(args);
    }
    auto* form = new frmDatosEmp(ctx);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->prepare(args)) {
        delete form;
        return {};
    }
    QMdiSubWindow* sub = area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->setWindowIcon(form->windowIcon());
    const QSize size = form->size().expandedTo(form->sizeHint()) + QSize(8, 32);
    sub->resize(size);
    // Centred across, a third of the way down, as the form always opened.
    sub->move(qMax(0, (area->width() - size.width()) / 2), qMax(0, (area->height() - size.height()) / 3));
    sub->show();
    return {};
}
} // namespace

void registerAgentForms(FormRegistry& registry)
{
    registry.add<AgentDataForm>(openAgentData);
    registerForm<frmContribuyentes>(registry);
    registerForm<frmElegirContribuyente>(registry);
}

} // namespace kivar
