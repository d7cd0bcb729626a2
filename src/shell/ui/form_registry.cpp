#include "shell/ui/form_registry.h"

#include "store/db_error.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <memory>

namespace kivar {

void FormRegistry::add(const QString& name, Opener opener) { openers_.insert(name, std::move(opener)); }

const FormRegistry::Opener* FormRegistry::find(const QString& name) const
{
    auto it = openers_.constFind(name);
    return it == openers_.constEnd() ? nullptr : &it.value();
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

QVariantMap QtFormLauncher::open(const QString& form, const QVariantMap& args)
{
    const FormRegistry::Opener* opener = registry_.find(form);
    if (!opener) {
        ctx_.notify().ShowMessage(notImplementedText);
        return {};
    }
    BusyPointer busy;
    try {
        return (*opener)(ctx_, args);
    } catch (const Error& e) {
        ctx_.notify().ShowError(e.description());
    } catch (const std::exception& e) {
        ctx_.notify().ShowError(QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace kivar
