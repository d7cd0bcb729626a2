/*
 * Shows the welcome window with a message read from the system database and lets the user turn it
 * off for later starts. prepare creates msg_ and fills the texts from it; continuar uses the same
 * object to store the choice, then frees it and closes. Closing by reject takes the same path, so
 * the check box counts however the window is left. Positions are fixed pixels worked out from the
 * window's size, with no layout.
 */
#include "shell/ui/frm_inicio_mensaje.h"

#include "shell/msg_ini.h"
#include "shell/ui/frm_ayuda.h"
#include "shell/ui/shell_widgets.h"
#include "store/db_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QPushButton>

namespace kivar {

namespace {
constexpr int kWidth = 461;   // the window, in pixels
constexpr int kHeight = 202;
constexpr int kButtons = 64;  // the strip on the right
}

frmInicioMensaje::frmInicioMensaje(RunContext& ctx, QWidget* parent)
    : FormBase(ctx, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmInicioMensaje"));
    setWindowTitle(applicationTitle());
    setFixedSize(kWidth, kHeight);

    // 461 - 64 - 16 = 381 pixels: an 8 pixel margin on the left and another before the button
    // strip.
    const int textWidth = kWidth - kButtons - 16;
    QFont titleFont = font();
    titleFont.setPointSizeF(13.5);
    titleFont.setItalic(true);

    // The title twice: the shadow first, a little to the right and lower, behind it.
    lblSombra_ = new QLabel(this);
    lblSombra_->setObjectName(QStringLiteral("lblTitulo(1)"));
    lblTitulo_ = new QLabel(this);
    lblTitulo_->setObjectName(QStringLiteral("lblTitulo(0)"));
    // Stays on screen if prepare fails before it reaches the name stored in the database.
    const QString designed = QStringLiteral("¡ Bienvenido a Ag de Recaudación (Provincia de Tarsia) v1.0 !");
    for (QLabel* l : {lblSombra_, lblTitulo_}) {
        l->setFont(titleFont);
        l->setAlignment(Qt::AlignCenter);
        l->setText(designed);
        l->setWordWrap(true);
    }
    QPalette shadow = lblSombra_->palette();
    shadow.setColor(QPalette::WindowText, palette().color(QPalette::Shadow));
    lblSombra_->setPalette(shadow);
    QPalette blue = lblTitulo_->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    lblTitulo_->setPalette(blue);
    lblSombra_->setGeometry(8 + 2, 8 + 1, textWidth, 40);
    lblTitulo_->setGeometry(8, 8, textWidth, 40);

    for (int i = 0; i < 2; ++i) {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        // Two rules, 2 pixels high, at y = 52 and y = 55, which leaves a 1 pixel gap between them.
        rule->setGeometry(8, 52 + 3 * i, textWidth, 2);
    }

    txtMensaje_ = new QTextBrowser(this);
    txtMensaje_->setObjectName(QStringLiteral("txtMensaje"));
    txtMensaje_->setFrameShape(QFrame::Box);
    // The height is 202 - 62 - 34 = 106, so the box ends at y = 168, 6 pixels above the check box
    // at 174.
    txtMensaje_->setGeometry(8, 62, textWidth, kHeight - 62 - 34);

    chkNoMostrar_ = new QCheckBox(QStringLiteral("No mostrar esta ventana cada vez que inicia el sistema"), this);
    chkNoMostrar_->setObjectName(QStringLiteral("chkNoMostrar"));
    chkNoMostrar_->setGeometry(8, kHeight - 28, textWidth, 22);

    cmdAyuda_ = new QPushButton(this);
    cmdAyuda_->setObjectName(QStringLiteral("cmdAyuda"));
    cmdAyuda_->setToolTip(QStringLiteral("Ver ayuda"));
    cmdAyuda_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    cmdAyuda_->setIconSize(QSize(32, 32));
    cmdAyuda_->setGeometry(kWidth - kButtons, 8, kButtons - 8, kButtons - 8);

    cmdContinuar_ = new QPushButton(this);
    cmdContinuar_->setObjectName(QStringLiteral("cmdContinuar"));
    cmdContinuar_->setToolTip(QStringLiteral("Salir y ejecutar el sistema"));
    cmdContinuar_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    cmdContinuar_->setIconSize(QSize(32, 32));
    // Top at 202 - 64 = 138 and side 56, so the button ends at 194, 8 pixels from the bottom edge;
    // the right margin is 8 as well.
    cmdContinuar_->setGeometry(kWidth - kButtons, kHeight - kButtons, kButtons - 8, kButtons - 8);
    cmdContinuar_->setDefault(true);

    connect(cmdAyuda_, &QPushButton::clicked, this, &frmInicioMensaje::ayuda);
    connect(cmdContinuar_, &QPushButton::clicked, this, &frmInicioMensaje::continuar);
}

frmInicioMensaje::~frmInicioMensaje() = default;

void frmInicioMensaje::prepare()
{
    // The steps run in order and an error ends them: if the constructor throws, msg_ stays null,
    // and if Mensaje throws, the titles keep their first text. The window is centred and shown
    // either way.
    guarded([&] {
        msg_ = std::make_unique<CMsgIni>(ctx_.systemDb);
        txtMensaje_->setPlainText(msg_->Mensaje());
        lblTitulo_->setText(msg_->NombreAplicativo());
        lblSombra_->setText(msg_->NombreAplicativo());
    });
    centrarFormulario(this, 2, 2);
}

void frmInicioMensaje::ejecutar()
{
    prepare();
    exec();
}

void frmInicioMensaje::continuar()
{
    // msg_ is null when prepare could not create it, and then there is nothing to store the choice
    // with. Storing is guarded so that an error there does not keep the window open.
    if (chkNoMostrar_->isChecked() && msg_) guarded([&] { msg_->NoMostrarMas(); });
    msg_.reset();
    accept();
}

// Escape or closing the window counts as continuing, so a ticked check box is still stored.
void frmInicioMensaje::reject() { continuar(); }

void frmInicioMensaje::ayuda()
{
    // Passing this form as parent means a help window still open is destroyed together with it.
    abrirAyuda(ctx_.installDir, this);
}

} // namespace kivar
