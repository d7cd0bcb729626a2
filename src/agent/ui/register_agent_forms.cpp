#include "agent/ui/register_agent_forms.h"

#include "agent/ui/frmDatosEmp.h"
#include "presentation/ui/frmRegs.h"
#include "shell/ui/form_registry.h"

#include <QApplication>

namespace kivar {

namespace {
QWidget* activeParent() { return QApplication::activeWindow(); }
} // namespace

void registerAgentForms(FormRegistry& registry)
{
    registry.add(QStringLiteral("frmDatosEmp"), [](RunContext& ctx, const QVariantMap& args) {
        frmDatosEmp form(ctx, activeParent());
        return form.ejecutar(args);
    });
    registry.add(QStringLiteral("frmRegs"), [](RunContext& ctx, const QVariantMap& args) {
        frmRegs form(ctx, activeParent());
        return form.ejecutar(args);
    });
}

} // namespace kivar
