/*
 * Carries one running CRC through the four texts in argument order, with nothing marking where one
 * ends.
 */
#include "verifier.h"

static uint16_t crc_update(uint16_t crc, const char* text)
{
    /* A null text leaves the CRC unchanged, just like an empty one. */
    for (const unsigned char* p = (const unsigned char*)text; p && *p; ++p) {
        crc ^= (uint16_t)(*p << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

__attribute__((visibility("default")))
int16_t kivar_verificar(const char* a, const char* b, const char* c, const char* d)
{
    uint16_t crc = 0xFFFF;
    crc = crc_update(crc, a);
    crc = crc_update(crc, b);
    crc = crc_update(crc, c);
    crc = crc_update(crc, d);
    /* Values from 0x8000 up turn negative: four empty texts leave 0xFFFF, returned as -1. */
    return (int16_t)crc;
}
