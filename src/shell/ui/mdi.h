#pragma once
// The main window: parent of the forms, with the menus, the status bar, the
// start-up sequence and the shutdown.

#include "shell/run_context.h"
#include "shell/ui/folder_chooser.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;

namespace kivar {

class MDI : public QMainWindow {
    Q_OBJECT
public:
    static QString designedCaption();  // "Agentes de Recaudación - Provincia de Tarsia"

    explicit MDI(RunContext& ctx, QWidget* parent = nullptr);

    // The load: the icon file, the splash with the start-up steps, the welcome
    // window, the welcome check mark and the hand-over to the agent data form.
    // `interactive` false leaves out the two modal windows (welcome and agent
    // data), for runs without a user. Returns ExitCode::Ok or the status of
    // the failed start-up step.
    int cargar(const QString& commandLine, bool interactive = true);

    QMdiArea* area() const { return area_; }
    QAction* bienvenidaAction() const { return mnuBienvenida_; }
    bool shutdownDone() const { return shutdownDone_; }

    // Menu actions.
    void cambiarBienvenida(bool activo);
    void abrirCalculadora();
    void abrirContenido();
    void acercaDe();
    // "Copia de seguridad…": a copy of the installation's databases into a
    // new folder, taken through the program's own connections.
    void copiaDeSeguridad();
    // "Restaurar copia…": the chosen copy, once checked and agreed to,
    // replaces the data (the current data kept first); the program then
    // ends, and its next start opens the restored data.
    void restaurarCopia();

    // The folder dialogs of the two above; the program's own by default.
    void setFolderChooser(FolderChooser* chooser) { chooser_ = chooser; }
    // The folder offered for a new backup, in the user's documents.
    static QString proposedBackupFolder();

signals:
    // The shutdown has run: the program ends.
    void cerrado();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Every form of the work area asked to leave, as closing it from its
    // frame does; false, with that form brought forward, when one keeps the user.
    bool formsLeft();
    void buildMenus();
    void buildStatusBar();
    void refreshClock();

    RunContext& ctx_;
    DialogFolderChooser dialogs_;
    FolderChooser* chooser_ = &dialogs_;
    QMdiArea* area_;
    QAction* mnuBienvenida_ = nullptr;
    QLabel* lblHora_ = nullptr;
    QLabel* lblFecha_ = nullptr;
    bool shutdownDone_ = false;
};

// Calculator programs looked for on PATH, in order of preference.
QStringList calculatorPrograms();

} // namespace kivar
