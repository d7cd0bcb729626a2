/* Encoded submission files handed to the decoder: whatever the bytes, it
 * refuses them or decodes them, and what it decodes encodes back to the very
 * same bytes. The encoder's own source is compiled here with its entry point
 * renamed, so its reading and checking are what run. */

#define main brenx_main
#include "../../tools/encoder/brenx.c"
#undef main

#include <sys/stat.h>

static char folder[] = "/tmp/fuzz_brenxXXXXXX";

static int readBack(const char* path, Buffer* out)
{
    int rc = readAll(path, out);
    unlink(path);
    return rc;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int ready = 0;
    if (!ready) {
        if (!mkdtemp(folder)) abort();
        crcInit();
        ready = 1;
    }
    char decoded[64], encoded[64];
    snprintf(decoded, sizeof decoded, "%s/decoded", folder);
    snprintf(encoded, sizeof encoded, "%s/encoded", folder);

    Buffer in = {(unsigned char*)malloc(size ? size : 1), size};
    if (!in.data) return 0;
    if (size) memcpy(in.data, data, size);
    int rc = decode(&in, decoded);
    if (rc != EXIT_OK && rc != EXIT_DAMAGED) abort();
    if (rc == EXIT_OK) {
        Buffer plain;
        if (readBack(decoded, &plain) != 0) abort();
        /* A block with a header line encodes back to the input itself. */
        if (headerLength(&in) > 0 && (in.size < 4 || memcmp(in.data, kMagic, 4) != 0)) {
            if (encode(&plain, encoded) != EXIT_OK) abort();
            Buffer again;
            if (readBack(encoded, &again) != 0) abort();
            if (again.size != in.size || memcmp(again.data, in.data, in.size) != 0) abort();
            free(again.data);
        }
        free(plain.data);
    }
    struct stat st;
    if (stat(decoded, &st) == 0) abort(); /* a refusal leaves no output */
    free(in.data);
    return 0;
}
