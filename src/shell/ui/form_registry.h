#pragma once
// The forms the program can open, by name, and the launcher that opens them.

#include "shell/form_launcher.h"
#include "shell/run_context.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace kivar {

inline const QString notImplementedText = QStringLiteral("Función no implementada aún");

class FormRegistry {
public:
    // Opens the form modally with its arguments and returns what it reports back.
    using Opener = std::function<QVariantMap(RunContext& ctx, const QVariantMap& args)>;

    // Registers `name`; a second registration of the same name replaces the first.
    void add(const QString& name, Opener opener);
    bool contains(const QString& name) const { return openers_.contains(name); }
    const Opener* find(const QString& name) const;
    QStringList names() const;

private:
    QHash<QString, Opener> openers_;
};

// Opens registered forms with the hourglass pointer shown until the form is
// up; an unknown name is told to the user and gives an empty answer. Errors
// a form lets escape are shown with ShowError.
class QtFormLauncher : public FormLauncher {
public:
    QtFormLauncher(RunContext& ctx, const FormRegistry& registry) : ctx_(ctx), registry_(registry) {}
    QVariantMap open(const QString& form, const QVariantMap& args) override;

private:
    RunContext& ctx_;
    const FormRegistry& registry_;
};

} // namespace kivar
