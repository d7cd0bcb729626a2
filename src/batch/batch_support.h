#pragma once
// What every kivar-batch verb shares: its arguments, its exit statuses, its
// messages on standard error and the opening of the installation.

#include "shell/run_context.h"
#include "store/notifier.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>

namespace kivar::batch {

constexpr int kRefused = 1;  // the program refused: its message was printed
constexpr int kUsage = 2;    // the arguments were wrong

// CUIT, then "--name value" pairs and bare "--flag"s.
struct Invocation {
    QString cuit;
    QMap<QString, QString> options;
    QSet<QString> flags;
};

// nullopt on an unknown, repeated or valueless option, or a missing required one.
std::optional<Invocation> parse(const QStringList& args, const QStringList& known, const QStringList& required = {},
                                const QStringList& flags = {});
std::optional<int> number(const QString& text);

// The notifier the verbs tell the user through (one line on standard error).
Notifier& notifier();
int usageError(const char* usage);
// One line on standard output.
void out(const QString& line);
// The declaration key options every declaration verb takes, and their usage text.
const QStringList& declarationKeyOptions();  // reg, kind, year, month, seq, quincena
const char* declarationKeyUsage();          // "--reg N --kind ret|per --year Y --month M --seq S [--quincena Q]"
// The declaration of the agent of `ctx` that those options name; nullopt
// (after telling) when a number is not one or the kind is neither ret nor per.
std::optional<DeclarationKey> declarationKeyOf(const RunContext& ctx, const Invocation& inv);

// Opens the installation for `cuit`, as the program starts; false (after
// telling why) when it refuses.
bool open(RunContext& ctx, const QString& cuit);

} // namespace kivar::batch
