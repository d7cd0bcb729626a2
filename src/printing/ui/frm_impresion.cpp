/*
 * Turns one print request into a preview, a printout or a PDF, with the messages and the progress
 * window that go with it. A request becomes a job and then a laid-out report, and the preview, the
 * printer and the PDF writer all work from that one layout. Long steps run inside run(), which
 * turns exceptions into error numbers already told to the user, and withProgress(), which lets the
 * user stop them. The job is kept only while its layout exists, so the other methods test job_
 * alone before they use either.
 */
#include "printing/ui/frm_impresion.h"

#include "printing/print_errors.h"
#include "printing/render/report_layout.h"
#include "printing/ui/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <new>

namespace kivar {

namespace {
const QString kPrinted = QStringLiteral("La impresión finalizó correctamente.");

// The hourglass for the time of one printout.
struct WaitPointer {
    // Qt stacks override cursors, so each push needs its own restore; the destructor does it even
    // when the work throws or is cancelled.
    WaitPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

QString pagesText(int pages)
{
    // 1 gives "1 página"; 12345 gives "12.345 páginas", grouped the Argentine way whatever the
    // system's locale.
    return pages == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(QLocale(QLocale::Spanish, QLocale::Argentina).toString(pages));
}
} // namespace

frmImpresion::frmImpresion(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmImpresion"));
    setWindowTitle(QStringLiteral("Impresión"));
    setModal(true);
    if (parent) setWindowIcon(parent->window()->windowIcon());

    preview_ = new ReportPreview(this);
    preview_->setObjectName(QStringLiteral("crpPreview"));
    // The preview is given its report outside run(), so its failures arrive by this signal and are
    // told in the same way.
    connect(preview_, &ReportPreview::failed, this, &frmImpresion::errores);

    cmdImprimir_ = new QPushButton(QStringLiteral("Im&primir"), this);
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimirDialogo_ = new QPushButton(QStringLiteral("&Imprimir…"), this);
    cmdImprimirDialogo_->setObjectName(QStringLiteral("cmdImprimirDialogo"));
    cmdGuardarPdf_ = new QPushButton(QStringLiteral("&Guardar como PDF…"), this);
    cmdGuardarPdf_->setObjectName(QStringLiteral("cmdGuardarPdf"));
    cmdSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    // Enter presses no button here: a key typed while the preview is produced prints nothing.
    for (QPushButton* b : {cmdImprimir_, cmdImprimirDialogo_, cmdGuardarPdf_, cmdSalir_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdImprimir_, &QPushButton::clicked, this, &frmImpresion::cmdImprimirClick);
    connect(cmdImprimirDialogo_, &QPushButton::clicked, this, &frmImpresion::cmdImprimirDialogoClick);
    connect(cmdGuardarPdf_, &QPushButton::clicked, this, &frmImpresion::cmdGuardarPdfClick);
    // Hides the window first, then done() ends the modal loop that inicializar started with
    // exec().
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

    initForm(Estado::Unico);
}

frmImpresion::~frmImpresion()
{
    // The preview is a child widget and is deleted by the base destructor, after layout_ and job_
    // are gone. Detaching it here keeps it from holding a pointer to a destroyed layout.
    preview_->setReport(nullptr);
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

// Runs `step` and tells the user of a failure once, here; callers pass the number on and must not
// tell it again. PrintError keeps its own number, and other program errors become Internal. An
// exception of another type goes through to the caller.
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

bool frmImpresion::withProgress(const QString& label, const std::function<void(const PageProgress&)>& work)
{
    QProgressDialog bar(label, QStringLiteral("&Cancelar"), 0, 1, this);
    bar.setWindowTitle(windowTitle());
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(progresoTras);
    // Reaching the maximum would otherwise reset and hide the bar while `work` may still be
    // running.
    bar.setAutoClose(false);
    bar.setAutoReset(false);
    // Esc cancels as Cancelar does.
    connect(&bar, &QDialog::rejected, &bar, &QProgressDialog::cancel);
    // The first value starts the clock that setMinimumDuration counts from, so it is set before
    // the work begins.
    bar.setValue(0);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The buttons wait while the work runs: the window keeps painting, nothing starts twice.
    for (QPushButton* b : {cmdImprimir_, cmdImprimirDialogo_, cmdGuardarPdf_, cmdSalir_}) b->setEnabled(false);
    const auto progress = [&](qint64 done, qint64 total) {
        // The bar counts in thousandths: rows may be more than it holds.
        if (bar.maximum() != 1000) bar.setMaximum(1000);
        const QLocale spanish(QLocale::Spanish, QLocale::Argentina);
        bar.setLabelText(label.arg(spanish.toString(done), spanish.toString(total)));
        // 250 of 2000 gives 125 thousandths. The product is taken in 64 bits and only the result
        // narrowed to int; a total of 0 leaves the bar at 0 instead of dividing by it.
        bar.setValue(total > 0 ? int(1000 * done / total) : 0);
        // Handling events for each row would slow the work, so at least 40 ms pass between two
        // rounds. These rounds let the window repaint and the click on Cancelar arrive.
        if (sinceEvents.elapsed() >= 40) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // False only asks `work` to stop. The run counts as cancelled when `work` answers with
        // PrintCancelled; if it finishes normally, it counts as completed.
        return !bar.wasCanceled();
    };
    bool completed = true;
    try {
        work(progress);
    } catch (const PrintCancelled&) {
        completed = false;
    } catch (...) {
        // The buttons must come back before the error leaves, since the form stays usable after
        // run() has told it.
        for (QPushButton* b : {cmdImprimir_, cmdImprimirDialogo_, cmdGuardarPdf_, cmdSalir_}) b->setEnabled(true);
        throw;
    }
    for (QPushButton* b : {cmdImprimir_, cmdImprimirDialogo_, cmdGuardarPdf_, cmdSalir_}) b->setEnabled(true);
    return completed;
}

int frmImpresion::preparar()
{
    // The layout refers to the job: it goes first.
    preview_->setReport(nullptr);
    layout_.reset();
    job_.reset();
    if (!request.titulo.isEmpty()) setWindowTitle(request.titulo);
    bool laidOut = false;
    // Two outcomes end here: an error, with its number, and a cancellation, where rc is 0 but
    // laidOut is still false. The layout is assigned only once its constructor has finished, so
    // neither leaves a partial one.
    if (const int rc = run([this, &laidOut] {
            job_ = preparePrintJob(request, ctx_.installDir);
            WaitPointer wait;
            laidOut = withProgress(QStringLiteral("Preparando el informe: fila %1 de %2…"), [&](const PageProgress& progress) {
                layout_ = std::make_unique<ReportLayout>(*job_, &ctx_.appDb, progress);
            });
        });
        rc != 0 || !laidOut) {
        // Clearing both keeps the rule that a job always has its layout. After a cancellation the
        // empty job_ is also what tells inicializar not to open the form.
        layout_.reset();
        job_.reset();
        return rc;
    }
    if (request.destino != Destino::Preview) return imprimir();
    // A real size for when no window manager maximises it.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // With 1920 × 1040 available the form takes 1536 × 832, centred; multiplying before
        // dividing keeps the integer result close.
        const QRect free = screen->availableGeometry();
        resize(free.width() * 4 / 5, free.height() * 4 / 5);
        move(free.center() - rect().center());
    }
    preview_->setReport(layout_.get());
    showMaximized();
    preview_->setFocus();
    return 0;
}

int frmImpresion::inicializar()
{
    const int rc = preparar();
    // rc is 0 after a cancellation too, hence the test of job_: without it an empty preview would
    // open.
    if (rc == 0 && job_ && request.destino == Destino::Preview) exec();
    return rc;
}

int frmImpresion::imprimir()
{
    if (!job_) return 0;
    switch (request.destino) {
    case Destino::Printer: {
        const int rc = printToDefaultPrinter();
        // -1 means the user declined or stopped the printout, which callers of this form see as 0,
        // not as an error.
        return rc < 0 ? 0 : rc;
    }
    case Destino::File:
        return std::max(0, savePdf(request.nombreArchivo));
    default:
        preview_->setReport(layout_.get());
        return 0;
    }
}

int frmImpresion::savePdf(const QString& path)
{
    bool completed = false;
    const int rc = run([&] {
        WaitPointer wait;
        completed = withProgress(QStringLiteral("Guardando la página %1 de %2…"), [&](const PageProgress& progress) {
            writeReportPdf(*layout_, printJobTitle(*job_), path, progress);
        });
    });
    // An error number wins; otherwise `completed` tells a finished file (0) from one the user
    // stopped (-1).
    return rc != 0 ? rc : completed ? 0 : -1;
}

int frmImpresion::printToDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        sinImpresora();
        // sinImpresora has already told this error. The number is returned even if the user then
        // saves a PDF, so that cmdImprimirClick doesn't announce a printout.
        return PrintErrorNumber::NoDefaultPrinter;
    }
    // Printing without the dialog: the pages are said first, and the answer by default is no.
    if (!ctx_.notify().Confirm(QStringLiteral("Se imprimirán %1 en la impresora %2. ¿Desea imprimirlas?")
                                   .arg(pagesText(layout_->pageCount()), info.printerName()),
                               QStringLiteral("Imprimir")))
        return -1;
    QPrinter printer(info, QPrinter::HighResolution);
    setReportPageLayout(printer);
    return printOn(printer);
}

int frmImpresion::printOn(QPrinter& printer, PaintRange range)
{
    bool completed = false;
    const int rc = run([&] {
        WaitPointer wait;
        printer.setDocName(printJobTitle(*job_));
        completed = withProgress(QStringLiteral("Imprimiendo la página %1 de %2…"), [&](const PageProgress& progress) {
            // The callback gives paintReport a way to abort the print job on this printer without
            // knowing which kind of device it paints on.
            paintReport(*layout_, printer, PrintErrorNumber::NoPrinterDriver, progress, range, [&] { printer.abort(); });
        });
    });
    return rc != 0 ? rc : completed ? 0 : -1;
}

void frmImpresion::sinImpresora()
{
    const QString message = printErrorMessage(PrintErrorNumber::NoDefaultPrinter);
    // One question both tells the error and offers the PDF; saving then reports its own result.
    if (ctx_.notify().Confirm(message + QStringLiteral("\n\n¿Desea guardar el informe como PDF?"),
                              QStringLiteral("ATENCION !!!")))
        cmdGuardarPdfClick();
}

void frmImpresion::cmdImprimirClick()
{
    if (!job_) return;
    // Only 0 earns the message: a positive number was already told, and -1 was the user's own
    // choice.
    if (printToDefaultPrinter() == 0) ctx_.notify().ShowMessage(kPrinted);
}

void frmImpresion::cmdImprimirDialogoClick()
{
    if (!job_) return;
    QPrinter printer(QPrinter::HighResolution);
    setReportPageLayout(printer);
    printer.setDocName(printJobTitle(*job_));
    const int pages = layout_->pageCount();
    switch (dialogs_->choosePrinter(this, printer, pages)) {
    case PrintDialogs::Printer::NoneInstalled: return sinImpresora();
    case PrintDialogs::Printer::Declined: return;
    case PrintDialogs::Printer::Chosen: break;
    }
    PaintRange range;
    // Pages 3 to 5 in the dialog give {3, 5}. With another choice the range keeps its default, the
    // same one that printing without the dialog uses.
    if (printer.printRange() == QPrinter::PageRange) range = {printer.fromPage(), printer.toPage()};
    if (printOn(printer, range) == 0) ctx_.notify().ShowMessage(kPrinted);
}

void frmImpresion::cmdGuardarPdfClick()
{
    if (!job_) return;
    const QString suggested = QDir(QDir::homePath()).filePath(suggestedPdfName(*job_));
    const QString file = dialogs_->pdfFile(this, suggested);
    if (file.isEmpty()) return;
    // "informe" becomes "informe.pdf", while "INFORME.PDF" stays as typed. The name is settled
    // here so that the file written and the one named in the message are the same.
    const QString pdf = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf");
    if (savePdf(pdf) == 0)
        ctx_.notify().ShowMessage(QStringLiteral("El informe se guardó en %1").arg(QDir::toNativeSeparators(pdf)));
}

} // namespace kivar
