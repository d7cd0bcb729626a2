#pragma once
// What every kivar-batch verb shares: its arguments, its exit statuses, its
// messages on standard error and the opening of the installation.

#include "declarations/declaration_texts.h"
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

// nullopt, after saying why on standard error, on an unknown or repeated
// option, an option whose value is missing (the next argument is another
// option, or there is none), a missing required option, or a text holding a
// control character (line break, tab, escape...), which no entry of the
// program accepts.
std::optional<Invocation> parse(const QStringList& args, const QStringList& known, const QStringList& required = {},
                                const QStringList& flags = {});
// A whole number of 32 bits, or nullopt.
std::optional<int> number(const QString& text);

// The whole-number columns of the store.
enum class Whole { Int16, Int32 };
// True when every option of `options` that was given is a whole number of its
// type; otherwise says which value is not valid on standard error.
bool wholeNumbers(const Invocation& inv, const QList<QPair<QString, Whole>>& options);
// True when `text` holds a control character.
bool hasControlCharacter(const QString& text);
// False, after saying so on standard error, when an argument holds a control character.
bool printableArguments(const QStringList& args);

// The notifier the verbs tell the user through (one line on standard error).
Notifier& notifier();
int usageError(const char* usage);
// One line on standard output.
void out(const QString& line);
// Opens the installation for `cuit`, as the program starts; false (after
// telling why) when it refuses.
bool open(RunContext& ctx, const QString& cuit);
// False, after telling why, when the agent is not registered in regime
// `nroReg` for the kind (retention or perception), or the regime has no
// such kind: the program never offers a declaration of such a regime.
bool declarableRegime(RunContext& ctx, int nroReg, bool retencion);

// The options that name a declaration: --reg --kind --year --month --seq [--quincena].
const QStringList& declarationKeyOptions();
// A day-first date "dd/mm/yyyy"; invalid when the text is none.
QDate dayFirst(const QString& text);
// The parse of a verb on a declaration: as parse(), with --kind ret or per
// and the key's numbers within their columns' types.
std::optional<Invocation> parseVerb(const QStringList& args, const QStringList& known, const QStringList& required,
                                    const QStringList& flags = {});
// Opens the installation for the agent and checks that it declares in the
// regime and kind the options name.
bool openRegime(RunContext& ctx, const Invocation& inv);
// The declaration that --reg, --kind, --year, --month, --seq and --quincena
// name; nullopt (after telling) when a number is bad.
std::optional<DeclarationKey> declarationOf(const RunContext& ctx, const Invocation& inv);
inline const QString kDeclarationNotFound = QStringLiteral("No se encontró la declaración jurada.");

// Tells a refusal (or a failure of `kind`) and returns kRefused.
int refuse(const Refusal& r);
int fail(MessageKind kind, const QString& text);

} // namespace kivar::batch
