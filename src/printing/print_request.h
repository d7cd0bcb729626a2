#pragma once
// What a caller hands to the print service: which report, which rows, which
// formulas, and where the output goes. The service knows no subsystem's
// tables: a request that lists rows names their table and columns.

#include "printing/report_detail.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kivar {

namespace Destino {
constexpr qint16 Preview = 0;  // shown in the print form
constexpr qint16 Printer = 1;  // the default printer
constexpr qint16 File = 2;     // a PDF file, nombreArchivo
}

struct PrintRequest {
    QString reporte;        // the report's name ("rpfrmret"; "rpfrmret.rpt" and a leading folder are accepted)
    QString seleccion;      // {table.field}=literal and ... ; empty for every row
    QString titulo;         // caption of the preview window
    // What the printout is, by form or report and period ("Formulario 5011 — 11/2026"):
    // the print job's title and the name the PDF is offered under. Empty: the report's name.
    QString documento;
    qint16 destino = Destino::Preview;
    QString nombreArchivo;  // output file when destino is File
    qint16 tipoArchivo = 0; // kept for callers; every file is written as PDF
    QStringList formulas;   // name='value' or name= toText('value'), in index order
    // The rows the report lists in {{#filas}}, named by the subsystem that
    // owns their table; none for a report of formulas only.
    std::optional<ReportDetail> filas;

    bool operator==(const PrintRequest&) const = default;
};

} // namespace kivar
