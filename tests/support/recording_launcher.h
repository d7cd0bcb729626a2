#pragma once
// A FormLauncher for tests: records every request and answers with the
// results scripted per form (the contract's default when none is).

#include "shell/form_launcher.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

namespace kivar {

class RecordingLauncher : public FormLauncher {
public:
    struct Request {
        QString form;
        std::any args;
        // The arguments as the contract's Args; throws std::bad_any_cast
        // when the form was opened with another type.
        template <class Contract>
        const typename Contract::Args& argsOf() const
        {
            return std::any_cast<const typename Contract::Args&>(args);
        }
    };

    std::any openAny(const QString& form, const std::any& args) override
    {
        requests.append({form, args});
        auto it = handlers_.constFind(form);
        return it == handlers_.constEnd() ? std::any() : (*it)(args);
    }

    // Every open of the contract's form answers `result`.
    template <class Contract>
    void answer(const typename Contract::Result& result)
    {
        handlers_.insert(QString::fromUtf8(Contract::name), [result](const std::any&) { return std::any(result); });
    }
    // Every open of the contract's form runs `handler` (which may act as the
    // form would) and answers what it returns.
    template <class Contract>
    void onOpen(std::function<typename Contract::Result(const typename Contract::Args&)> handler)
    {
        handlers_.insert(QString::fromUtf8(Contract::name), [handler](const std::any& args) {
            return std::any(handler(std::any_cast<const typename Contract::Args&>(args)));
        });
    }

    QStringList forms() const
    {
        QStringList out;
        for (const auto& r : requests) out << r.form;
        return out;
    }
    const Request& last() const { return requests.last(); }

    QList<Request> requests;

private:
    QHash<QString, std::function<std::any(const std::any&)>> handlers_;
};

} // namespace kivar
