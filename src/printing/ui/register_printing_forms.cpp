#include "printing/ui/register_printing_forms.h"

#include "printing/ui/frm_impresion.h"

#include <QApplication>

namespace kivar {

void registerPrintingForms(FormRegistry& registry)
{
    registry.add(QStringLiteral("frmImpresion"), [](RunContext& ctx, const QVariantMap& args) {
        frmImpresion form(ctx, QApplication::activeWindow());
        form.request = PrintRequest::fromMap(args);
        return QVariantMap{{QStringLiteral("error"), form.inicializar()}};
    });
}

} // namespace kivar
