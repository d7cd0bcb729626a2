/*
 * Carries fixed-point values into exact rationals and back; unidades does the rounding on the way
 * out, and the functions after it choose places and mode.
 */
#include "liquidation/exact.h"

namespace kivar {

namespace {

mpz_class power10(int n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

mpq_class fromRaw(int64_t raw, int scale)
{
    mpq_class q(mpz_class(static_cast<long>(raw)), power10(scale));
    q.canonicalize();
    return q;
}

} // namespace

mpq_class exacto(Money amount) { return fromRaw(amount.raw(), Money::scale); }
mpq_class exacto(Coefficient value) { return fromRaw(value.raw(), Coefficient::scale); }

int64_t unidades(const mpq_class& value, int places, Rounding mode)
{
    const mpz_class n = value.get_num() * power10(places);
    const mpz_class& d = value.get_den();  // always positive
    mpz_class q, r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    // The remainder has the sign of n, so its size is compared: -2.5 at 0 places gives q -2, r -1,
    // d 2 and ends as -3.
    if (mode == Rounding::HalfAwayFromZero && 2 * abs(r) >= d) q += sgn(n);
    if (!q.fits_slong_p()) throwDecimalOverflow();
    return q.get_si();
}

Money aMoney(const mpq_class& value, int places, Rounding mode)
{
    int64_t scale = 1;
    for (int i = places; i < Money::scale; ++i) scale *= 10;
    // Scaling up loses nothing as long as places does not exceed Money::scale: 12.37 at one place
    // is 123 units, times 10 is raw 1230, or 12.30.
    return Money::fromRaw(unidades(value, places, mode)).times(Fixed<0>::fromInt(scale), 2, Rounding::TowardZero);
}

Coefficient aCoeficiente(const mpq_class& value, Rounding mode)
{
    return Coefficient::fromRaw(unidades(value, Coefficient::scale, mode));
}

Money trunc1(const mpq_class& value) { return aMoney(value, 1, Rounding::TowardZero); }

} // namespace kivar
