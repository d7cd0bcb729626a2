#include "printing/report_template.h"

#include "printing/print_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <kainjow/mustache.hpp>

#include <algorithm>

namespace kivar {

namespace mu = kainjow::mustache;

struct ReportTemplate::Impl {
    // Rendering keeps state inside the parsed template; the template itself never changes.
    mutable mu::mustache parsed;
    // The shared blocks it includes, by name, with their text.
    std::vector<std::pair<std::string, std::string>> partials;
    explicit Impl(const std::string& text) : parsed(text) {}
};

namespace {

// {{> name}}: a block shared by several layouts, reports/partials/<name>.html.
const QRegularExpression& partialTag()
{
    static const QRegularExpression tag(QStringLiteral(R"(\{\{>\s*([^}]*?)\s*\}\})"));
    return tag;
}

// Reads the blocks `source` includes, and the blocks they include, into
// `found` (each once; their texts also go to `texts` for the name scan).
// `chain` holds the blocks being read, so that one that includes itself,
// directly or not, is refused rather than rendered without end.
void loadPartials(const QString& templatePath, const QString& source, QStringList& chain,
                  std::vector<std::pair<std::string, std::string>>& found, QStringList& texts)
{
    const QDir folder(QFileInfo(templatePath).dir().filePath(QStringLiteral("partials")));
    for (auto it = partialTag().globalMatch(source); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Only a plain name: never a path out of partials/.
        if (!isFormulaName(name))
            throw PrintError(PrintErrorNumber::CannotOpenReport,
                             QStringLiteral("Plantilla %1: «%2» no es el nombre de un bloque").arg(templatePath, name));
        if (chain.contains(name))
            throw PrintError(PrintErrorNumber::CannotOpenReport,
                             QStringLiteral("Plantilla %1: el bloque %2 se incluye a sí mismo").arg(templatePath, name));
        const std::string key = name.toStdString();
        auto known = std::find_if(found.begin(), found.end(), [&](const auto& p) { return p.first == key; });
        QString text;
        if (known != found.end()) {
            text = QString::fromStdString(known->second);
        } else {
            QFile file(folder.filePath(name + QStringLiteral(".html")));
            if (!file.open(QIODevice::ReadOnly))
                throw PrintError(PrintErrorNumber::CannotOpenReport,
                                 QStringLiteral("Plantilla %1: no se pudo leer el bloque %2: %3")
                                     .arg(templatePath, file.fileName(), file.errorString()));
            text = QString::fromUtf8(file.readAll());
            found.emplace_back(key, text.toStdString());
            texts << text;
        }
        chain << name;
        loadPartials(templatePath, text, chain, found, texts);
        chain.removeLast();
    }
}

} // namespace

ReportTemplate::~ReportTemplate() = default;

const QStringList& ReportTemplate::reservedNames()
{
    static const QStringList names{"filas", "pagina", "paginas", "primeraPagina", "ultimaPagina", "hayFilas", "titulo"};
    return names;
}

QString escapeForReport(const QString& text)
{
    // The HTML reader makes a run of blanks one; a run of two or more, or
    // blanks the value starts with, keep every blank as a blank in a span
    // that preserves them (a no-break space would reach the PDF as another
    // character).
    static const QString keepOpen = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    static const QString keepClose = QStringLiteral("</span>");
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < text.size() && text.at(end) == QLatin1Char(' ')) ++end;
            const qsizetype run = end - i;
            if (run == 1 && i > 0) out += QLatin1Char(' ');
            else out += keepOpen + QString(run, QLatin1Char(' ')) + keepClose;
            i = end - 1;
            continue;
        }
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '\n': out += QStringLiteral("<br/>"); break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

std::shared_ptr<ReportTemplate> ReportTemplate::load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw PrintError(PrintErrorNumber::MissingReport, QStringLiteral("Informe: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("No se pudo leer %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    std::shared_ptr<ReportTemplate> t(new ReportTemplate);
    t->path_ = path;
    t->impl_ = std::make_unique<Impl>(text.toStdString());
    if (!t->impl_->parsed.is_valid())
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("Plantilla %1: %2").arg(path, QString::fromStdString(t->impl_->parsed.error_message())));
    t->impl_->parsed.set_custom_escape([](const std::string& s) {
        return escapeForReport(QString::fromStdString(s)).toStdString();
    });
    const QString source = QString::fromUtf8(text);
    QStringList texts{source};
    QStringList chain;
    loadPartials(path, source, chain, t->impl_->partials, texts);
    // {{name}}, {{{name}}}, {{&name}}, {{#name}}, {{^name}}; dotted names count by their first part.
    static const QRegularExpression tag(QStringLiteral(R"(\{\{\{?\s*([#^&]?)\s*([^\s{}#^/!>=&.]+)[^}]*\}\}\}?)"));
    for (const QString& part : std::as_const(texts))
        for (auto it = tag.globalMatch(part); it.hasNext();) t->names_.insert(it.next().captured(2));
    return t;
}

QString ReportTemplate::render(const QList<Formula>& formulas, const QString& titulo, const QStringList& columns,
                               const ReportPage& page) const
{
    mu::data data;
    // An empty formula prints nothing and is false in a section: {{#tot3}}…{{/tot3}} shows only with a value.
    for (const Formula& f : formulas)
        f.value.isEmpty() ? data.set(f.name.toStdString(), false) : data.set(f.name.toStdString(), f.value.toStdString());
    mu::data rows{mu::data::type::list};
    bool par = false;  // every second row, for a shaded band
    for (const QStringList& cells : page.rows) {
        mu::data row;
        row.set("par", par);
        par = !par;
        for (int i = 0; i < columns.size() && i < cells.size(); ++i)
            row.set(columns[i].toStdString(), cells[i].toStdString());
        rows.push_back(row);
    }
    data.set("filas", rows);
    data.set("pagina", std::to_string(page.pagina));
    data.set("paginas", std::to_string(page.paginas));
    data.set("primeraPagina", page.pagina == 1);
    data.set("ultimaPagina", page.ultimaPagina);
    data.set("hayFilas", page.hayFilas);
    data.set("titulo", titulo.toStdString());
    for (const auto& [name, text] : impl_->partials) data.set(name, text);
    const std::string html = impl_->parsed.render(data);
    if (!impl_->parsed.is_valid())
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("Plantilla %1: %2").arg(path_, QString::fromStdString(impl_->parsed.error_message())));
    return QString::fromStdString(html);
}

} // namespace kivar
