#pragma once
// The print service's error numbers and the message each one shows. The
// numbers keep the meanings callers and users know; a number without a
// message shows nothing.

#include "store/db_error.h"

#include <QString>

namespace kivar {

namespace PrintErrorNumber {
constexpr int OutOfMemory = 20500;
constexpr int Internal = 20501;
constexpr int BadDestination = 20505;
constexpr int BadFile = 20507;
constexpr int MissingReport = 20504;
constexpr int UnknownFormula = 20510;
constexpr int NoPrinterDriver = 20513;
constexpr int FileExists = 20514;
constexpr int BadFormula = 20515;
constexpr int JobRunning = 20520;
constexpr int CannotOpenReport = 20525;
constexpr int NoDefaultPrinter = 20526;
constexpr int DiskFull = 20529;
constexpr int FileWriteFailed = 20530;
constexpr int DatabaseFailed = 20533;
constexpr int MissingTable = 20537;
}

// The message of `number`; empty for a number that shows nothing.
QString printErrorMessage(int number);

// A failure of the print service. `detail` names what failed (the file, the
// formula, the field) for those who can show more than the message.
class PrintError : public Error {
public:
    PrintError(int number, const QString& detail)
        : Error(number, printErrorMessage(number)), detail_(detail) {}
    const QString& detail() const { return detail_; }
private:
    QString detail_;
};

} // namespace kivar
