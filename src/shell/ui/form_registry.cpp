/*
 * Looks up form openers by name and runs them for the launcher. openAny puts up the wait pointer
 * only once the name is found, then calls the opener inside runGuarded. The answer is assigned
 * only when the opener returns, so an opener that throws leaves it empty.
 */
#include "shell/ui/form_registry.h"

#include "shell/ui/form_base.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <memory>

namespace kivar {

void FormRegistry::add(const QString& name, Opener opener) { openers_.insert(name, std::move(opener)); }

// The result points into the hash itself, so a later add may leave it dangling; null means the
// name is not registered.
const FormRegistry::Opener* FormRegistry::find(const QString& name) const
{
    auto it = openers_.constFind(name);
    return it == openers_.constEnd() ? nullptr : &it.value();
}

QString FormRegistry::wrongArgumentsText(const QString& form)
{
    return QStringLiteral("El formulario %1 recibió argumentos que no son los suyos.").arg(form);
}

QStringList FormRegistry::names() const
{
    QStringList out = openers_.keys();
    out.sort();
    return out;
}

namespace {
// The hourglass from the request until the form's own event loop runs (or
// the opener returns, whichever comes first).
class BusyPointer {
public:
    BusyPointer() : active_(std::make_shared<bool>(true))
    {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // The timer holds its own share of the flag because it may fire after this object is gone;
        // whichever release comes second finds the flag false, so the pointer is restored once.
        QTimer::singleShot(0, [active = active_] { release(*active); });
    }
    ~BusyPointer() { release(*active_); }

private:
    static void release(bool& active)
    {
        if (!active) return;
        active = false;
        QApplication::restoreOverrideCursor();
    }
    std::shared_ptr<bool> active_;
};
} // namespace

std::any QtFormLauncher::openAny(const QString& form, const std::any& args)
{
    const FormRegistry::Opener* opener = registry_.find(form);
    if (!opener) {
        ctx_.notify().ShowMessage(notImplementedText);
        return {};
    }
    BusyPointer busy;
    std::any answer;
    runGuarded(ctx_.notify(), [&] { answer = (*opener)(ctx_, args); });
    return answer;
}

} // namespace kivar
