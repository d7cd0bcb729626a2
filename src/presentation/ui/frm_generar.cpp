/*
 * Lets the user choose where the encoded submission goes, a removable volume or a folder, and runs
 * the copy. prepare() fills both destinations from the machine's current state; aceptar() then
 * builds one job from the stored arguments and hands it to the copy routine of the tab in front.
 * The text of lblDest_ is the one record of the chosen folder: the tree, the drive list and the
 * create button write to it, and the copy reads it. During a copy porcentaje() moves the bar, and
 * result_.genero turns true only after a whole copy.
 */
#include "presentation/ui/frm_generar.h"

#include "shell/ui/shell_widgets.h"
#include "shell/user_settings.h"
#include "store/checked_file.h"
#include "store/ui/form_kit_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace kivar {

namespace {

// The questions of a copy as message boxes titled "Atención...!!!" with the
// buttons they need; plain messages through the program's notifier.
class BoxPrompts : public MediaPrompts {
public:
    BoxPrompts(QWidget* parent, Notifier& notifier) : parent_(parent), notifier_(notifier) {}
    bool okCancel(const QString& m) override { return ask(m, QMessageBox::Ok) == QMessageBox::Ok; }
    bool retryCancel(const QString& m) override { return ask(m, QMessageBox::Retry) == QMessageBox::Retry; }
    void message(const QString& t) override { notifier_.ShowMessage(t); }
    void error(const QString& t) override { notifier_.ShowError(t); }

private:
    // Returns the button pressed, which the callers compare with the affirmative one. Closing the
    // box or pressing Esc counts as Cancel, and Enter takes the affirmative button.
    int ask(const QString& m, QMessageBox::StandardButton yes)
    {
        QMessageBox box(QMessageBox::Question, kTituloAtencion, m, yes | QMessageBox::Cancel, parent_);
        box.setObjectName(QStringLiteral("msgAtencion"));
        box.setDefaultButton(yes);
        // An override cursor set by a caller would also show over the question, so an arrow is
        // stacked on top while it is open. The restore after exec() must stay paired with this
        // call, or the arrow would remain.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = box.exec();
        QApplication::restoreOverrideCursor();
        return answer;
    }
    QWidget* parent_;
    Notifier& notifier_;
};

// Lets a file name be appended directly: "/tmp/out" becomes "/tmp/out/", while "/" stays as it is.
// An empty folder becomes "/", the root.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

frmGenerar::frmGenerar(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    // The machine's own volumes until a caller names others: the form never
    // holds no source, whatever is pressed before it is prepared.
    volumes_ = &mounted_;
    setObjectName(QStringLiteral("frmGenerar"));
    setWindowTitle(QStringLiteral("Generar declaración jurada"));
    setModal(true);

    tabDestino_ = new QTabWidget(this);
    tabDestino_->setObjectName(QStringLiteral("tabDestino"));

    auto* disco = new QWidget;
    auto* fmeUnidad = new QGroupBox(QStringLiteral("Unidad de destino"), disco);
    fmeUnidad->setObjectName(QStringLiteral("fmeDatos(1)"));
    cboDisqueteras_ = new QComboBox(fmeUnidad);
    cboDisqueteras_->setObjectName(QStringLiteral("cboDisqueteras"));
    cmdFormatear_ = new QPushButton(QStringLiteral("Formatear unidad"), fmeUnidad);
    cmdFormatear_->setObjectName(QStringLiteral("cmdFormatear"));
    botonAuxiliar(cmdFormatear_, QStringLiteral("Formatear unidad"));
    auto* gu = new QVBoxLayout(fmeUnidad);
    gu->addWidget(cboDisqueteras_);
    gu->addWidget(cmdFormatear_);
    gu->addStretch();
    (new QVBoxLayout(disco))->addWidget(fmeUnidad);
    tabDestino_->addTab(disco, QStringLiteral("  Vía &disquete"));

    auto* carpeta = new QWidget;
    auto* fmeDestino = new QGroupBox(QStringLiteral("Destino"), carpeta);
    fmeDestino->setObjectName(QStringLiteral("fmeDatos(0)"));
    lblDest_ = new QLabel(fmeDestino);
    lblDest_->setObjectName(QStringLiteral("lblDest"));
    lblDest_->setFrameShape(QFrame::Panel);
    lblDest_->setFrameShadow(QFrame::Sunken);
    lblDest_->setMinimumWidth(360);
    drvLista_ = new QComboBox(fmeDestino);
    drvLista_->setObjectName(QStringLiteral("drvLista"));
    carpetas_ = new QFileSystemModel(this);
    carpetas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirDirectorio_ = new QTreeView(fmeDestino);
    dirDirectorio_->setObjectName(QStringLiteral("dirDirectorio"));
    dirDirectorio_->setModel(carpetas_);
    // Column 0, the folder name, is the one left; size, type and date are hidden.
    for (int c = 1; c < carpetas_->columnCount(); ++c) dirDirectorio_->hideColumn(c);
    dirDirectorio_->setHeaderHidden(true);
    dirDirectorio_->setMinimumHeight(180);
    cmdExaminar_ = new QPushButton(QStringLiteral("examinar ..."), fmeDestino);
    cmdExaminar_->setObjectName(QStringLiteral("cmdExaminar"));
    botonAuxiliar(cmdExaminar_, QStringLiteral("Examinar"));
    cmdCrearCarpeta_ = new QPushButton(QStringLiteral("&Crear carpeta"), fmeDestino);
    cmdCrearCarpeta_->setObjectName(QStringLiteral("cmdCrearCarpeta"));
    botonAuxiliar(cmdCrearCarpeta_, QStringLiteral("Crear carpeta"));
    auto* gd = new QGridLayout(fmeDestino);
    gd->addWidget(lblDest_, 0, 0, 1, 2);
    gd->addWidget(drvLista_, 1, 0, 1, 2);
    gd->addWidget(dirDirectorio_, 2, 0, 1, 2);
    gd->addWidget(cmdExaminar_, 3, 0);
    gd->addWidget(cmdCrearCarpeta_, 3, 1);
    (new QVBoxLayout(carpeta))->addWidget(fmeDestino);
    tabDestino_->addTab(carpeta, QStringLiteral("  &Transferencia  electrónica"));

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    lblPorc_ = new QLabel(QStringLiteral("0 %"), this);
    lblPorc_->setObjectName(QStringLiteral("lblPorc"));
    // This label stays hidden and holds the progress text; porcentaje() writes it here first and
    // then copies it to the status bar panel, which is what the user sees.
    lblPorc_->hide();
    stbEstado_ = new QStatusBar(this);
    stbEstado_->setObjectName(QStringLiteral("stbEstado"));
    stbEstado_->setSizeGripEnabled(false);
    stbEstado_->addWidget(new QLabel(QStringLiteral("Porcentaje completado"), stbEstado_), 1);
    panelPorc_ = new QLabel(lblPorc_->text(), stbEstado_);
    panelPorc_->setObjectName(QStringLiteral("stbEstadoPanel2"));
    stbEstado_->addWidget(panelPorc_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const QList<QPushButton*> cmdMant = FormKit::CreateButtonArray(
        this, buttons, {{"Aceptar", nullptr, ";ACC=O;"}, {"Canc", "Cancelar", ";ACC=C;"}},
        [this](QPushButton* b) {
            // Any code other than "O" closes the window without a copy.
            if (FormKit::actionOf(b) == QLatin1String("O")) aceptar();
            else reject();
        },
        4);

    auto* main = new QVBoxLayout(this);
    main->addWidget(tabDestino_);
    main->addWidget(progressBar_);
    main->addLayout(buttons);
    main->addWidget(stbEstado_);

    // This signal also fires when prepare() clears and refills the list, so the button names the
    // current drive without a user's click. At index -1 the item text is empty and no drive is
    // named.
    connect(cboDisqueteras_, &QComboBox::currentIndexChanged, this, [this](int i) {
        cmdFormatear_->setText(QStringLiteral("Formatear unidad ") + cboDisqueteras_->itemText(i));
    });
    connect(cmdFormatear_, &QPushButton::clicked, this, &frmGenerar::formatear);
    // The activated signal comes only from a user's choice. Filling the list in prepare()
    // therefore does not move the destination folder.
    connect(drvLista_, &QComboBox::activated, this, &frmGenerar::cambioUnidad);
    // lblDest follows the current folder of the list however it became
    // current: a click, the arrow keys, or a folder just created.
    connect(dirDirectorio_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                // An invalid index means that no folder is current; the label then keeps its text.
                if (i.isValid()) mostrarDestino(carpetas_->filePath(i));
            });
    connect(cmdExaminar_, &QPushButton::clicked, this, &frmGenerar::examinar);
    connect(cmdCrearCarpeta_, &QPushButton::clicked, this, &frmGenerar::crearCarpeta);

    initForm(Estado::Unico);
    FormKit::SetButtonPictures(cmdMant);
}

frmGenerar::~frmGenerar() = default;

bool frmGenerar::prepare(const Contract::Args& args)
{
    return guarded([&] {
        args_ = args;
        // The list is kept in the same order as the combo box, because aceptar() uses the combo
        // index to pick the volume from it.
        disqueteras_ = volumes_->volumes();
        cboDisqueteras_->clear();
        for (const Volume& v : std::as_const(disqueteras_)) cboDisqueteras_->addItem(v.name);
        if (!disqueteras_.isEmpty()) cboDisqueteras_->setCurrentIndex(0);
        cmdFormatear_->setEnabled(!disqueteras_.isEmpty());  // nothing to format without a drive

        drvLista_->clear();
        drvLista_->addItem(QDir::homePath());
        // A volume that is not ready is left out, and so is a root already listed: if the home
        // folder is itself a mount point, it appears once.
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
            if (s.isValid() && s.isReady() && drvLista_->findText(s.rootPath()) < 0) drvLista_->addItem(s.rootPath());
        // The model covers the whole file system, so that the remembered folder and a drive picked
        // later can both be found in it.
        carpetas_->setRootPath(QDir::rootPath());
        // Starts from the folder that aceptar() recorded after an earlier copy, or from the home
        // folder when there is none.
        const QString anterior = carpetaTransferencia();
        cambioCarpeta(anterior.isEmpty() ? QDir::homePath() : anterior);
        tabDestino_->setCurrentIndex(1);
        adjustSize();
        centrarFormulario(this, 2, 5);
    });
}

OutputForm::Result frmGenerar::ejecutar(const Contract::Args& args)
{
    if (prepare(args)) exec();
    return result_;
}

QString frmGenerar::destino() const { return lblDest_->text(); }

// Both buttons act on the folder shown in lblDest_, so they are off while it is empty. Otherwise
// withSlash() would turn the empty text into "/" and a new folder would be aimed at the root.
void frmGenerar::habilitoCarpeta()
{
    const bool any = !lblDest_->text().isEmpty();
    cmdExaminar_->setEnabled(any);
    cmdCrearCarpeta_->setEnabled(any);
}

void frmGenerar::cambioCarpeta(const QString& folder)
{
    const QModelIndex i = carpetas_->index(folder);
    if (i.isValid()) {
        dirDirectorio_->setCurrentIndex(i);
        dirDirectorio_->scrollTo(i);
    }
    // Selecting the index above normally updates the label through currentChanged. This call
    // covers the cases without that signal: a folder the model cannot find, or one that is already
    // current.
    mostrarDestino(folder);
}

void frmGenerar::mostrarDestino(const QString& folder)
{
    // The path is normalised first, so "/media//usb/" is shown and later used as "/media/usb".
    lblDest_->setText(QDir::cleanPath(folder));
    habilitoCarpeta();
}

void frmGenerar::cambioUnidad(int index)
{
    const QString root = drvLista_->itemText(index);
    const QDir drive(root);
    // The drive may have been unmounted since the list was filled. The test comes before the move,
    // and a failure empties the destination, which also turns off the two folder buttons.
    if (!drive.exists() || !QFileInfo(root).isReadable()) {
        ctx_.notify().ShowError(QStringLiteral("No se puede leer la unidad seleccionada."));
        dirDirectorio_->clearSelection();
        lblDest_->clear();
        habilitoCarpeta();
        return;
    }
    cambioCarpeta(root);
}

void frmGenerar::porcentaje(int percent, const QString& prefix)
{
    // The bar keeps the 100 % its text shows once a copy is whole (the
    // copy's closing 0 is not shown); the next copy starts it again.
    if (percent == 0 && progressBar_->value() == 100) return;
    // A repeated percentage costs no repaint. A first report of 0 ends here too, since the bar
    // starts at 0 and the label already has text.
    if (progressBar_->value() == percent && !lblPorc_->text().isEmpty()) return;
    progressBar_->setValue(percent);
    lblPorc_->setText(prefix + QString::number(percent) + QLatin1Char('%'));
    panelPorc_->setText(lblPorc_->text());
    // The copy reports from this same thread, so the window repaints only if events are processed
    // here. User input is held back: a second click on Aceptar or Cancelar must not arrive in the
    // middle of a copy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmGenerar::aceptar()
{
    guarded([&] {
        BoxPrompts prompts(this, ctx_.notify());
        // Page 0 is the removable-drive tab because the constructor adds it first. Changing the
        // order of the tabs would send the copy the wrong way.
        const bool disco = tabDestino_->currentIndex() == 0;
        const QString prefix = disco ? QString() : QStringLiteral("Porcentaje completado: ");
        // The prefix depends on the tab: 42 shows as "42%" for a drive and as "Porcentaje
        // completado: 42%" for a folder. It is captured by value, as the callback keeps its own
        // copy.
        OutputMedia media(prompts, *volumes_, [this, prefix](int p) { porcentaje(p, prefix); });
        OutputJob job;
        job.origen = withSlash(args_.pathOrigen) + args_.fileOrigen;
        job.copia = args_.copia;
        job.cantReg = args_.cantReg;
        job.bytesPorDisquete = args_.bytesPorDisquete;
        bool copied = false;
        if (disco) {
            job.fileDestino = args_.fileDestino;
            // With no drives the index is -1. The range check passes an empty Volume then, instead
            // of reading outside the list.
            const int i = cboDisqueteras_->currentIndex();
            copied = viaDisquete(media, prompts, job, i >= 0 && i < disqueteras_.size() ? disqueteras_.at(i) : Volume{},
                                 ctx_);
        } else {
            // The single file in a folder has its own name, separate from the one used on
            // removable volumes.
            job.fileDestino = args_.nombreArchInternet;
            copied = viaInternet(media, prompts, job, lblDest_->text(), ctx_);
        }
        // An incomplete copy leaves the window open for another attempt, and its folder is not
        // remembered.
        if (!copied) return;
        if (!disco) recordarCarpetaTransferencia(lblDest_->text());
        result_.genero = true;
        accept();
    });
}

void frmGenerar::formatear()
{
    // The desktop's disk utility stands in for the system's format dialog.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gnome-disks"));
    // The utility gets no arguments, so the drive is chosen inside it. It runs detached: nothing
    // here waits for the format or learns how it ended.
    if (tool.isEmpty() || !QProcess::startDetached(tool, {}))
        ctx_.notify().ShowError(QStringLiteral("No se encontró la utilidad de discos del sistema para formatear la unidad."));
}

void frmGenerar::examinar()
{
    // fromLocalFile() keeps characters such as "#" as part of the path, where plain URL parsing
    // would start a fragment. Success means only that the request was handed to the desktop.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(lblDest_->text())))
        ctx_.notify().ShowError(QStringLiteral("Imposible examinar la carpeta especificada"));
}

void frmGenerar::crearCarpeta()
{
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Nueva carpeta"), QStringLiteral("Ingrese el nombre para la carpeta nueva"));
    // Cancelling the dialog and accepting an empty name look the same, and both end without a
    // message.
    if (name.isEmpty()) return;
    const QString folder = withSlash(lblDest_->text());
    // One new folder inside the current one: a name never reaches outside it.
    const bool plain = !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
    // A name already in use counts as a failure, so an existing folder is not taken for a new one.
    // A write failure below ends in the same message.
    bool made = plain && !pathTaken(folder + name);
    if (made) {
        try {
            makeFolders(folder + name);
        } catch (const WriteFailure&) {
            made = false;
        }
    }
    if (!made) {
        ctx_.notify().ShowError(QStringLiteral("Imposible crear la carpeta ") + folder + name);
        return;
    }
    // The new folder becomes the destination at once, so the copy goes into it without another
    // click.
    cambioCarpeta(folder + name);
}

} // namespace kivar
