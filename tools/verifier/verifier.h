/* The verification routine printed on official forms.
 *
 * kivar_verificar takes four amount texts of 15 characters (13 integer digits
 * and 2 decimals without separator, a leading minus for negatives) and returns
 * the CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, no
 * reflection, no final xor) of their concatenation, as a signed 16-bit value.
 * Every 16-bit value can occur; the same texts always give the same number.
 */
#ifndef KIVAR_VERIFIER_H
#define KIVAR_VERIFIER_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef int16_t (*kivar_verificar_fn)(const char*, const char*, const char*, const char*);
int16_t kivar_verificar(const char* a, const char* b, const char* c, const char* d);
#ifdef __cplusplus
}
#endif
#endif
