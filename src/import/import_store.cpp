/*
 * Both agrego and contiene reach the table through posicion, which returns the cell that holds a
 * key's group or the empty cell where it would go. Nothing is ever removed, so a probe may end at
 * the first empty cell.
 */
#include "import/import_store.h"

namespace kivar {

size_t ConjuntoComprobantes::posicion(uint64_t g, uint64_t b) const
{
    uint64_t h = g * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (g << 6) + (g >> 2));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    // The size is a power of two (1024, then doubled), so this mask wraps the index.
    const size_t mascara = celdas_.size() - 1;
    size_t i = size_t(h) & mascara;
    while (celdas_[i].bp != 0 && (celdas_[i].grupo != g || celdas_[i].b() != b)) i = (i + 1) & mascara;
    return i;
}

void ConjuntoComprobantes::crezco()
{
    std::vector<Celda> viejas;
    viejas.swap(celdas_);
    celdas_.assign(viejas.empty() ? 1024 : viejas.size() * 2, Celda{});
    for (const Celda& c : viejas)
        if (c.bp != 0) celdas_[posicion(c.grupo, c.b())] = c;
}

bool ConjuntoComprobantes::agrego(uint64_t a, uint64_t b)
{
    // Growing comes before the lookup because crezco moves the cells; half of them stay empty,
    // which ends the loop in posicion.
    if ((ocupadas_ + 1) * 2 > celdas_.size()) crezco();
    Celda& c = celdas_[posicion(grupo(a), b)];
    if (c.bp == 0) {
        c = Celda{grupo(a), b};
        ++ocupadas_;
    }
    if (c.bp & bit(a)) return false;
    c.bp |= bit(a);
    ++cantidad_;
    return true;
}

bool ConjuntoComprobantes::contiene(uint64_t a, uint64_t b) const
{
    if (celdas_.empty()) return false;
    const Celda& c = celdas_[posicion(grupo(a), b)];
    return c.bp != 0 && (c.bp & bit(a)) != 0;
}

} // namespace kivar
