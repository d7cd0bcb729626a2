#pragma once
// frmImpresion: every printout goes through here. The caller fills the
// print request and calls inicializar: destination 0 previews the report in
// this form (with "Im&primir" to the default printer, "Imprimir…" through the
// print dialog and "Guardar como PDF…"), 1 prints it, 2 writes it as a PDF
// file. The preview, the printer and the PDF show the pages of one layout.
// No button prints on Enter; a print without the dialog asks first, saying
// how many pages it is.

#include "printing/print_job.h"
#include "printing/printing_forms.h"
#include "printing/render/paged_report.h"
#include "printing/ui/print_dialogs.h"
#include "shell/ui/form_base.h"

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QPushButton;

namespace kivar {

class ReportLayout;
class ReportPreview;

class frmImpresion : public FormBase<> {
    Q_OBJECT
public:
    using Contract = PrintForm;
    explicit frmImpresion(RunContext& ctx, QWidget* parent = nullptr);
    ~frmImpresion() override;

    // Sets the request and runs inicializar.
    Contract::Result ejecutar(const Contract::Args& args);

    // The print request, set before inicializar.
    PrintRequest request;

    // Checks the request and carries it out; with destination 0 shows this
    // form modally until "&Salir". Returns the error number told to the user, 0 when none.
    int inicializar();
    // inicializar without the modal loop: the form is shown and the preview
    // produced, or the printout made; for callers that run their own loop.
    int preparar();
    // Produces the report again for the current destination: the preview, the
    // printer or the file. Returns the error number (already told), 0 when none.
    int imprimir();
    // Tells the message of error `pError`; numbers without a message tell nothing.
    void errores(int pError);

    ReportPreview* preview() const { return preview_; }
    // "Im&primir": prints on the default printer, once the user agrees to its pages.
    void cmdImprimirClick();
    // "Imprimir…": the printer, pages and copies chosen in the print dialog.
    void cmdImprimirDialogoClick();
    // "Guardar como PDF…": the report as a PDF file the user names.
    void cmdGuardarPdfClick();

    // The print dialog and the PDF's save dialog; the system's by default.
    void setPrintDialogs(PrintDialogs* dialogs) { dialogs_ = dialogs; }
    // Milliseconds of work before its progress is shown, with Cancelar (Esc).
    int progresoTras = 1000;

private:
    // These answer the error told, 0 when done, -1 when the user stopped it.
    int printToDefaultPrinter();
    int printOn(QPrinter& printer, PaintRange range = {});
    int savePdf(const QString& path);
    // No printer on this machine: says so and offers the PDF instead.
    void sinImpresora();
    int run(const std::function<void()>& step);
    // `work` with a progress window shown once it takes long; false when cancelled.
    bool withProgress(const QString& label, const std::function<void(const PageProgress&)>& work);

    SystemPrintDialogs systemDialogs_;
    PrintDialogs* dialogs_ = &systemDialogs_;
    std::optional<PrintJob> job_;
    std::unique_ptr<ReportLayout> layout_;
    ReportPreview* preview_ = nullptr;
    QPushButton* cmdImprimir_ = nullptr;
    QPushButton* cmdImprimirDialogo_ = nullptr;
    QPushButton* cmdGuardarPdf_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace kivar
