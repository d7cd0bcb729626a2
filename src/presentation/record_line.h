#pragma once
// The records file of a submission, each record rendered straight into bytes:
// typed renderers for every field kind (whole numbers, amounts, coefficients,
// dates, CUITs and Windows-1252 text) at their fixed widths, with no
// intermediate text per field, and large buffered writes. The rules are
// those of FormatField, which stays for values of no fixed type.

#include "store/checked_file.h"
#include "store/decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kivar {

// Stops the generation: an Error with `text`.
[[noreturn]] void stopGeneration(const QString& text);

class RecordsFile;

// One record being written: literals and fields concatenated, nothing
// between them. A field that cannot be written stops the generation with a
// message naming the record, the field's position and the cause.
class Line {
public:
    Line(RecordsFile& file, const char* type);
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    Line& lit(const char* text);
    Line& lit(const QString& text);  // ASCII
    // A whole number's digits (its sign dropped), zero-filled to `length`.
    Line& num(qint64 value, int length);
    // Zero as a number of `length` whole digits and `decimals` decimals.
    Line& zero(int length, int decimals = 0);
    Line& flag(bool b) { return digit(b ? '1' : '0'); }
    // The sign indicator of an amount: "1" when negative.
    Line& sign(Money m) { return flag(m.isNegative()); }
    // An amount's magnitude in `length` whole digits and `decimals` decimals
    // (rounded half away from zero); its sign travels in an indicator field.
    Line& money(Money m, int length, int decimals);
    // An amount the layout carries without a sign: a negative one cannot travel.
    Line& amount(Money m, int length, int decimals, const QString& what);
    // Stops the generation for the negative amount `what` (for a caller that
    // checks first and builds the description only then).
    [[noreturn]] void negativeAmount(const QString& what, Money m) const;
    // A coefficient in 8 whole digits and 8 decimals; a negative one cannot travel.
    Line& coefficient(Coefficient k, const QString& what);
    // A percentage as a whole number of `length` digits (rounded half away from zero).
    Line& whole(Coefficient k, int length);
    // A date as yyyyMMdd; zeros for no date.
    Line& fecha(const QDate& d);
    // A date as stored ("yyyy-MM-dd", or "dd/MM/yyyy"); zeros for none.
    Line& fecha(QByteArrayView stored);
    // The 11 digits of a CUIT (separators "-" and " " dropped); zeros for none.
    Line& cuit(QByteArrayView utf8);
    Line& cuit(const QString& text);
    // Text left-justified to `length` characters in Windows-1252, a
    // character outside the page written as "?", cut at `length`.
    Line& txt(QStringView text, int length);
    Line& txt(QByteArrayView utf8, int length);
    // A value of no fixed type, through FormatField.
    Line& formatted(const QVariant& value, const char* kind, int length, int decimals = 0);
    // Ends the record: its line feed, and the check that it is as long as
    // every earlier record of its type.
    void end();

private:
    Line& digit(char c);
    // The digits of `magnitude` zero-filled to `width`; false (nothing
    // written) when they do not fit.
    bool digits(quint64 magnitude, int width);
    [[noreturn]] void tooLong(const QString& shown, int width) const;
    Line& ymd(int y, int m, int d);
    [[noreturn]] void refuse(const QString& why) const;
    int position() const;

    RecordsFile& file_;
    QByteArray& buffer_;
    qsizetype start_;
    int type_;
};

// The records file: written whole or not at all, in large writes, every
// write checked (CheckedFile).
// `keepAlive`, when given, runs after each write (about every ten thousand
// records), so that a window waiting for the file goes on painting.
// What a records file keeps besides writing itself: a copy of its bytes,
// and the row number of each detail record (04, 05) in their order.
struct RecordsCopy {
    QByteArray bytes;
    std::vector<qint32> numbers;
};

class RecordsFile {
public:
    explicit RecordsFile(const QString& path, std::function<void()> keepAlive = {}, RecordsCopy* copy = nullptr);
    // The records made in memory only, into `copy`: no file is written.
    explicit RecordsFile(RecordsCopy& copy);
    Line line(const char* type) { return Line(*this, type); }
    // The row number of the detail record just ended, for the copy.
    void numbered(qint64 n)
    {
        if (copy_) copy_->numbers.push_back(qint32(n));
    }
    // Flushes and commits; the number of records written.
    int finish();

private:
    friend class Line;
    void ended(int type, qsizetype length);
    void flush();

    static constexpr qsizetype kFlush = 1 << 20;
    std::optional<CheckedFile> file_;
    RecordsCopy* copy_ = nullptr;
    QByteArray buffer_;
    std::array<qsizetype, 100> lengths_{};
    int count_ = 0;
    std::function<void()> keepAlive_;
};

} // namespace kivar
