// frmImporta's results view: the run on a worker thread, its progress, Esc
// to cancel it, the log and its saving.

#include "import/ui/frm_importa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace kivar {

namespace {
const QString kPresioneEsc = QStringLiteral("Presione ESC para cancelar el proceso");
const QString kCancelando = QStringLiteral("Cancelando importación...");
const QString kCancelada = QStringLiteral("Ultima importación cancelada");

// The folder of the file chosen last, for the next opening of the form.
QString& ultimaCarpeta()
{
    // Built on the first call and kept until the program ends, so every instance of the form
    // shares one value.
    static QString carpeta;
    return carpeta;
}

// Where the open dialog starts: the folder of the file imported last in this
// run of the program, or the user's home.
QString carpetaInicial()
{
    const QString& ultima = ultimaCarpeta();
    return !ultima.isEmpty() && QFileInfo(ultima).isDir() ? ultima : QDir::homePath();
}
} // namespace

// What the run tells, from the worker thread, queued to the form's thread.
void frmImporta::Avance::estado(const QString& texto)
{
    // The text travels as a copy, since the reference may be gone by the time the queued call
    // runs. The test is made in the form's thread at that moment: a text that arrives after Esc or
    // after finCorrida is dropped and cannot overwrite the label.
    QMetaObject::invokeMethod(
        form_,
        [f = form_, t = texto.trimmed()] {
            if (f->corriendo() && !f->cancelado_.load()) f->lblEstado_->setText(t);
        },
        Qt::QueuedConnection);
}

// With valor 3 and maximo 8 the bar gets 3000 / 8 = 375. A maximo of 0 gives 0 without dividing,
// and the result is held within 0 to 1000, the range inicioCorrida sets.
void frmImporta::Avance::avance(qint64 valor, qint64 maximo)
{
    // The bar counts in thousandths: a file's length does not fit its int range.
    const int milesimas = maximo > 0 ? int(qBound(qint64(0), valor * 1000 / maximo, qint64(1000))) : 0;
    // The form is the context object, so calls still queued when it is destroyed are discarded by
    // Qt.
    QMetaObject::invokeMethod(form_, [f = form_, milesimas] { f->prgAvance_->setValue(milesimas); },
                              Qt::QueuedConnection);
}

void frmImporta::Avance::aviso(const QString& mensaje)
{
    QMetaObject::invokeMethod(form_, [f = form_, mensaje] { f->ctx_.notify().ShowMessage(mensaje); },
                              Qt::QueuedConnection);
}

QGroupBox* frmImporta::buildResultFrame()
{
    auto* fmeResultado = new QGroupBox(QStringLiteral("Resultado de la importación"), this);
    fmeResultado->setObjectName("fmeResultado");
    fmeResultado->setProperty("tag", ";VISIBLE=%2%3%;");
    txtResultado_ = new QPlainTextEdit(fmeResultado);
    txtResultado_->setObjectName("txtResultado");
    txtResultado_->setReadOnly(true);
    txtResultado_->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // long lines of the log wrap
    lblEstado_ = new QLabel(QStringLiteral("Importando:"), fmeResultado);
    lblEstado_->setObjectName("lblEstado");
    lblEstado_->setProperty("tag", ";VISIBLE=%2%;");
    lblEstado_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    auto* cmdGuardar = new QPushButton(QStringLiteral("&Guardar resultados"), fmeResultado);
    cmdGuardar->setObjectName("cmdGuardar");
    cmdGuardar->setProperty("tag", ";VISIBLE=%3%;");
    cmdGuardar->setAutoDefault(false);
    connect(cmdGuardar, &QPushButton::clicked, this, [this] { guardarResultados(); });
    // Kept hidden; it does what "Salir" does in this view.
    auto* cmdAceptarRes = new QPushButton(QStringLiteral("Aceptar"), fmeResultado);
    cmdAceptarRes->setObjectName("cmdAceptarRes");
    cmdAceptarRes->setProperty("tag", ";VISIBLE=;");
    cmdAceptarRes->setAutoDefault(false);
    connect(cmdAceptarRes, &QPushButton::clicked, this, [this] { salir(); });

    auto* pie = new QHBoxLayout;
    pie->addWidget(lblEstado_, 1);
    pie->addWidget(cmdGuardar);
    pie->addWidget(cmdAceptarRes);
    auto* v = new QVBoxLayout(fmeResultado);
    v->addWidget(txtResultado_, 1);
    v->addLayout(pie);
    return fmeResultado;
}

frmImporta::~frmImporta()
{
    // The worker uses cancelado_, resultado_ and avance_, so the form must outlive it. The flag
    // goes up first to ask the run to end, then wait() blocks until it has. finCorrida will not
    // run any more, which is why the cursor is restored here too.
    if (hilo_) {
        cancelado_ = true;
        hilo_->wait();
        delete hilo_;
    }
    if (cursorPuesto_) QApplication::restoreOverrideCursor();
}

