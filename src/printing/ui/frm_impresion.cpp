/*
 * Takes a print request to the preview, a printer or a PDF file. Preparing the request builds the
 * job that all later output uses, and without a job the buttons, the resize timer and the preview
 * painting do nothing. Work that can fail goes through run(), which turns an exception into a
 * message and an error number. The preview is painted indirectly: the preview widget asks for it
 * by signal, and the slot leaves its outcome in previewError_ and previewRuns_ for the code that
 * triggered it.
 */
#include "printing/ui/frm_impresion.h"

#include "printing/print_errors.h"
#include "printing/render/paged_report.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

namespace kivar {

namespace {
const QString kPrinted = QStringLiteral("La impresión finalizó correctamente.");

// The hourglass for the time of one printout.
struct WaitPointer {
    // Declared inside the step given to run(), so an exception restores the pointer before the
    // handler shows its message.
    WaitPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmImpresion::frmImpresion(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmImpresion"));
    setWindowTitle(QStringLiteral("Impresión"));
    setModal(true);
    if (parent) setWindowIcon(parent->window()->windowIcon());

    // The printer has no parent and the preview widget only borrows it, so this form must delete
    // it.
    previewPrinter_ = new QPrinter(QPrinter::HighResolution);
    setReportPageLayout(*previewPrinter_);
    preview_ = new QPrintPreviewWidget(previewPrinter_, this);
    preview_->setObjectName(QStringLiteral("crpPreview"));
    preview_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &frmImpresion::paintPreview);

    cmdImprimir_ = new QPushButton(QStringLiteral("Im&primir"), this);
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimirDialogo_ = new QPushButton(QStringLiteral("&Imprimir…"), this);
    cmdImprimirDialogo_->setObjectName(QStringLiteral("cmdImprimirDialogo"));
    cmdGuardarPdf_ = new QPushButton(QStringLiteral("&Guardar como PDF…"), this);
    cmdGuardarPdf_->setObjectName(QStringLiteral("cmdGuardarPdf"));
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    connect(cmdImprimir_, &QPushButton::clicked, this, &frmImpresion::cmdImprimirClick);
    connect(cmdImprimirDialogo_, &QPushButton::clicked, this, &frmImpresion::cmdImprimirDialogoClick);
    connect(cmdGuardarPdf_, &QPushButton::clicked, this, &frmImpresion::cmdGuardarPdfClick);
    connect(cmdSalir_, &QPushButton::clicked, this, [this] { hide(); done(QDialog::Accepted); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(cmdImprimir_, 1);
    buttons->addWidget(cmdImprimirDialogo_, 1);
    buttons->addWidget(cmdGuardarPdf_, 1);
    buttons->addWidget(cmdSalir_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);

    // A new size produces the preview again, once the resizing has stopped.
    initForm(Estado::Unico);
    // Each resize restarts the timer, so a drag of the window's edge leads to one repaint, 150 ms
    // after the last change.
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(150);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] {
        // Nothing is repainted when the size is again the one last painted, as after a resize that
        // was undone.
        if (job_ && isVisible() && preview_->size() != renderedSize_) imprimir();
    });
}

frmImpresion::~frmImpresion()
{
    // Left to Qt, the preview would be deleted as a child after this body, when its printer is
    // already gone. Deleting it first keeps the printer alive for as long as the preview uses it.
    delete preview_;
    preview_ = nullptr;
    delete previewPrinter_;
}

frmImpresion::Contract::Result frmImpresion::ejecutar(const Contract::Args& args)
{
    request = args;
    return {inicializar()};
}

void frmImpresion::errores(int pError)
{
    const QString message = printErrorMessage(pError);
    if (!message.isEmpty()) ctx_.notify().ShowError(message);
}

// PrintError is caught first so that it keeps its own number; other Errors are reported as
// Internal. Exceptions of further types pass through to the caller.
int frmImpresion::run(const std::function<void()>& step)
{
    try {
        step();
        return 0;
    } catch (const PrintError& e) {
        errores(e.number());
        return e.number();
    } catch (const Error&) {
        errores(PrintErrorNumber::Internal);
        return PrintErrorNumber::Internal;
    } catch (const std::bad_alloc&) {
        errores(PrintErrorNumber::OutOfMemory);
        return PrintErrorNumber::OutOfMemory;
    }
}

int frmImpresion::preparar()
{
    // Cleared first, so that a request that fails its checks leaves no job and the form cannot
    // print the previous one.
    job_.reset();
    if (!request.titulo.isEmpty()) setWindowTitle(request.titulo);
    if (const int rc = run([this] { job_ = preparePrintJob(request, ctx_.installDir); }); rc != 0) return rc;
    if (request.destino != Destino::Preview) return imprimir();
    // Showing the preview produces it.
    previewRuns_ = 0;
    previewError_ = 0;
    // A real size for when no window manager maximises it.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // On a free area of 1920 by 1040 at the origin this asks for 1536 by 832, placed at about
        // (192, 104).
        const QRect free = screen->availableGeometry();
        resize(free.width() * 4 / 5, free.height() * 4 / 5);
        move(free.center() - rect().center());
    }
    showMaximized();
    // Showing the form may already have painted the preview, and then that outcome counts;
    // otherwise it is produced now. Both counters are reset before showing, so an earlier preview
    // is not mistaken for this one.
    const int rc = previewRuns_ > 0 ? previewError_ : imprimir();
    preview_->setCurrentPage(1);
    return rc;
}

int frmImpresion::inicializar()
{
    const int rc = preparar();
    // Printer and file requests are finished by now; only a preview without error enters the modal
    // loop.
    if (rc == 0 && request.destino == Destino::Preview) exec();
    return rc;
}

int frmImpresion::imprimir()
{
    if (!job_) return 0;
    switch (request.destino) {
    case Destino::Printer:
        return printToDefaultPrinter();
    case Destino::File:
        return run([this] {
            WaitPointer wait;
            writeReportPdf(*job_, &ctx_.appDb, request.nombreArchivo);
        });
    default: {
        // Produced again, the preview shows the top of the page the user was reading.
        const int page = std::max(1, preview_->currentPage());
        // Reset before the update, because updatePreview() reaches paintPreview, which stores the
        // new outcome before the call returns.
        previewError_ = 0;
        preview_->updatePreview();
        // The page is held within the new count: from page 7 of a report that now has 5 pages the
        // preview goes to 5, and with no pages the target is 1.
        preview_->setCurrentPage(std::min(page, std::max(1, preview_->pageCount())));
        return previewError_;
    }
    }
}

void frmImpresion::paintPreview(QPrinter* printer)
{
    if (!job_) return;
    ++previewRuns_;
    // Noted before painting, so a failed paint is not tried again by the timer until the size
    // changes.
    renderedSize_ = preview_->size();
    previewError_ = run([&] {
        WaitPointer wait;
        PagedReport(*job_, &ctx_.appDb).paint(*printer);
    });
}

int frmImpresion::printToDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // The error number is returned even if the user accepts the PDF instead, so
        // cmdImprimirClick does not report a finished printout.
        sinImpresora();
        return PrintErrorNumber::NoDefaultPrinter;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    setReportPageLayout(printer);
    return printOn(printer);
}

