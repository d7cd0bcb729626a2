#pragma once
// An environment variable set (or unset) for the life of the object, then
// given back the value it had.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kivar::test {

class ScopedVariable {
public:
    // Sets `name` to `value`, or unsets it when `value` is nullopt.
    ScopedVariable(const char* name, const std::optional<QString>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value) qputenv(name_, value->toUtf8());
        else qunsetenv(name_);
    }
    ~ScopedVariable()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace kivar::test
