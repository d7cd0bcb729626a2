/* A power cut for a program under test, loaded with LD_PRELOAD.
 *
 * Of every file and folder below KIVAR_CUT_ROOT it keeps only what was
 * synced: a file's bytes as they were at its last fsync/fdatasync (or a
 * write through a descriptor opened O_SYNC/O_DSYNC), a folder's names as
 * they were at its last sync. The state when the program starts counts as
 * synced. Each kept state goes to the folder KIVAR_CUT_SHADOW:
 *   root         the identity of the root folder
 *   f-ID         the bytes of the file ID at its last sync
 *   d-ID         the entries of the folder ID at its last sync, one a line:
 *                "TYPE ID MODE NAME TARGET" (type f, d or l; name and link
 *                target in hex)
 *   operations   how many operations the program made (written at its end)
 *   cut          present once the power was cut
 * An ID is the inode number with the inode's birth time, so that a number
 * the file system gives again to a new file is another ID.
 *
 *   said         the operation number of the write that put KIVAR_CUT_SAID
 *                on the program's stdout or stderr
 *   folder-syncs the folders the program synced, in turn, one path a line
 *
 * The cut: the program is killed just before its operation number
 * KIVAR_CUT_AT (open, write, rename, unlink, mkdir, fsync, close...: every
 * call below), or on SIGUSR2 when KIVAR_CUT_SIGNAL is set, or, with
 * KIVAR_CUT_AFTER_SAID set, just after the write that put the text
 * KIVAR_CUT_SAID on stdout or stderr (what the program says when it is
 * done: the power goes the instant the user has read it). Its children
 * (the encoder) stop at their next operation once the cut is marked.
 *
 * A failed folder sync, with or without the shadow: the fsync of the
 * folder KIVAR_FAIL_FOLDER (its absolute path, links resolved), or the
 * folder sync number KIVAR_FAIL_FOLDER_SYNC of the program, fails with EIO
 * and keeps nothing. Only the program started counts; its children's
 * syncs are left alone.
 *
 * A file that changes while it is read, with or without the shadow: after
 * the first read that returns bytes through the KIVAR_GROW_OPENING-th
 * descriptor (1 when unset) the program opens on a file whose path matches
 * the pattern KIVAR_GROW_ON_READ (fnmatch, `*` crossing folders), that file
 * becomes KIVAR_GROW_BY bytes longer (appended) or, when the number is
 * negative, that many bytes shorter (truncated). Once, and only in the
 * program started. Reads are not counted as operations.
 *
 * Without KIVAR_CUT_SHADOW or a failure asked for, the library does
 * nothing. It is built as a module, which nothing can link: it only ever
 * enters a process through LD_PRELOAD. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#define PATH_CAP 4096
#define SYNC_FDS 1024
#define LONG_PATH (2 * PATH_CAP + 256)  /* a folder of ours and a name in it */

static char root[PATH_CAP];
static size_t rootLen;
static char shadow[PATH_CAP];
static int active;
static int topProcess;
static long cutAt;
static long operations;
static unsigned long tempCounter;
static unsigned char syncedWrites[SYNC_FDS]; /* descriptors opened O_SYNC/O_DSYNC */
static char said[1024];          /* the text that says done */
static size_t saidLen;
static int cutAfterSaid;
static char saidTail[2][sizeof said]; /* the end of what went to stdout and stderr */
static size_t saidTailLen[2];
static const char* failFolder;
static long failFolderSync;
static long folderSyncs;
static const char* growPattern;  /* null: no file changes while read */
static long growOpening = 1;
static long growBy;
static long growOpenings;  /* openings of a matching file so far */
static int growFd = -1;    /* the opening that changes its file at its first read */
static char growPath[PATH_CAP];

/* The library's own file work goes straight to the kernel, never through
 * the calls it intercepts. */
static int sysOpenAt(int dir, const char* path, int flags, int mode) { return (int)syscall(SYS_openat, dir, path, flags, mode); }
static void sysClose(int fd) { syscall(SYS_close, fd); }
static long sysWrite(int fd, const void* b, size_t n) { return syscall(SYS_write, fd, b, n); }
static long sysRead(int fd, void* b, size_t n) { return syscall(SYS_read, fd, b, n); }