void frmImporta::panel(const QString& texto) { pnlInfo_->setText(texto); }

void frmImporta::seleccionarArchivo()
{
    if (estado() != Estado::Seleccion || corriendo()) return;
    guarded([&] {
        // Every file, whatever its name: the agents' systems name them freely.
        const QString archivo = chooser_->fileToOpen(this, carpetaInicial(), QStringLiteral("Todos los archivos (*)"));
        if (archivo.isEmpty()) return;
        if (const QString no = archivoNoImportable(archivo); !no.isEmpty()) {
            ctx_.notify().ShowWarning(no);
            return;
        }
        ultimaCarpeta() = QFileInfo(archivo).absolutePath();
        inicioCorrida(archivo);
    });
}

void frmImporta::inicioCorrida(const QString& archivo)
{
    txtResultado_->clear();
    // Dropping the previous result keeps finCorrida from showing an old log if this run leaves
    // none.
    resultado_.reset();
    lblEstado_->setText(QStringLiteral("Importando:"));
    prgAvance_->setRange(0, 1000);
    prgAvance_->setValue(0);
    setState(Estado::Importando);
    repaint();

    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Override cursors stack up, so each one set needs exactly one restore. The flag tells
    // finCorrida and the destructor whether it is still due.
    cursorPuesto_ = true;
    // Esc reaches the form whichever control has the focus.
    qApp->installEventFilter(this);
    // Cleared before the thread starts: a flag left over from a cancelled run would otherwise be
    // seen by the new one.
    cancelado_ = false;
    panel(kPresioneEsc);

    PedidoImportacion pedido{archivo, args_.tipoDecla, ctx_.agentCuit, ctx_.currentKey};
    avance_ = std::make_unique<Avance>(this);
    // The connections are used by the worker only until it ends: the form
    // touches no database meanwhile.
    hilo_ = QThread::create([this, pedido] {
        // Written on the worker and read by finCorrida after wait(), so resultado_ needs no lock
        // of its own. The request was captured by value and does not depend on args_ during the
        // run.
        resultado_ = importo(ctx_.appDb, ctx_.systemDb, pedido, cancelado_, avance_.get());
    });
    // Connected before start() so that the end of a very short run is not missed. With the form as
    // context, finCorrida runs in the form's thread.
    connect(hilo_, &QThread::finished, this, [this] { finCorrida(); });
    hilo_->start();
}

// Only asks for the end: hilo_ stays set, so corriendo() is still true and the window stays open
// until finCorrida. A second call finds the flag up and returns.
void frmImporta::cancelarCorrida()
{
    if (!corriendo() || cancelado_.load()) return;
    cancelado_ = true;
    qApp->removeEventFilter(this);
    panel(kCancelando);
}

void frmImporta::finCorrida()
{
    qApp->removeEventFilter(this);
    // The finished signal is sent just before the thread really ends, and deleting a QThread that
    // still runs aborts the program. avance_ is released after the wait for the same reason, as
    // the worker holds a pointer to it.
    hilo_->wait();
    delete hilo_;
    hilo_ = nullptr;
    avance_.reset();
    if (cursorPuesto_) {
        QApplication::restoreOverrideCursor();
        cursorPuesto_ = false;
    }
    const bool cancelada = cancelado_.load();
    if (resultado_) {
        // Only ever set to true here, so a later run that fails or imports nothing does not undo
        // an earlier success.
        if (resultado_->fin == FinImportacion::Exitosa && resultado_->importados > 0) result_.importo = true;
        txtResultado_->setPlainText(resultado_->log.texto());
    }
    lblEstado_->clear();
    panel(cancelada ? kCancelada : QString());
    setState(Estado::Resultados);
}

void frmImporta::guardarResultados()
{
    if (!resultado_) return;
    guarded([&] {
        const QString destino = chooser_->fileToSave(this, QString(), QStringLiteral("Archivos de texto (*.txt)"));
        if (destino.isEmpty()) return;
        QString error;
        if (!resultado_->log.guardo(destino, error)) ctx_.notify().ShowError(error);
    });
}

bool frmImporta::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return FormBase::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (corriendo()) {
        auto* w = qobject_cast<QWidget*>(watched);
        // While a run goes on the filter sits on the whole application and sees keys meant for
        // other windows. Only Esc sent to this form or a control inside it cancels; returning true
        // consumes the key, so it does not also reach the dialog's own Esc handling.
        if (key->key() == Qt::Key_Escape && w && (w == this || isAncestorOf(w))) {
            cancelarCorrida();
            return true;
        }
        return FormBase::eventFilter(watched, e);
    }
    if (watched == grdFormato_ && teclaPosicion(key)) return true;
    return FormBase::eventFilter(watched, e);
}

void frmImporta::closeEvent(QCloseEvent* e)
{
    // The window only closes through its buttons, and never during a run.
    if (corriendo()) e->ignore();
    else FormBase::closeEvent(e);
}

} // namespace kivar