int frmImpresion::printOn(QPrinter& printer)
{
    return run([&] {
        WaitPointer wait;
        printer.setDocName(request.titulo.isEmpty() ? job_->name : request.titulo);
        // A printer that cannot be painted on is reported as NoPrinterDriver, not with paint's
        // default number.
        PagedReport(*job_, &ctx_.appDb).paint(printer, PrintErrorNumber::NoPrinterDriver);
    });
}

void frmImpresion::sinImpresora()
{
    const QString message = printErrorMessage(PrintErrorNumber::NoDefaultPrinter);
    if (ctx_.notify().Confirm(message + QStringLiteral("\n\n¿Desea guardar el informe como PDF?"),
                              QStringLiteral("ATENCION !!!")))
        cmdGuardarPdfClick();
}

void frmImpresion::cmdImprimirClick()
{
    if (!job_) return;
    if (printToDefaultPrinter() == 0) ctx_.notify().ShowMessage(kPrinted);
}

void frmImpresion::cmdImprimirDialogoClick()
{
    if (!job_) return;
    if (QPrinterInfo::availablePrinters().isEmpty()) return sinImpresora();
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that what the user chooses there is applied on top of it.
    setReportPageLayout(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted) return;
    if (printOn(printer) == 0) ctx_.notify().ShowMessage(kPrinted);
}

void frmImpresion::cmdGuardarPdfClick()
{
    if (!job_) return;
    const QString suggested = QDir(QDir::homePath()).filePath(job_->name + QStringLiteral(".pdf"));
    // The dialog does not ask about overwriting, since writeReportPdf refuses an existing file in
    // any case.
    const QString file = pedirArchivoPdf ? pedirArchivoPdf(suggested)
                                         : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"), suggested,
                                                                        QStringLiteral("Documentos PDF (*.pdf)"), nullptr,
                                                                        QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) return;
    // "informe" becomes "informe.pdf", while "informe.PDF" stays as typed.
    const QString pdf = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf");
    const int rc = run([&] {
        WaitPointer wait;
        writeReportPdf(*job_, &ctx_.appDb, pdf);
    });
    if (rc == 0) ctx_.notify().ShowMessage(QStringLiteral("El informe se guardó en %1").arg(QDir::toNativeSeparators(pdf)));
}

void frmImpresion::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the preview depends on the form's size; a printout or file must not be produced again
    // by a resize.
    if (job_ && request.destino == Destino::Preview) resizeTimer_.start();
}

} // namespace kivar