static int writeAll(int fd, const char* b, size_t n)
{
    while (n > 0) {
        const long w = sysWrite(fd, b, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        b += w;
        n -= (size_t)w;
    }
    return 0;
}

static void die(const char* why)
{
    char line[PATH_CAP + 64];
    const int n = snprintf(line, sizeof line, "power_cut: %s (%s)\n", why, strerror(errno));
    sysWrite(2, line, (size_t)n);
    syscall(SYS_kill, getpid(), SIGKILL);
}

static int identity(int dir, const char* name, int flags, char* id, size_t cap, struct statx* st)
{
    if (syscall(SYS_statx, dir, name, flags, STATX_INO | STATX_BTIME | STATX_MODE | STATX_TYPE, st) != 0) return -1;
    const long long bs = (st->stx_mask & STATX_BTIME) ? (long long)st->stx_btime.tv_sec : 0;
    const unsigned bn = (st->stx_mask & STATX_BTIME) ? st->stx_btime.tv_nsec : 0;
    snprintf(id, cap, "%llu-%lld-%u", (unsigned long long)st->stx_ino, bs, bn);
    return 0;
}

static void shadowPath(char* out, const char* prefix, const char* id)
{
    snprintf(out, LONG_PATH, "%s/%s%s", shadow, prefix, id);
}

/* Replaces the kept file `final` with `n` bytes of `data` and what `from`
 * still holds to read, as one rename. */
static void keep(const char* final, const char* data, size_t n, int from)
{
    char temp[LONG_PATH];
    snprintf(temp, sizeof temp, "%s/.t-%d-%lu", shadow, (int)getpid(), tempCounter++);
    const int out = sysOpenAt(AT_FDCWD, temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) die("no se pudo escribir en la carpeta del estado sincronizado");
    if (data && writeAll(out, data, n) != 0) die("no se pudo escribir el estado sincronizado");
    if (from >= 0) {
        static char buffer[1 << 16];
        long got;
        while ((got = sysRead(from, buffer, sizeof buffer)) != 0) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 || writeAll(out, buffer, (size_t)got) != 0) die("no se pudo copiar un archivo sincronizado");
        }
    }
    sysClose(out);
    if (syscall(SYS_renameat, AT_FDCWD, temp, AT_FDCWD, final) != 0) die("no se pudo guardar el estado sincronizado");
}

/* Whether the open descriptor names something below the root (an unnamed or
 * removed file names the folder it was made in). */
static int belowRoot(int fd)
{
    char self[64], where[PATH_CAP];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const long n = syscall(SYS_readlinkat, AT_FDCWD, self, where, sizeof where - 1);
    if (n <= 0) return 0;
    where[n] = 0;
    return strncmp(where, root, rootLen) == 0 && (where[rootLen] == 0 || where[rootLen] == '/');
}

static void hex(char* out, const char* text)
{
    static const char digits[] = "0123456789abcdef";
    for (; *text; ++text) {
        *out++ = digits[(unsigned char)*text >> 4];
        *out++ = digits[(unsigned char)*text & 15];
    }
    *out = 0;
}

/* A folder's names read straight from the kernel, "." and ".." left out. */
struct Entries {
    int dir;
    long got, at;
    char buf[1 << 15];
};

static const char* nextEntry(struct Entries* it)
{
    for (;;) {
        if (it->at >= it->got) {
            it->got = syscall(SYS_getdents64, it->dir, it->buf, sizeof it->buf);
            it->at = 0;
            if (it->got <= 0) return NULL;
        }
        struct linux_dirent64 {
            uint64_t d_ino;
            int64_t d_off;
            unsigned short d_reclen;
            unsigned char d_type;
            char d_name[];
        }* e = (void*)(it->buf + it->at);
        it->at += e->d_reclen;
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) return e->d_name;
    }
}

