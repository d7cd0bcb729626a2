#pragma once
// The set of vouchers a declaration holds, kept in memory during an import
// run so that a repeated voucher is found without a query per line.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivar {

// A set of 128-bit keys (a voucher packed into two words; `b` never 0),
// open addressing. Keys whose `a` differ only in its three low bits share a
// cell that tells which of the eight are present: vouchers come in runs of
// consecutive issue numbers, so a file's lines mostly find their cell where
// the lines before them left it, and a run of eight takes one cell instead
// of eight. At most 48 bytes per voucher (scattered ones), far less in runs.
class ConjuntoComprobantes {
public:
    // True when the key was not there yet (and is now).
    bool agrego(uint64_t a, uint64_t b);
    bool contiene(uint64_t a, uint64_t b) const;
    size_t size() const { return cantidad_; }

private:
    struct Celda {
        uint64_t grupo = 0, b = 0;  // b 0: an empty cell
        uint8_t presentes = 0;      // bit n: the key whose a is grupo + n
    };
    static uint64_t grupo(uint64_t a) { return a & ~uint64_t(7); }
    static uint8_t bit(uint64_t a) { return uint8_t(1u << (a & 7)); }
    size_t posicion(uint64_t grupo, uint64_t b) const;
    void crezco();
    std::vector<Celda> celdas_;
    size_t ocupadas_ = 0;
    size_t cantidad_ = 0;
};

} // namespace kivar
