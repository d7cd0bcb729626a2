#pragma once
// frmImporta: the layout of the record type the calling detail form loads
// (view and edit of its field positions), and the import of a text file of
// that type with its log. The run goes on a worker thread; the window stays
// responsive and Esc cancels it.

#include "import/import_engine.h"
#include "shell/import_forms.h"
#include "import/import_layout.h"
#include "shell/ui/file_chooser.h"
#include "shell/ui/form_base.h"

#include <atomic>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QThread;

namespace kivar {

class frmImporta : public FormBase<ImportForm::Estado> {
    Q_OBJECT
public:
    using Contract = ImportForm;
    explicit frmImporta(RunContext& ctx, QWidget* parent = nullptr);
    ~frmImporta() override;

    bool prepare(const Contract::Args& args);
    Contract::Result ejecutar(const Contract::Args& args);

    void accion(const QString& code);
    bool corriendo() const { return hilo_ != nullptr; }

    // The dialogs of the file to import and of the log's file; the
    // program's own by default.
    void setFileChooser(FileChooser* chooser) { chooser_ = chooser; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    QGroupBox* buildLayoutFrame();
    QGroupBox* buildResultFrame();
    void llenoGrilla();
    bool teclaPosicion(QKeyEvent* e);
    void configurar();
    void cancelar();
    void aceptar();
    void salir();

    void seleccionarArchivo();
    void inicioCorrida(const QString& archivo);
    void finCorrida();
    void cancelarCorrida();
    void guardarResultados();
    void panel(const QString& texto);

    DialogFileChooser dialogs_;
    FileChooser* chooser_ = &dialogs_;
    Contract::Args args_;
    Contract::Result result_;
    TiposRegistro tipos_{};
    QList<CampoImportacion> campos_;  // the grid's rows
    bool llenando_ = false;

    // The run in progress or the last one.
    QThread* hilo_ = nullptr;
    std::atomic_bool cancelado_{false};
    std::optional<ResultadoImportacion> resultado_;
    // Passes what the run tells to the form's thread.
    class Avance : public Seguimiento {
    public:
        explicit Avance(frmImporta* form) : form_(form) {}
        void estado(const QString& texto) override;
        void avance(qint64 valor, qint64 maximo) override;
        void aviso(const QString& mensaje) override;

    private:
        frmImporta* form_;
    };
    std::unique_ptr<Avance> avance_;
    bool cursorPuesto_ = false;

    QLabel* lblTipo_ = nullptr;
    QComboBox* cboTipo_ = nullptr;
    QComboBox* cboSeparador_ = nullptr;
    QTableWidget* grdFormato_ = nullptr;
    QPlainTextEdit* txtResultado_ = nullptr;
    QLabel* lblEstado_ = nullptr;
    QProgressBar* prgAvance_ = nullptr;
    QStatusBar* stbInfo_ = nullptr;
    QLabel* pnlInfo_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

} // namespace kivar
