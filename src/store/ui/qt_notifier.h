#pragma once
// The program's Notifier on screen: modal message boxes with the program's
// title, and the main window's status bar.

#include "store/notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kivar {

class QtNotifier : public Notifier {
public:
    // `parent` is the window boxes belong to when no modal form is active.
    explicit QtNotifier(QWidget* parent = nullptr) : parent_(parent) {}

    static QString ProgramTitle();

    void ShowWarning(const QString& message, QObject* focus = nullptr) override;
    void ShowError(const QString& message, QObject* focus = nullptr) override;
    void ShowMessage(const QString& message, QObject* focus = nullptr) override;
    // A Yes/No question; Enter answers No.
    bool Confirm(const QString& message, const QString& title = QStringLiteral("ATENCION !!!")) override;
    // Writes to the status bar of a main window that has one.
    void SetStatusText(QObject* form, const QString& text) override;

private:
    QWidget* Owner() const;
    QPointer<QWidget> parent_;
};

} // namespace kivar
