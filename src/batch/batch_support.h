#pragma once
// What every kivar-batch verb shares: its arguments, its exit statuses, its
// messages on standard error and the opening of the installation.

#include "declarations/declaration_texts.h"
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
// Opens the installation for `cuit`, as the program starts; false (after
// telling why) when it refuses.
bool open(RunContext& ctx, const QString& cuit);

// The parse of a verb on a declaration: as parse(), with --kind ret or per.
std::optional<Invocation> parseVerb(const QStringList& args, const QStringList& known, const QStringList& required,
                                    const QStringList& flags = {});
// The declaration that --reg, --kind, --year, --month, --seq and --quincena
// name; nullopt (after telling) when a number is bad.
std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv);
inline const QString kDeclarationNotFound = QStringLiteral("No se encontró la declaración jurada.");

// Tells a refusal (or a failure of `kind`) and returns kRefused.
int refuse(const declarations::Refusal& r);
int fail(MessageKind kind, const QString& text);

} // namespace kivar::batch
