#pragma once
// The main window: parent of the forms, with the menus, the status bar, the
// start-up sequence and the shutdown.

#include "shell/run_context.h"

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

signals:
    // The shutdown has run: the program ends.
    void cerrado();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildStatusBar();
    void refreshClock();

    RunContext& ctx_;
    QMdiArea* area_;
    QAction* mnuBienvenida_ = nullptr;
    QLabel* lblHora_ = nullptr;
    QLabel* lblFecha_ = nullptr;
    bool shutdownDone_ = false;
};

// Calculator programs looked for on PATH, in order of preference.
QStringList calculatorPrograms();

} // namespace kivar
