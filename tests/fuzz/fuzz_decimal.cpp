// Amounts typed or read from files: whatever the text, parsing ends with a
// value or a refusal, and a value reads back as itself.

#include "store/decimal.h"

#include <cstdlib>

using namespace kivar;

namespace {

template <int Scale>
void roundTrip(const QString& text)
{
    if (const auto v = Fixed<Scale>::parseLocal(text)) {
        const auto again = Fixed<Scale>::parsePlain(v->toPlainString());
        if (!again || again->raw() != v->raw()) std::abort();
        (void)formatMask(*v, QStringLiteral("#,###,##0.00"));
    }
    if (const auto v = Fixed<Scale>::parsePlain(text)) {
        const auto again = Fixed<Scale>::parsePlain(v->toPlainString());
        if (!again || again->raw() != v->raw()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    roundTrip<2>(text);
    roundTrip<8>(text);
    // The text as a display mask of a fixed value.
    try {
        (void)formatMask(Money::fromRaw(-123456789), text);
        (void)formatMask(int64_t(9876543210), text);
    } catch (const Error&) {
    }
    return 0;
}
