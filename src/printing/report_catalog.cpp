#include "printing/report_catalog.h"

#include "detail/detail_table.h"
#include "detail/detail_row.h"

#include <QHash>

namespace kivar {

namespace {

// A kind's rows as its report lists them: the number, then every column of the row.
ReportDetail detalle(bool retencion)
{
    const TablaDetalle& t = tablaDe(retencion);
    ReportDetail r{t.tabla, t.nro, {{t.nro, {}}}};
    for (const CampoDetalle campo : camposDetalle(retencion))
        r.columns << DetailColumn{columnaDetalle(retencion, campo), mascaraDetalle(campo)};
    return r;
}

// One line per report: its name, the table of its rows, their order and the
// columns its template shows in {{#filas}}.
const QHash<QString, ReportDetail>& catalog()
{
    static const ReportDetail percepciones = detalle(false);
    static const QHash<QString, ReportDetail> reports{
        {"rpfrmret", detalle(true)},
        {"rpfrmper_mensual", percepciones},
        {"rpfrmper_compensacion", percepciones},
        {"rpfrmper_quincena", percepciones},
    };
    return reports;
}

} // namespace

const ReportDetail* reportDetail(const QString& name)
{
    const auto& all = catalog();
    auto it = all.constFind(name.toLower());
    return it == all.constEnd() ? nullptr : &it.value();
}

} // namespace kivar
