#pragma once
// Where the user picks the printer of a printout and names its PDF file,
// behind an interface so that a test answers in place of the dialogs.

#include <QString>

class QPrinter;
class QWidget;

namespace kivar {

class PrintDialogs {
public:
    enum class Printer { Chosen, Declined, NoneInstalled };
    virtual ~PrintDialogs() = default;
    // The printer, the pages (of 1 to `pages`) and the copies, set on
    // `printer`; NoneInstalled, with nothing asked, on a machine without one.
    virtual Printer choosePrinter(QWidget* parent, QPrinter& printer, int pages) = 0;
    // The PDF file to write, `suggested` offered; empty when the user gave up.
    virtual QString pdfFile(QWidget* parent, const QString& suggested) = 0;
};

// The print dialog and the save dialog.
class SystemPrintDialogs : public PrintDialogs {
public:
    Printer choosePrinter(QWidget* parent, QPrinter& printer, int pages) override;
    QString pdfFile(QWidget* parent, const QString& suggested) override;
};

} // namespace kivar
