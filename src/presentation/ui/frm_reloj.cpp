/*
 * Shows a small waiting window, generates the output file behind it and hands the result to the
 * output window. ejecutar blocks in exec(); the first showEvent starts the animation timer and
 * queues genero, which does the work inside that modal loop. While it runs, the keepAlive callback
 * pumps events so that the timer can call avanzoImagen. genero fills result_ and ends with done(),
 * after which ejecutar returns result_.
 */
#include "presentation/ui/frm_reloj.h"

#include "presentation/filed_copy.h"
#include "presentation/output_media.h"
#include "presentation/submission_writer.h"
#include "shell/ui/shell_widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <optional>

namespace kivar {

namespace {

constexpr int kFrames = 8;
constexpr int kPictureSize = 32;

// A clock face whose hand has made `step` eighths of a turn.
QPixmap clockFrame(int step)
{
    QPixmap p(kPictureSize, kPictureSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kPictureSize / 2.0, kPictureSize / 2.0);
    g.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    g.setBrush(QColor(0xff, 0xff, 0xe0));
    g.drawEllipse(c, kPictureSize / 2.0 - 2, kPictureSize / 2.0 - 2);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        g.drawPoint(c + QPointF(std::sin(a), -std::cos(a)) * (kPictureSize / 2.0 - 5));
    }
    // Angles run clockwise from twelve o'clock, since y grows downwards in a pixmap: for step 2 of
    // 8, a is a quarter turn and the hand ends 9 pixels right of the centre, at (25, 16).
    const double a = step * 2 * M_PI / kFrames;
    g.setPen(QPen(QColor(0x80, 0x00, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(c, c + QPointF(std::sin(a), -std::cos(a)) * (kPictureSize / 2.0 - 7));
    g.setPen(QPen(QColor(0x00, 0x00, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(c, c + QPointF(0, -(kPictureSize / 2.0 - 11)));
    return p;
}

// The hourglass while the generation works, whatever way it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time, popping an override that someone else had
    // set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

frmReloj::frmReloj(RunContext& ctx, QWidget* parent)
    : FormBase(ctx, parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmReloj"));
    setWindowTitle(QString());
    setModal(true);
    setFixedSize(319, 45);  // 4785 x 675 twips
    setStyleSheet(QStringLiteral("frmReloj { border: 1px solid #808080; }"));

    for (int i = 0; i < kFrames; ++i) img_ << clockFrame(i);
    imgIcono_ = new QLabel(this);
    imgIcono_->setObjectName(QStringLiteral("imgIcono"));
    imgIcono_->setFixedSize(kPictureSize, kPictureSize);
    imgIcono_->setPixmap(img_.first());
    auto* text = new QLabel(QStringLiteral("Generando archivo, por favor espere..."), this);
    text->setObjectName(QStringLiteral("lblMensaje"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->addWidget(imgIcono_);
    row->addWidget(text, 1);

    tmr_ = new QTimer(this);
    tmr_->setObjectName(QStringLiteral("tmr"));
    tmr_->setInterval(200);
    connect(tmr_, &QTimer::timeout, this, &frmReloj::avanzoImagen);
    initForm(Estado::Unico);
}

GenerationForm::Result frmReloj::ejecutar(const Contract::Args&)
{
    centrarFormulario(this, 2, 2);
    exec();
    return result_;
}

void frmReloj::avanzoImagen()
{
    // Counts from 1 and wraps after the last picture: with 8 pictures, 8 goes to 1 and shows
    // img_.at(0). At 200 ms a tick a full turn takes 1.6 seconds.
    indice_ = indice_ >= img_.size() ? 1 : indice_ + 1;
    imgIcono_->setPixmap(img_.at(indice_ - 1));
}

void frmReloj::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // A dialog can be shown more than once; the flag keeps a later show from starting a second
    // generation.
    if (started_) return;
    started_ = true;
    tmr_->start();
    // The generation starts once the window is on screen.
    QTimer::singleShot(0, this, &frmReloj::genero);
}

void frmReloj::reject()
{
    if (!working_) FormBase::reject();  // the window waits for the generation to end
}

void frmReloj::genero()
{
    working_ = true;
    guarded([&] {
        repaint();
        GenerationFiles files(ctx_.fileStem.isEmpty() ? QStringLiteral("genTmpAR") : ctx_.fileStem);
        const QString encoder = encoderPath();
        // Kept for lineaComando(); generarArchivo gets the encoder path and the files themselves,
        // not this text.
        lineaComando_ = QDir::toNativeSeparators(encoder) + QStringLiteral(" /E ") +
                        QDir::toNativeSeparators(files.withHeader()) + QLatin1Char(' ') +
                        QDir::toNativeSeparators(files.encoderOutput());
        // While the records are written and the encoder runs, the window repaints and animates.
        const KeepAlive keepAlive = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        // Held in an optional so that reset() can drop the hourglass before the output window
        // opens, while an exception from generarArchivo still restores it through the destructor.
        auto wait = std::make_optional<WaitCursor>();
        RecordsCopy registros;
        const int cantReg = generarArchivo(ctx_, files, encoder, keepAlive, &registros);
        wait.reset();
        tmr_->stop();
        hide();  // the waiting is over: the output window follows
        // Set before the output window opens, so the form closes as accepted once the file was
        // generated, whatever genero reports.
        result_.generado = true;
        OutputForm::Args out;
        out.fileOrigen = QFileInfo(files.encoded()).fileName();
        out.pathOrigen = files.folder();
        out.fileDestino = nombreArchivoDestino(ctx_.verificationNumber, *ctx_.formNumber);
        out.nombreArchInternet = out.fileDestino;
        out.cantReg = cantReg;
        out.bytesPorDisquete = kBytesPorDisquete;
        out.copia = copiaDeGeneracion(ctx_, std::move(registros), files.encoded(), cantReg);
        result_.genero = ctx_.launcher->open<OutputForm>(out).genero;
        // Leaving this scope removes the encoded file and its folder.
    });
    // Needed when the lambda stops before its own stop() call; a second stop() does nothing.
    tmr_->stop();
    working_ = false;
    done(result_.generado ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kivar
