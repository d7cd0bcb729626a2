#pragma once
// A report layout: an HTML page written as a mustache template, one file per
// report in the installation's reports/ folder. The template is rendered once
// per printed page with
//   every formula by its name            {{descripContrib}}
//     (an empty one is false in a section: {{#tot3}}…{{/tot3}})
//   the rows of the page                 {{#filas}}{{importe}}{{/filas}}
//     (each row also has par: true on every second row, for a shaded band)
//   pagina, paginas                      the page number and the page count
//   primeraPagina, ultimaPagina, hayFilas  true or false, for sections
//   titulo                               the request's title
//   {{> name}}                           the shared block reports/partials/<name>.html
//   (a missing block, one that includes itself or a name that is no plain
//   name is error 20525)
// Values are escaped for HTML; runs of blanks are kept as typed.

#include "printing/formula.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace kivar {

struct ReportPage {
    QList<QStringList> rows;  // display texts, in the order of the template's columns
    int pagina = 1;
    int paginas = 1;
    bool hayFilas = false;
    bool ultimaPagina = true;
};

class ReportTemplate {
public:
    // Reads and parses the template at `path`. Throws PrintError 20504 when
    // the file does not exist, 20525 when it cannot be read or parsed.
    static std::shared_ptr<ReportTemplate> load(const QString& path);
    ~ReportTemplate();

    // Every name the template uses (variables and sections).
    const QSet<QString>& names() const { return names_; }
    // Names the service fills itself; no formula may take them.
    static const QStringList& reservedNames();

    // The HTML of one page. `columns` names the cells of each row.
    QString render(const QList<Formula>& formulas, const QString& titulo, const QStringList& columns,
                   const ReportPage& page) const;

private:
    ReportTemplate() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QSet<QString> names_;
    QString path_;
};

// `text` escaped for HTML, with every blank after a blank (or at the start)
// kept as a non-breaking space and line breaks as <br/>.
QString escapeForReport(const QString& text);

} // namespace kivar
