#pragma once
// frmImpresion: every printout goes through here. The caller fills the
// print request and calls inicializar: destination 0 previews the report in
// this form (with "Im&primir" to the default printer, "Imprimir…" through the
// print dialog and "Guardar como PDF…"), 1 prints it, 2 writes it as a PDF
// file.

#include "printing/print_job.h"
#include "printing/printing_forms.h"
#include "shell/ui/form_base.h"

#include <QTimer>
#include <functional>
#include <optional>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace kivar {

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

    QPrintPreviewWidget* preview() const { return preview_; }
    // "Im&primir": prints on the default printer.
    void cmdImprimirClick();
    // "Imprimir…": the printer, pages and copies chosen in the print dialog.
    void cmdImprimirDialogoClick();
    // "Guardar como PDF…": the report as a PDF file the user names.
    void cmdGuardarPdfClick();

    // Asks for the PDF's name (the save dialog unless a test sets it); an
    // empty answer saves nothing.
    std::function<QString(const QString& suggested)> pedirArchivoPdf;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPreview(QPrinter* printer);
    int printToDefaultPrinter();
    int printOn(QPrinter& printer);
    // No printer on this machine: says so and offers the PDF instead.
    void sinImpresora();
    int run(const std::function<void()>& step);

    std::optional<PrintJob> job_;
    QPrinter* previewPrinter_ = nullptr;
    QPrintPreviewWidget* preview_ = nullptr;
    QPushButton* cmdImprimir_ = nullptr;
    QPushButton* cmdImprimirDialogo_ = nullptr;
    QPushButton* cmdGuardarPdf_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
    QTimer resizeTimer_;
    int previewError_ = 0;
    int previewRuns_ = 0;
    QSize renderedSize_;  // the preview's size when it was last produced
};

} // namespace kivar
