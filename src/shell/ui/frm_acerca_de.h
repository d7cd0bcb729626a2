#pragma once
// The splash: in start mode it runs the start-up steps and tells the user
// what it is doing; in about mode it is the "Acerca de..." box.

#include "shell/ui/form_base.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QTimer;

namespace kivar {

class frmAcercaDe : public FormBase<> {
    Q_OBJECT
public:
    explicit frmAcercaDe(RunContext& ctx, QWidget* parent = nullptr);

    bool comienzo = false;  // true for start-up, false for the about box
    // How long the splash stays once start-up is done; tests shorten it.
    static inline int pausaMs = 1000;

    // The load: colours, position, the release label and the labels of the mode.
    void prepare();
    // About mode: shows the box until a key press or a click on the background.
    void ejecutar();
    // Start mode: shows the splash and runs the start-up steps with
    // `commandLine` as the agent's CUIT. Returns ExitCode::Ok, or, after
    // telling the user, the exit status of the step that failed.
    int iniciar(const QString& commandLine);

    // Every status text shown in start mode, in order.
    const QStringList& statusShown() const { return statusShown_; }

signals:
    void agenteCargado(const QString& agentName);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void status(const QString& text);

    QLabel* lblFondo_;
    QLabel* lblInicializando_;
    QLabel* lblDerechos_;
    QLabel* lblRelease_;
    QTimer* tmrAcercaDe_;
    QStringList statusShown_;
};

} // namespace kivar
