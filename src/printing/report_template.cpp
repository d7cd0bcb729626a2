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
    explicit Impl(const std::string& text) : parsed(text) {}
};

ReportTemplate::~ReportTemplate() = default;

const QStringList& ReportTemplate::reservedNames()
{
    static const QStringList names{"filas", "pagina", "paginas", "primeraPagina", "ultimaPagina", "hayFilas", "titulo"};
    return names;
}

QString escapeForReport(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    bool afterBlank = true;
    for (QChar c : text) {
        const bool blank = c == QLatin1Char(' ');
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '\n': out += QStringLiteral("<br/>"); break;
        case '\r': break;
        case ' ': out += afterBlank ? QStringLiteral("&#160;") : QStringLiteral(" "); break;
        default: out += c;
        }
        afterBlank = blank;
    }
    return out;
}

namespace {

QByteArray readTemplateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("No se pudo leer %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Puts the text of each {{> name}} (partials/name.html beside the reports) in
// place of the tag, so the parsed template and its names include it.
QByteArray expandPartials(const QByteArray& text, const QString& path, int depth = 0)
{
    static const QRegularExpression tag(QStringLiteral(R"(\{\{>\s*([^}]*?)\s*\}\})"));
    const QString source = QString::fromUtf8(text);
    if (!source.contains(QStringLiteral("{{>"))) return text;
    if (depth >= 8)
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("Plantilla %1: las partes incluidas se incluyen a sí mismas.").arg(path));
    QString out;
    qsizetype from = 0;
    for (auto it = tag.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        if (!isFormulaName(name))
            throw PrintError(PrintErrorNumber::CannotOpenReport,
                             QStringLiteral("Plantilla %1: «%2» no es el nombre de una parte.").arg(path, name));
        const QString partPath = QFileInfo(path).dir().filePath(QStringLiteral("partials/%1.html").arg(name));
        if (!QFileInfo(partPath).isFile())
            throw PrintError(PrintErrorNumber::CannotOpenReport,
                             QStringLiteral("Plantilla %1: no existe la parte %2").arg(path, partPath));
        out += QStringView(source).mid(from, m.capturedStart() - from);
        out += QString::fromUtf8(expandPartials(readTemplateFile(partPath), path, depth + 1));
        from = m.capturedEnd();
    }
    out += QStringView(source).mid(from);
    return out.toUtf8();
}

} // namespace

std::shared_ptr<ReportTemplate> ReportTemplate::load(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw PrintError(PrintErrorNumber::MissingReport, QStringLiteral("Informe: %1").arg(path));
    const QByteArray text = expandPartials(readTemplateFile(path), path);
    std::shared_ptr<ReportTemplate> t(new ReportTemplate);
    t->path_ = path;
    t->impl_ = std::make_unique<Impl>(text.toStdString());
    if (!t->impl_->parsed.is_valid())
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("Plantilla %1: %2").arg(path, QString::fromStdString(t->impl_->parsed.error_message())));
    t->impl_->parsed.set_custom_escape([](const std::string& s) {
        return escapeForReport(QString::fromStdString(s)).toStdString();
    });
    // {{name}}, {{{name}}}, {{&name}}, {{#name}}, {{^name}}; dotted names count by their first part.
    static const QRegularExpression tag(QStringLiteral(R"(\{\{\{?\s*([#^&]?)\s*([^\s{}#^/!>=&.]+)[^}]*\}\}\}?)"));
    const QString source = QString::fromUtf8(text);
    for (auto it = tag.globalMatch(source); it.hasNext();) t->names_.insert(it.next().captured(2));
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
    const std::string html = impl_->parsed.render(data);
    if (!impl_->parsed.is_valid())
        throw PrintError(PrintErrorNumber::CannotOpenReport,
                         QStringLiteral("Plantilla %1: %2").arg(path_, QString::fromStdString(impl_->parsed.error_message())));
    return QString::fromStdString(html);
}

} // namespace kivar
