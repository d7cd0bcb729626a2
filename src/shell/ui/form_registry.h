#pragma once
// The forms the program can open, by name, and the launcher that opens them.
// Each subsystem registers its forms in src/<subsystem>/ui/register_<subsystem>_forms.cpp.

#include "shell/form_launcher.h"
#include "shell/run_context.h"
#include "store/db_error.h"

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <functional>

namespace kivar {

inline const QString notImplementedText = QStringLiteral("Función no implementada aún");

class FormRegistry {
public:
    // Opens the form modally with its Args and returns its Result.
    using Opener = std::function<std::any(RunContext& ctx, const std::any& args)>;

    // Registers `name`; a second registration of the same name replaces the first.
    void add(const QString& name, Opener opener);

    // Registers the form of `Contract` with a typed opener. Empty arguments
    // stand for the contract's default Args; arguments of another type are
    // a fault of the caller, thrown as an Error.
    template <class Contract>
    void add(std::function<typename Contract::Result(RunContext&, const typename Contract::Args&)> opener)
    {
        add(QString::fromUtf8(Contract::name), [opener = std::move(opener)](RunContext& ctx, const std::any& args) {
            using Args = typename Contract::Args;
            if (!args.has_value()) return std::any(opener(ctx, Args{}));
            const Args* typed = std::any_cast<Args>(&args);
            if (!typed) throw Error(DbErrorNumber::General, wrongArgumentsText(QString::fromUtf8(Contract::name)));
            return std::any(opener(ctx, *typed));
        });
    }

    bool contains(const QString& name) const { return openers_.contains(name); }
    const Opener* find(const QString& name) const;
    QStringList names() const;

private:
    static QString wrongArgumentsText(const QString& form);
    QHash<QString, Opener> openers_;
};

// Registers a dialog form: it is built over the active window and its
// ejecutar(Args) answers the Result. The class names its contract as
// `Contract`.
template <class Form>
void registerForm(FormRegistry& registry)
{
    using C = typename Form::Contract;
    registry.add<C>([](RunContext& ctx, const typename C::Args& args) {
        Form form(ctx, QApplication::activeWindow());
        return form.ejecutar(args);
    });
}

// Every form of the program: each subsystem's registration function, from
// src/<subsystem>/ui/register_<subsystem>_forms.cpp, called in turn.
void registerAllForms(FormRegistry& registry);
void registerAgentForms(FormRegistry& registry);
void registerDeclarationForms(FormRegistry& registry);
void registerPresentationForms(FormRegistry& registry);
void registerLiquidationForms(FormRegistry& registry);
void registerDetailForms(FormRegistry& registry);
void registerPrintingForms(FormRegistry& registry);
void registerImportForms(FormRegistry& registry);

// Opens registered forms with the hourglass pointer shown until the form is
// up; an unknown name is told to the user and gives an empty answer. An
// error a form lets escape is shown with ShowError: the forms need no catch
// of their own for it.
class QtFormLauncher : public FormLauncher {
public:
    QtFormLauncher(RunContext& ctx, const FormRegistry& registry) : ctx_(ctx), registry_(registry) {}
    std::any openAny(const QString& form, const std::any& args) override;

private:
    RunContext& ctx_;
    const FormRegistry& registry_;
};

} // namespace kivar
