/* brenx: encoder of submission files.
 *
 *   brenx /E in out   keeps the first line of `in` (up to and including its
 *                     line feed) and encodes the rest into a BRX1 block.
 *   brenx /D in out   the reverse: a header line, when present, is kept and
 *                     the BRX1 block that follows is decoded and checked.
 *
 * The format and the exit codes are described in README.md beside this file.
 * The output appears whole or not at all: it is written under a temporary
 * name in the destination folder and renamed when complete. Only regular
 * files are read or replaced.
 */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
    EXIT_OK = 0,
    EXIT_USAGE = 1,
    EXIT_READ = 2,
    EXIT_WRITE = 3,
    EXIT_DAMAGED = 4,
};

static const unsigned char kMagic[4] = {'B', 'R', 'X', '1'};
#define BLOCK_HEADER 16u /* magic, length (8 bytes), CRC-32 (4 bytes) */
#define HEADER_MAX 256u /* the longest header line looked for before the block */

static uint32_t crcTable[256];

static void crcInit(void)
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

static uint32_t crcUpdate(uint32_t crc, const unsigned char* p, size_t n)
{
    crc = ~crc;
    while (n--) crc = crcTable[(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

/* The mask stream: xorshift32 from a fixed seed, one byte per step. */
typedef struct { uint32_t state; } Mask;

static void maskInit(Mask* m) { m->state = 0x6B697661u; }

static void maskApply(Mask* m, unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t x = m->state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        m->state = x;
        p[i] ^= (unsigned char)(x >> 24);
    }
}

static void putU32(unsigned char* p, uint32_t v)
{
    for (int i = 3; i >= 0; --i) { p[i] = (unsigned char)(v & 0xFFu); v >>= 8; }
}

static uint32_t getU32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

static void putU64(unsigned char* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i) { p[i] = (unsigned char)(v & 0xFFu); v >>= 8; }
}

static uint64_t getU64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

typedef struct {
    unsigned char* data;
    size_t size;
} Buffer;

/* Opens `path` for reading when it is a regular file (a device, a FIFO or a
 * folder is refused: it could be endless or block), with its size. */
static FILE* openRegular(const char* path, size_t* size)
{
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > (uint64_t)SIZE_MAX - 1) {
        fclose(f);
        errno = EINVAL;
        return NULL;
    }
    *size = (size_t)st.st_size;
    return f;
}

static int readAll(const char* path, Buffer* out)
{
    size_t expected = 0;
    FILE* f = openRegular(path, &expected);
    if (!f) return -1;
    unsigned char* data = malloc(expected + 1);
    if (!data) { fclose(f); return -1; }
    size_t size = fread(data, 1, expected + 1, f);
    int failed = ferror(f) || size != expected; /* a file that changed while read */
    fclose(f);
    if (failed) { free(data); errno = EIO; return -1; }
    out->data = data;
    out->size = size;
    return 0;
}

/* Length of the header line with its line feed, or 0 when there is none. */
static size_t headerLength(const Buffer* in)
{
    const unsigned char* lf = memchr(in->data, '\n', in->size);
    return lf ? (size_t)(lf - in->data) + 1 : 0;
}

typedef struct {
    FILE* f;
    char* tempPath;
    uint64_t written;
} Output;

/* The system's error of the first write that failed. */
static int writeError = 0;

static int failedWrite(void)
{
    if (writeError == 0) writeError = errno ? errno : EIO;
    return -1;
}

static const char* writeCause(int e)
{
    switch (e) {
    case ENOSPC: return "el disco está lleno";
    case EDQUOT: return "se agotó la cuota de disco del usuario";
    case EFBIG: return "el archivo alcanzó el tamaño máximo permitido";
    case EROFS: return "el sistema de archivos es de solo lectura";
    case EACCES: case EPERM: return "no hay permiso para escribir el archivo o su carpeta";
    case EEXIST: return "ya existe y no es un archivo regular";
    default: return strerror(e);
    }
}

/* The output may replace a regular file, never anything else: a link (not
 * even to a regular file), a device, a FIFO or a folder. */
