#pragma once
// The set of vouchers a declaration holds, kept in memory during an import
// run so that a repeated voucher is found without a query per line.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivar {

// A set of 128-bit keys (a voucher packed into two words; `b` never 0 and
// below 2^48),
// open addressing. Keys whose `a` differ only in its three low bits share a
// cell that tells which of the eight are present: vouchers come in runs of
// consecutive issue numbers, so a file's lines mostly find their cell where
// the lines before them left it, and a run of eight takes one cell instead
// of eight. A cell is 16 bytes (the bits of presence ride above the 41 bits
// `b` uses): at most 32 bytes per voucher (scattered ones), 48 while the
// table doubles, far less in runs.
class ConjuntoComprobantes {
public:
    // True when the key was not there yet (and is now).
    bool agrego(uint64_t a, uint64_t b);
    bool contiene(uint64_t a, uint64_t b) const;
    size_t size() const { return cantidad_; }

private:
    // `bp`: b in its low 48 bits (0: an empty cell), and above them bit
    // 48 + n for the key whose a is grupo + n.
    struct Celda {
        uint64_t grupo = 0, bp = 0;
        uint64_t b() const { return bp & kMascaraB; }
    };
    static constexpr uint64_t kMascaraB = (uint64_t(1) << 48) - 1;
    static uint64_t grupo(uint64_t a) { return a & ~uint64_t(7); }
    static uint64_t bit(uint64_t a) { return uint64_t(1) << (48 + (a & 7)); }
    size_t posicion(uint64_t grupo, uint64_t b) const;
    void crezco();
    std::vector<Celda> celdas_;
    size_t ocupadas_ = 0;
    size_t cantidad_ = 0;
};

} // namespace kivar
