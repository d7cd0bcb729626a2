#include "declarations/ui/register_declaration_forms.h"

#include "declarations/ui/frm_copiar_ddjj.h"
#include "declarations/ui/frm_lista_ddjj.h"

#include <QApplication>

namespace kivar {

void registerDeclarationForms(FormRegistry& registry)
{
    registry.add(QStringLiteral("frmListaDDJJ"), [](RunContext& ctx, const QVariantMap& args) {
        frmListaDDJJ form(ctx, QApplication::activeWindow());
        return form.ejecutar(args);
    });
    registry.add(QStringLiteral("frmCopiarDDJJ"), [](RunContext& ctx, const QVariantMap& args) {
        frmCopiarDDJJ form(ctx, QApplication::activeWindow());
        return form.ejecutar(args);
    });
}

} // namespace kivar
