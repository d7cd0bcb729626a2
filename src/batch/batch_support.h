#pragma once
// What every kivar-batch verb shares: its arguments, its exit statuses, its
// messages on standard error and the opening of the installation.

#include "shell/run_context.h"
#include "store/notifier.h"

#include <QDate>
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
// Opens the installation for `cuit`, as the program starts; false (after
// telling why) when it refuses.
bool open(RunContext& ctx, const QString& cuit);

// The options that name a declaration: --reg --kind --year --month --seq [--quincena].
const QStringList& declarationKeyOptions();
// The declaration the options name, of the agent of `ctx`; nullopt (after
// telling) when one of the numbers is not a number.
std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv);
// A day-first date "dd/mm/yyyy"; invalid when the text is none.
QDate dayFirst(const QString& text);

} // namespace kivar::batch