static void keepFolder(int fd, const char* id)
{
    const int dir = sysOpenAt(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) die("no se pudo leer una carpeta sincronizada");
    size_t size = 0, cap = 1 << 16;
    char* list = malloc(cap);
    struct Entries it = {dir, 0, 0, {0}};
    const char* entry;
    while ((entry = nextEntry(&it)) != NULL) {
        {
            struct statx st;
            char childId[96], name[2 * 256 + 1], target[2 * PATH_CAP + 1], link[PATH_CAP];
            if (identity(dir, entry, AT_SYMLINK_NOFOLLOW, childId, sizeof childId, &st) != 0) continue;
            char type = S_ISDIR(st.stx_mode) ? 'd' : S_ISLNK(st.stx_mode) ? 'l' : S_ISREG(st.stx_mode) ? 'f' : 0;
            if (!type) continue;
            hex(name, entry);
            target[0] = '-';
            target[1] = 0;
            if (type == 'l') {
                const long n = syscall(SYS_readlinkat, dir, entry, link, sizeof link - 1);
                link[n > 0 ? n : 0] = 0;
                hex(target, link);
            }
            const size_t need = strlen(name) + strlen(target) + 128;
            if (size + need > cap) list = realloc(list, cap = 2 * cap + need);
            size += (size_t)snprintf(list + size, cap - size, "%c %s %o %s %s\n", type, childId,
                                     (unsigned)(st.stx_mode & 07777), name, target);
        }
    }
    sysClose(dir);
    char final[LONG_PATH];
    shadowPath(final, "d-", id);
    keep(final, list, size, -1);
    free(list);
}

static void keepFile(int fd, const char* id)
{
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const int in = sysOpenAt(AT_FDCWD, self, O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) die("no se pudo leer un archivo sincronizado");
    char final[LONG_PATH];
    shadowPath(final, "f-", id);
    keep(final, NULL, 0, in);
    sysClose(in);
}

/* What `fd` holds now is what survives a cut. */
static void synced(int fd)
{
    if (!active || fd < 0 || !belowRoot(fd)) return;
    const int saved = errno;
    struct statx st;
    char id[96];
    if (identity(fd, "", AT_EMPTY_PATH, id, sizeof id, &st) == 0) {
        if (S_ISDIR(st.stx_mode)) keepFolder(fd, id);
        else if (S_ISREG(st.stx_mode)) keepFile(fd, id);
    }
    errno = saved;
}

