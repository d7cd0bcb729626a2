#include "import/import_store.h"

#include <algorithm>

namespace kivar {

namespace {
// Vouchers come in runs of consecutive issue numbers (the low bits of `a`):
// the eight of a run share one hashed place and lie in neighbouring cells,
// so a file in issue order touches a new stretch of memory every few lines
// rather than on every line.
constexpr uint64_t kVecinos = 8;
}

size_t ConjuntoComprobantes::posicion(uint64_t a, uint64_t b) const
{
    const uint64_t grupo = a & ~(kVecinos - 1);
    uint64_t h = grupo * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (grupo << 6) + (grupo >> 2));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const size_t mascara = celdas_.size() - 1;
    size_t i = size_t(h + (a & (kVecinos - 1))) & mascara;
    while (celdas_[i].b != 0 && (celdas_[i].a != a || celdas_[i].b != b)) i = (i + 1) & mascara;
    return i;
}

void ConjuntoComprobantes::crezco(size_t celdas)
{
    std::vector<Celda> viejas;
    viejas.swap(celdas_);
    celdas_.assign(celdas, Celda{});
    for (const Celda& c : viejas)
        if (c.b != 0) celdas_[posicion(c.a, c.b)] = c;
}

void ConjuntoComprobantes::reservo(size_t cantidad)
{
    size_t celdas = std::max<size_t>(celdas_.size(), 1024);
    while ((cantidad + 1) * 2 > celdas) celdas *= 2;
    if (celdas > celdas_.size()) crezco(celdas);
}

bool ConjuntoComprobantes::agrego(uint64_t a, uint64_t b)
{
    if ((cantidad_ + 1) * 2 > celdas_.size()) crezco(celdas_.empty() ? 1024 : celdas_.size() * 2);
    Celda& c = celdas_[posicion(a, b)];
    if (c.b != 0) return false;
    c = Celda{a, b};
    ++cantidad_;
    return true;
}

bool ConjuntoComprobantes::contiene(uint64_t a, uint64_t b) const
{
    return !celdas_.empty() && celdas_[posicion(a, b)].b != 0;
}

} // namespace kivar
