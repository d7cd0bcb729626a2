#pragma once
// Opening a modal form goes through this interface, so that a test can see
// which form would open with which arguments without a blocking exec().

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kivar {

class FormLauncher {
public:
    virtual ~FormLauncher() = default;
    // Opens `form` (its class name, e.g. "frmListaDDJJ") modally with `args`
    // and returns what it reports back (e.g. {"copiaExitosa": true}).
    virtual QVariantMap open(const QString& form, const QVariantMap& args) = 0;
};

// Records every request and answers from a map of scripted results.
class RecordingLauncher : public FormLauncher {
public:
    struct Request {
        QString form;
        QVariantMap args;
    };
    QVariantMap open(const QString& form, const QVariantMap& args) override
    {
        requests.append({form, args});
        return results.value(form).toMap();
    }
    QList<Request> requests;
    QVariantMap results;  // form name → QVariantMap returned
};

} // namespace kivar