/* Everything below `fd` (a folder) as synced: the state the program starts from. */
static void keepTree(int fd)
{
    synced(fd);
    const int dir = sysOpenAt(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    struct Entries it = {dir, 0, 0, {0}};
    const char* entry;
    while (dir >= 0 && (entry = nextEntry(&it)) != NULL) {
        {
            const int child = sysOpenAt(dir, entry, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
            if (child < 0) continue;
            struct stat st;
            if (syscall(SYS_fstat, child, &st) == 0) {
                if (S_ISDIR(st.st_mode)) keepTree(child);
                else if (S_ISREG(st.st_mode)) synced(child);
            }
            sysClose(child);
        }
    }
    if (dir >= 0) sysClose(dir);
}

static int marked(const char* name)
{
    char path[LONG_PATH];
    snprintf(path, sizeof path, "%s/%s", shadow, name);
    return syscall(SYS_faccessat, AT_FDCWD, path, F_OK, 0) == 0;
}

static void watchStreams(void);

static void cut(void)
{
    char path[LONG_PATH];
    snprintf(path, sizeof path, "%s/cut", shadow);
    const int fd = sysOpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) sysClose(fd);
    active = 0;
    syscall(SYS_kill, getpid(), SIGKILL);
}

static void onSignal(int sig)
{
    (void)sig;
    cut();
}

/* Called before every intercepted operation. */
static void step(void)
{
    if (!active) return;
    ++operations;
    if (topProcess) {
        if (cutAt > 0 && operations >= cutAt) cut();
    } else if (marked("cut")) {
        cut();
    }
}

__attribute__((constructor)) static void start(void)
{
    char mine[32];
    snprintf(mine, sizeof mine, "%d", (int)getpid());
    const char* owner = getenv("KIVAR_CUT_PID");
    topProcess = !owner || strcmp(owner, mine) == 0;
    if (!owner) setenv("KIVAR_CUT_PID", mine, 1);  /* children see who counts */
    if (topProcess) {
        growPattern = getenv("KIVAR_GROW_ON_READ");
        if (growPattern && !*growPattern) growPattern = NULL;
        const char* opening = getenv("KIVAR_GROW_OPENING");
        if (opening && atol(opening) > 0) growOpening = atol(opening);
        const char* by = getenv("KIVAR_GROW_BY");
        growBy = by ? atol(by) : 0;
        failFolder = getenv("KIVAR_FAIL_FOLDER");
        if (failFolder && !*failFolder) failFolder = NULL;
        const char* nth = getenv("KIVAR_FAIL_FOLDER_SYNC");
        failFolderSync = nth ? atol(nth) : 0;
    }
    const char* s = getenv("KIVAR_CUT_SHADOW");
    const char* r = getenv("KIVAR_CUT_ROOT");
    if (!s || !*s || !r || !*r) return;
    if (!realpath(r, root) || !realpath(s, shadow)) die("falta la carpeta raíz o la del estado sincronizado");
    rootLen = strlen(root);
    const char* at = getenv("KIVAR_CUT_AT");
    cutAt = at ? atol(at) : 0;
    const char* text = getenv("KIVAR_CUT_SAID");
    if (text && *text && strlen(text) < sizeof said) {
        saidLen = strlen(text);
        memcpy(said, text, saidLen);
    }
    cutAfterSaid = saidLen > 0 && getenv("KIVAR_CUT_AFTER_SAID") != NULL;
    active = 1;
    if (marked("cut")) cut();
    if (topProcess && saidLen > 0) watchStreams();
    if (topProcess && !marked("root")) {
        const int fd = sysOpenAt(AT_FDCWD, root, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        struct statx st;
        char id[96], path[LONG_PATH];
        if (fd < 0 || identity(fd, "", AT_EMPTY_PATH, id, sizeof id, &st) != 0) die("no se pudo leer la carpeta raíz");
        keepTree(fd);
        sysClose(fd);
        snprintf(path, sizeof path, "%s/root", shadow);
        keep(path, id, strlen(id), -1);
    }
    if (topProcess && getenv("KIVAR_CUT_SIGNAL")) {
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = onSignal;
        sigaction(SIGUSR2, &sa, NULL);
    }
}

__attribute__((destructor)) static void finish(void)
{
    if (!active || !topProcess) return;
    char path[LONG_PATH], count[32];
    snprintf(path, sizeof path, "%s/operations", shadow);
    const int n = snprintf(count, sizeof count, "%ld\n", operations);
    keep(path, count, (size_t)n, -1);
}

#define REAL(name) \
    static __typeof__(&name) real_##name; \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static void noteSyncFlag(int fd, int flags)
{
    if (fd >= 0 && fd < SYNC_FDS) syncedWrites[fd] = (flags & (O_SYNC | O_DSYNC)) != 0;
}

/* Whether the new descriptor `fd` is the opening whose first read changes its file. */
static void noteOpening(int fd)
{
    if (!growPattern || fd < 0 || growFd >= 0 || growOpenings >= growOpening) return;
    const int saved = errno;
    char self[64], where[PATH_CAP];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const long n = syscall(SYS_readlinkat, AT_FDCWD, self, where, sizeof where - 1);
    where[n > 0 ? n : 0] = 0;
    if (n > 0 && fnmatch(growPattern, where, 0) == 0 && ++growOpenings == growOpening) {
        growFd = fd;
        memcpy(growPath, where, (size_t)n + 1);
    }
    errno = saved;
}

/* After a read through `fd` that returned `got` bytes: the file changes, once. */
static void afterRead(int fd, long got)
{
    if (growFd < 0 || fd != growFd || got <= 0) return;
    const int saved = errno;
    growFd = -1;
    growPattern = NULL;
    if (growBy > 0) {
        const int out = sysOpenAt(AT_FDCWD, growPath, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
        static const char more[4096] = {'+'};
        long left = growBy;
        while (out >= 0 && left > 0) {
            const long w = sysWrite(out, more, left < (long)sizeof more ? (size_t)left : sizeof more);
            if (w <= 0) die("no se pudo alargar el archivo que se lee");
            left -= w;
        }
        if (out < 0) die("no se pudo abrir el archivo que se lee para alargarlo");
        sysClose(out);
    } else if (growBy < 0) {
        struct stat st;
        if (syscall(SYS_fstat, fd, &st) != 0) die("no se pudo examinar el archivo que se lee");
        const long long size = (long long)st.st_size + growBy;
        if (syscall(SYS_truncate, growPath, size > 0 ? size : 0) != 0) die("no se pudo acortar el archivo que se lee");
    }
    errno = saved;
}

static int takesMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

#define OPEN_LIKE(name, ...)                                                      \
    int name(const char* path, int flags, ...)                                    \
    {                                                                             \
        REAL(name);                               \
        int mode = 0;                                                             \
        if (takesMode(flags)) {                                                   \
            va_list ap;                                                           \
            va_start(ap, flags);                                                  \
            mode = va_arg(ap, int);                                               \
            va_end(ap);                                                           \
        }                                                                         \
        step();                                                                   \
        const int fd = real_##name(path, flags, mode);                            \
        noteSyncFlag(fd, flags);                                                  \
        noteOpening(fd);                                                          \
        return fd;                                                                \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                         \
    int name(int dir, const char* path, int flags, ...)                           \
    {                                                                             \
        REAL(name);                          \
        int mode = 0;                                                             \
        if (takesMode(flags)) {                                                   \
            va_list ap;                                                           \
            va_start(ap, flags);                                                  \
            mode = va_arg(ap, int);                                               \
            va_end(ap);                                                           \
        }                                                                         \
        step();                                                                   \
        const int fd = real_##name(dir, path, flags, mode);                       \
        noteSyncFlag(fd, flags);                                                  \
        noteOpening(fd);                                                          \
        return fd;                                                                \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

/* The calls that only count as operations. */
#define PASS(name, params, args) \
    int name params                  \
    {                                \
        REAL(name);                  \
        step();                      \
        return real_##name args;     \
    }
PASS(creat, (const char* path, mode_t mode), (path, mode))
PASS(rename, (const char* from, const char* to), (from, to))
PASS(renameat, (int fd1, const char* from, int fd2, const char* to), (fd1, from, fd2, to))
PASS(renameat2, (int fd1, const char* from, int fd2, const char* to, unsigned flags), (fd1, from, fd2, to, flags))
PASS(link, (const char* from, const char* to), (from, to))
PASS(linkat, (int fd1, const char* from, int fd2, const char* to, int flags), (fd1, from, fd2, to, flags))
PASS(unlink, (const char* path), (path))
PASS(unlinkat, (int dir, const char* path, int flags), (dir, path, flags))
PASS(rmdir, (const char* path), (path))
PASS(mkdir, (const char* path, mode_t mode), (path, mode))
PASS(mkdirat, (int dir, const char* path, mode_t mode), (dir, path, mode))

/* Whether the text that says done has now gone to stdout or stderr, found
 * across the writes it may be split over. */
static int saysDone(int fd, const char* b, size_t n)
{
    if (!active || !topProcess || saidLen == 0 || (fd != 1 && fd != 2)) return 0;
    char* tail = saidTail[fd - 1];
    size_t* tailLen = &saidTailLen[fd - 1];
    const size_t room = saidLen - 1;  /* what of the text can hang over a write's end */
    const size_t head = n < room ? n : room;
    char window[2 * sizeof said];
    memcpy(window, tail, *tailLen);
    memcpy(window + *tailLen, b, head);
    const size_t len = *tailLen + head;
    const int found = memmem(b, n, said, saidLen) != NULL || memmem(window, len, said, saidLen) != NULL;
    if (n >= room) {
        memcpy(tail, b + (n - room), room);
        *tailLen = room;
    } else {
        const size_t keepLen = len < room ? len : room;
        memmove(tail, window + (len - keepLen), keepLen);
        *tailLen = keepLen;
    }
    return found;
}

static void noteSaid(void)
{
    char path[LONG_PATH], count[32];
    snprintf(path, sizeof path, "%s/said", shadow);
    if (marked("said")) return;
    const int n = snprintf(count, sizeof count, "%ld\n", operations);
    keep(path, count, (size_t)n, -1);
}

ssize_t write(int fd, const void* b, size_t n)
{
    REAL(write);
    step();
    const ssize_t w = real_write(fd, b, n);
    if (w > 0 && fd >= 0 && fd < SYNC_FDS && syncedWrites[fd]) synced(fd);
    if (w > 0 && saysDone(fd, b, (size_t)w)) {
        noteSaid();
        if (cutAfterSaid) cut();
    }
    return w;
}

/* The C library writes its streams with calls of its own, which a preload
 * cannot see; stdout and stderr become streams that write through the
 * write above, so that what the program says passes by it, buffered as
 * before (stdout by blocks, stderr not at all). */
static ssize_t streamWrite(void* cookie, const char* b, size_t n)
{
    const int fd = (int)(intptr_t)cookie;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fd, b + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return done > 0 ? (ssize_t)done : -1;
        done += (size_t)w;
    }
    return (ssize_t)done;
}

static void watchStreams(void)
{
    const cookie_io_functions_t io = {NULL, streamWrite, NULL, NULL};
    FILE* out = fopencookie((void*)(intptr_t)1, "w", io);
    FILE* err = fopencookie((void*)(intptr_t)2, "w", io);
    if (!out || !err) die("no se pudo seguir la salida del programa");
    setvbuf(err, NULL, _IONBF, 0);
    fflush(stdout);
    fflush(stderr);
    stdout = out;
    stderr = err;
}

/* Reads only watched for the file that changes while read. */
ssize_t read(int fd, void* b, size_t n)
{
    REAL(read);
    const ssize_t got = real_read(fd, b, n);
    afterRead(fd, got);
    return got;
}

#define PREAD_LIKE(name)                                                          \
    ssize_t name(int fd, void* b, size_t n, off_t at)                             \
    {                                                                             \
        REAL(name);                                                               \
        const ssize_t got = real_##name(fd, b, n, at);                            \
        afterRead(fd, got);                                                       \
        return got;                                                               \
    }
PREAD_LIKE(pread)
PREAD_LIKE(pread64)

#define PWRITE_LIKE(name)                                                         \
    ssize_t name(int fd, const void* b, size_t n, off_t at)                       \
    {                                                                             \
        REAL(name);                  \
        step();                                                                   \
        const ssize_t w = real_##name(fd, b, n, at);                              \
        if (w > 0 && fd >= 0 && fd < SYNC_FDS && syncedWrites[fd]) synced(fd);    \
        return w;                                                                 \
    }
PWRITE_LIKE(pwrite)
PWRITE_LIKE(pwrite64)

#define FTRUNCATE_LIKE(name)                                                      \
    int name(int fd, off_t size)                                                  \
    {                                                                             \
        REAL(name);                                          \
        step();                                                                   \
        return real_##name(fd, size);                                             \
    }
FTRUNCATE_LIKE(ftruncate)
FTRUNCATE_LIKE(ftruncate64)

/* Whether the sync of `fd`, a folder, is the one asked to fail. */
static int failsFolderSync(int fd)
{
    if (!topProcess) return 0;
    struct stat st;
    if (syscall(SYS_fstat, fd, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    ++folderSyncs;
    char self[64], where[PATH_CAP];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const long n = syscall(SYS_readlinkat, AT_FDCWD, self, where, sizeof where - 1);
    where[n > 0 ? n : 0] = 0;
    if (active) {
        char path[LONG_PATH];
        snprintf(path, sizeof path, "%s/folder-syncs", shadow);
        const int log = sysOpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log < 0 || writeAll(log, where, strlen(where)) != 0 || writeAll(log, "\n", 1) != 0)
            die("no se pudo anotar una carpeta sincronizada");
        sysClose(log);
    }
    if (failFolderSync > 0 && folderSyncs == failFolderSync) return 1;
    return failFolder && strcmp(where, failFolder) == 0;
}

/* fsync and fdatasync alike: a step, the failure asked for, else the real
   call, and what it made durable kept. */
static int syncThrough(int fd, int (*real)(int))
{
    step();
    if (failsFolderSync(fd)) {
        errno = EIO;
        return -1;
    }
    const int rc = real(fd);
    if (rc == 0) synced(fd);
    return rc;
}

int fsync(int fd)
{
    REAL(fsync);
    return syncThrough(fd, real_fsync);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    return syncThrough(fd, real_fdatasync);
}

void sync(void)
{
    REAL(sync);
    step();
    real_sync();
    if (!active) return;
    const int fd = sysOpenAt(AT_FDCWD, root, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        keepTree(fd);
        sysClose(fd);
    }
}

int close(int fd)
{
    REAL(close);
    step();
    if (fd >= 0 && fd < SYNC_FDS) syncedWrites[fd] = 0;
    if (fd == growFd) growFd = -1;  /* closed unread: that opening never changes its file */
    return real_close(fd);
}
