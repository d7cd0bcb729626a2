#pragma once
// The set of vouchers a declaration holds, kept in memory during an import
// run so that a repeated voucher is found without a query per line.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivar {

// A set of 128-bit keys (a voucher packed into two words; `b` never 0),
// open addressing: about 32 bytes per voucher at the largest.
class ConjuntoComprobantes {
public:
    // True when the key was not there yet (and is now).
    bool agrego(uint64_t a, uint64_t b);
    bool contiene(uint64_t a, uint64_t b) const;
    // Room for `cantidad` keys in all, made at once rather than by doubling
    // (which for a moment holds the old cells and the new).
    void reservo(size_t cantidad);
    size_t size() const { return cantidad_; }

private:
    struct Celda {
        uint64_t a = 0, b = 0;
    };
    size_t posicion(uint64_t a, uint64_t b) const;
    void crezco(size_t celdas);
    std::vector<Celda> celdas_;
    size_t cantidad_ = 0;
};

} // namespace kivar
