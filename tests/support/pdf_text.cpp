/*
 * Runs the poppler tools as child processes and works on what they print. A tool that cannot start
 * yields empty output, which becomes an empty text or a count of 0.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace kivar::test {

namespace {
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString pdfText(const QString& path, int page)
{
    QStringList args{"-layout"};
    // First and last page are the same number, so just that page is extracted.
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The final "-" sends the text to standard output, where run() collects it.
    QString text = run("pdftotext", args << path << "-");
    // The fonts' ligatures (ﬁ, ﬂ...) read back as the letters they join.
    static const std::pair<char16_t, const char*> ligatures[] = {
        {u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"}, {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}, {u'\uFB06', "st"}};
    for (const auto& [ligature, letters] : ligatures) text.replace(QChar(ligature), QLatin1String(letters));
    return text;
}

int pdfPages(const QString& path)
{
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace kivar::test
