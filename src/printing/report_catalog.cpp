#include "printing/report_catalog.h"

#include <QHash>

namespace kivar {

namespace {

// One line per report: its name, the table of its rows, their order and the
// columns its template shows in {{#filas}}.
const QHash<QString, ReportDetail>& catalog()
{
    static const ReportDetail percepciones{"percepciones", "nroPer", {{"nroPer", {}}, {"cuitAgPer", {}}, {"fechaPer", {}}, {"tipoComprobante", {}}, {"letraComprobante", {}}, {"sucursal", "0000"}, {"emision", "00000000"}, {"baseImp", {}}, {"importe", {}}}};
    static const QHash<QString, ReportDetail> reports{
        {"rpfrmret", {"retenciones", "nroRet", {{"nroRet", {}}, {"cuitAgRet", {}}, {"fechaRet", {}}, {"sucursal", "0000"}, {"emision", "00000000"}, {"importe", {}}}}},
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
