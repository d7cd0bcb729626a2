#pragma once
// Message boxes on the screen. Used by the program until the store's own Qt
// notifier takes its place.

#include "store/notifier.h"

namespace kivar {

class ShellMessageNotifier : public Notifier {
public:
    void ShowWarning(const QString& message, QObject* focus = nullptr) override;
    void ShowError(const QString& message, QObject* focus = nullptr) override;
    void ShowMessage(const QString& message, QObject* focus = nullptr) override;
    bool Confirm(const QString& message, const QString& title = QStringLiteral("ATENCION !!!")) override;
    // The status bar of the form's main window shows `text`.
    void SetStatusText(QObject* form, const QString& text) override;
};

} // namespace kivar
