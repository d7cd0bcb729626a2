#pragma once
#include <QString>
#include <stdexcept>

namespace kivar {

// Error numbers keep the meanings the program's messages rely on.
namespace DbErrorNumber {
constexpr int InUse = 3356;          // the database is open elsewhere
constexpr int InUseShared = 3045;    // could not use the file: already in use
constexpr int DuplicateKey = 3022;   // a unique key refused the row
constexpr int NotFound = 3024;       // the file does not exist
constexpr int BadPassword = 3031;    // not a valid password
constexpr int BadFormat = 3343;      // not a database of this program
constexpr int NoTable = 3078;        // unknown table or query
constexpr int General = 3000;        // any other engine failure
}

// A failure with a number and a description meant for the user.
class Error : public std::runtime_error {
public:
    Error(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
private:
    int number_;
    QString description_;
};

// A failure of the store, with its number and the engine's own text.
class DbError : public Error {
public:
    using Error::Error;
};

} // namespace kivar
