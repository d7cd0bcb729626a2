/*
 * Turns a print request into a job ready to render, or throws a PrintError at the first thing it
 * refuses. preparePrintJob checks the destination, report name, template, formulas, selection and
 * output file in that order, so a request with several faults reports the earliest. The other
 * functions derive the names involved: the template's path, the job's title and the PDF's file
 * name.
 */
#include "printing/print_job.h"

#include "printing/print_errors.h"
#include "printing/selection.h"
#include "store/checked_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kivar {

QString reportNameOf(const QString& reporte)
{
    QString name = reporte.trimmed();
    // Without a separator both searches give -1, so the whole text is kept.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    // Each ending is removed once, in this order: "a.html.rpt" becomes "a", but "a.rpt.html"
    // leaves "a.rpt", whose period makes the name invalid.
    for (const QString& ext : {QStringLiteral(".rpt"), QStringLiteral(".html")})
        if (name.endsWith(ext, Qt::CaseInsensitive)) name.chop(ext.size());
    return isFormulaName(name) ? name : QString();
}

QString reportTemplatePath(const QString& installDir, const QString& name)
{
    // Report names are told apart without regard to case, as callers have always written them.
    const QDir reports(QDir(installDir).filePath(QStringLiteral("reports")));
    const QString file = name + QStringLiteral(".html");
    // An exact match wins and spares the folder scan. When nothing matches, the path as asked for
    // is returned although no such file exists.
    if (!QFileInfo::exists(reports.filePath(file)))
        for (const QString& entry : reports.entryList({QStringLiteral("*.html")}, QDir::Files))
            if (entry.compare(file, Qt::CaseInsensitive) == 0) return reports.filePath(entry);
    return reports.filePath(file);
}

QString printJobTitle(const PrintJob& job) { return job.documento.isEmpty() ? job.name : job.documento; }

QString suggestedPdfName(const PrintJob& job)
{
    QString name = printJobTitle(job);
    // A slash would name a folder; the period is written 11-2026 in the file's name.
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(unfit, QStringLiteral("-"));
    return name.trimmed() + QStringLiteral(".pdf");
}

QString documentName(const QString& what, int año, int periodo, int quincena)
{
    if (año <= 0 || periodo <= 0) return what;  // no period chosen yet
    // The period is padded to two digits: año 2026, periodo 3 and quincena 2 give "… — 03/2026,
    // quincena 2".
    QString name = QStringLiteral("%1 — %2/%3").arg(what).arg(periodo, 2, 10, QLatin1Char('0')).arg(año);
    if (quincena > 0) name += QStringLiteral(", quincena %1").arg(quincena);
    return name;
}

void checkOutputFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw PrintError(PrintErrorNumber::BadFile, QStringLiteral("Falta el nombre del archivo de salida."));
    const QFileInfo info(path);
    if (pathTaken(path))
        throw PrintError(PrintErrorNumber::FileExists, QStringLiteral("Archivo: %1").arg(QDir::toNativeSeparators(path)));
    // A relative path is resolved against the current directory. The folder must already exist; it
    // is not created here.
    if (!info.absoluteDir().exists())
        throw PrintError(PrintErrorNumber::BadFile,
                         QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(info.absolutePath())));
}

PrintJob preparePrintJob(const PrintRequest& request, const QString& installDir)
{
    if (request.destino < Destino::Preview || request.destino > Destino::File)
        throw PrintError(PrintErrorNumber::BadDestination, QStringLiteral("Destino: %1").arg(request.destino));
    PrintJob job;
    job.name = reportNameOf(request.reporte);
    if (job.name.isEmpty())
        throw PrintError(PrintErrorNumber::MissingReport, QStringLiteral("Informe: %1").arg(request.reporte));
    job.layout = ReportTemplate::load(reportTemplatePath(installDir, job.name));
    job.titulo = request.titulo;
    job.documento = request.documento;

    job.formulas = parseFormulas(request.formulas);
    const QStringList& reserved = ReportTemplate::reservedNames();
    for (const Formula& f : std::as_const(job.formulas))
        if (!job.layout->names().contains(f.name) || reserved.contains(f.name))
            throw PrintError(PrintErrorNumber::UnknownFormula,
                             QStringLiteral("Fórmula %1 del informe %2").arg(f.name, job.name));

    // The job takes its own copy of the rows' description, so it does not depend on the request
    // staying alive. Without one, the table list given to parseSelection is empty.
    if (request.filas) job.detail = std::make_shared<const ReportDetail>(*request.filas);
    const QStringList tables = job.detail ? job.detail->tables() : QStringList();
    job.selection = selectionCondition(parseSelection(request.seleccion, tables));

    // Preview and printer jobs skip this check, so nombreArchivo may hold anything for them.
    if (request.destino == Destino::File) checkOutputFile(request.nombreArchivo);
    return job;
}

} // namespace kivar
