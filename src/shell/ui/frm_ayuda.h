#pragma once
// The program's help pages, shown in a window of their own.

#include <QWidget>

class QTextBrowser;

namespace kivar {

class frmAyuda : public QWidget {
    Q_OBJECT
public:
    // `installDir`/help/index.html when present, else the pages built into the program.
    explicit frmAyuda(const QString& installDir, QWidget* parent = nullptr);
    static QUrl contentsUrl(const QString& installDir);
    QTextBrowser* browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Esc closes the help

private:
    QTextBrowser* browser_;
};

// Opens the help at its contents page, above `parent` (which may be a modal
// dialog: the help window stays usable beside it).
frmAyuda* abrirAyuda(const QString& installDir, QWidget* parent);

} // namespace kivar
