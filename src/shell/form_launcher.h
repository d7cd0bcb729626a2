#pragma once
// Opening a modal form goes through this interface, so that a test can see
// which form would open with which arguments without a blocking exec().
//
// Each form has a contract: a struct in a core header of its subsystem that
// names the form and the types of its arguments and of its answer:
//
//     struct CopyDeclarationForm {
//         static constexpr const char* name = "frmCopiarDDJJ";
//         struct Args { QString titulo; };
//         struct Result { bool copiaExitosa = false; Record sentenciaPos; };
//     };
//
// A caller writes `ctx.launcher->open<CopyDeclarationForm>({titulo})` and
// gets a CopyDeclarationForm::Result (its default when the form could not
// open or failed).

#include <QString>
#include <any>

namespace kivar {

class FormLauncher {
public:
    virtual ~FormLauncher() = default;

    // Opens `form` (its class name, e.g. "frmListaDDJJ") modally with `args`
    // (the form's Args, or empty for its defaults) and returns what it
    // reports back (its Result), or an empty value when it did not open.
    virtual std::any openAny(const QString& form, const std::any& args) = 0;

    template <class Contract>
    typename Contract::Result open(const typename Contract::Args& args = {})
    {
        const std::any answer = openAny(QString::fromUtf8(Contract::name), std::any(args));
        if (const auto* r = std::any_cast<typename Contract::Result>(&answer)) return *r;
        return {};
    }
};

} // namespace kivar
