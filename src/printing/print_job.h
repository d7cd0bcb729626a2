#pragma once
// A print request checked and ready to render: its template read, its
// formulas parsed and known to the template, its selection bound. Every
// refusal is a PrintError with the number the user is told.

#include "printing/formula.h"
#include "printing/print_request.h"
#include "printing/report_template.h"
#include "store/condition.h"

#include <memory>

namespace kivar {

struct PrintJob {
    QString name;  // the report's name, e.g. "rpfrmret"
    std::shared_ptr<ReportTemplate> layout;
    QList<Formula> formulas;
    QString titulo;
    QString documento;
    std::shared_ptr<const ReportDetail> detail;  // null: formulas only
    Condition selection;
};

// The report name a request's `reporte` stands for: its last path part
// without ".rpt" or ".html"; empty when that is no valid name.
QString reportNameOf(const QString& reporte);
// The template of report `name` in the installation at `installDir` (the
// file whose name matches without regard to case).
QString reportTemplatePath(const QString& installDir, const QString& name);

// Checks `request` for the installation at `installDir`: destination (20505),
// template (20504, 20525), formulas (20515, 20510), selection (20515, 20537)
// and, for a file, the output name (20507, 20514).
PrintJob preparePrintJob(const PrintRequest& request, const QString& installDir);

// The print job's title: the request's documento, else the report's name.
QString printJobTitle(const PrintJob& job);
// The PDF name offered for `job`: its title, with what a file name cannot hold replaced.
QString suggestedPdfName(const PrintJob& job);
// "Formulario 5011 — 11/2026" (with ", quincena 2" for a fortnight): `what`
// and its period; `what` alone without a period.
QString documentName(const QString& what, int año, int periodo, int quincena = 0);

// Refuses an output file that exists (20514) or whose folder does not (20507).
void checkOutputFile(const QString& path);

} // namespace kivar