static int outputAllowed(const char* path)
{
    struct stat st;
    if (lstat(path, &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

static int openOutput(const char* path, Output* o)
{
    if (!outputAllowed(path)) {
        errno = EEXIST;
        return failedWrite();
    }
    size_t n = strlen(path);
    o->written = 0;
    o->tempPath = malloc(n + 16);
    if (!o->tempPath) return failedWrite();
    memcpy(o->tempPath, path, n);
    memcpy(o->tempPath + n, ".brenxXXXXXX", 13);
    /* A new file of its own (O_EXCL): never opened through a link. */
    int fd = mkstemp(o->tempPath);
    if (fd < 0) { failedWrite(); free(o->tempPath); return -1; }
    o->f = fdopen(fd, "wb");
    if (!o->f) { failedWrite(); close(fd); unlink(o->tempPath); free(o->tempPath); return -1; }
    return 0;
}

static int writeOutput(Output* o, const void* p, size_t n)
{
    if (n == 0) return 0;
    if (fwrite(p, 1, n, o->f) != n) return failedWrite();
    o->written += n;
    return 0;
}

static int finishOutput(Output* o, const char* path, int ok)
{
    int failed = !ok;
    struct stat st;
    if (fflush(o->f) != 0 || fsync(fileno(o->f)) != 0) failed = failedWrite();
    /* What is on the disk must be what was written. */
    if (!failed && (fstat(fileno(o->f), &st) != 0 || (uint64_t)st.st_size != o->written)) failed = failedWrite();
    if (fclose(o->f) != 0 && !failed) failed = failedWrite();
    if (!failed && !outputAllowed(path)) {
        errno = EEXIST;
        failed = failedWrite();
    }
    if (!failed && rename(o->tempPath, path) != 0) failed = failedWrite();
    if (failed) unlink(o->tempPath);
    free(o->tempPath);
    return failed ? -1 : 0;
}

/* Whether the first bytes of `path` are those of an encoded file: the block's
 * magic, or a header line (of at most HEADER_MAX bytes) followed by it. Looks
 * at nothing more, so a file of another kind is refused before it is read.
 * errno tells a file that cannot be read from one that is not encoded. */
static int looksEncoded(const char* path)
{
    size_t size = 0;
    errno = 0;
    FILE* f = openRegular(path, &size);
    if (!f) return 0;
    unsigned char head[HEADER_MAX + 4];
    Buffer peek = {head, fread(head, 1, sizeof head, f)};
    fclose(f);
    errno = 0;
    size_t h = peek.size >= 4 && memcmp(head, kMagic, 4) == 0 ? 0 : headerLength(&peek);
    if (h > HEADER_MAX) return 0;
    return peek.size >= h + 4 && memcmp(head + h, kMagic, 4) == 0;
}

static int encode(const Buffer* in, const char* outPath)
{
    size_t h = headerLength(in);
    if (h == 0) {
        fprintf(stderr, "brenx: el archivo de entrada no tiene línea de cabecera\n");
        return EXIT_DAMAGED;
    }
    size_t bodySize = in->size - h;
    unsigned char* body = malloc(bodySize ? bodySize : 1);
    if (!body) return EXIT_READ;
    memcpy(body, in->data + h, bodySize);

    unsigned char block[BLOCK_HEADER];
    memcpy(block, kMagic, 4);
    putU64(block + 4, (uint64_t)bodySize);
    putU32(block + 12, crcUpdate(0, body, bodySize));
    Mask m;
    maskInit(&m);
    maskApply(&m, body, bodySize);

    Output o;
    if (openOutput(outPath, &o) != 0) { free(body); return EXIT_WRITE; }
    int ok = writeOutput(&o, in->data, h) == 0 && writeOutput(&o, block, BLOCK_HEADER) == 0 &&
             writeOutput(&o, body, bodySize) == 0;
    free(body);
    return finishOutput(&o, outPath, ok) == 0 ? EXIT_OK : EXIT_WRITE;
}

static int decode(const Buffer* in, const char* outPath)
{
    size_t h = 0;
    if (in->size < 4 || memcmp(in->data, kMagic, 4) != 0) h = headerLength(in);
    const unsigned char* block = in->data + h;
    size_t rest = in->size - h;
    if (rest < BLOCK_HEADER || memcmp(block, kMagic, 4) != 0) {
        fprintf(stderr, "brenx: el archivo no es un archivo codificado por brenx\n");
        return EXIT_DAMAGED;
    }
    uint64_t length = getU64(block + 4);
    uint32_t crc = getU32(block + 12);
    if (length != (uint64_t)(rest - BLOCK_HEADER)) {
        fprintf(stderr, "brenx: el archivo está incompleto o dañado (longitud)\n");
        return EXIT_DAMAGED;
    }
    size_t bodySize = (size_t)length;
    unsigned char* body = malloc(bodySize ? bodySize : 1);
    if (!body) return EXIT_READ;
    memcpy(body, block + BLOCK_HEADER, bodySize);
    Mask m;
    maskInit(&m);
    maskApply(&m, body, bodySize);
    if (crcUpdate(0, body, bodySize) != crc) {
        free(body);
        fprintf(stderr, "brenx: el archivo está dañado (control de integridad)\n");
        return EXIT_DAMAGED;
    }
    Output o;
    if (openOutput(outPath, &o) != 0) { free(body); return EXIT_WRITE; }
    int ok = writeOutput(&o, in->data, h) == 0 && writeOutput(&o, body, bodySize) == 0;
    free(body);
    return finishOutput(&o, outPath, ok) == 0 ? EXIT_OK : EXIT_WRITE;
}

static int readFailure(const char* path)
{
    fprintf(stderr, "brenx: no se pudo leer %s: %s\n", path, errno == EINVAL ? "no es un archivo regular" : strerror(errno));
    return EXIT_READ;
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "/E") != 0 && strcmp(argv[1], "/D") != 0)) {
        fprintf(stderr, "uso: brenx /E|/D entrada salida\n");
        return EXIT_USAGE;
    }
    crcInit();
    if (argv[1][1] == 'D' && !looksEncoded(argv[2])) {
        if (errno) return readFailure(argv[2]);
        fprintf(stderr, "brenx: el archivo no es un archivo codificado por brenx\n");
        return EXIT_DAMAGED;
    }
    Buffer in;
    if (readAll(argv[2], &in) != 0) return readFailure(argv[2]);
    int rc = argv[1][1] == 'E' ? encode(&in, argv[3]) : decode(&in, argv[3]);
    if (rc == EXIT_WRITE) fprintf(stderr, "brenx: no se pudo escribir %s: %s\n", argv[3], writeCause(writeError ? writeError : EIO));
    free(in.data);
    return rc;
}
