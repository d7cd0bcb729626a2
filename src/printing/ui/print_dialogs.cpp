/*
 * Runs the system's modal dialogs for a printout: the print dialog works directly on the caller's
 * QPrinter, while the save dialog only hands back a path.
 */
#include "printing/ui/print_dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kivar {

PrintDialogs::Printer SystemPrintDialogs::choosePrinter(QWidget* parent, QPrinter& printer, int pages)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) return Printer::NoneInstalled;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted ? Printer::Chosen : Printer::Declined;
}

QString SystemPrintDialogs::pdfFile(QWidget* parent, const QString& suggested)
{
    // With DontConfirmOverwrite the name of an existing file comes back without a question, so the
    // caller is not told that the file is there.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Guardar como PDF"), suggested,
                                        QStringLiteral("Documentos PDF (*.pdf)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace kivar
