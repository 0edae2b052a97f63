// LD_PRELOAD interposer that stands in for the card's kernel driver: opens of
// /dev/qovix_host0 and /dev/qovix_host1 become connections to the card
// simulator ($QOVIX_SIM_DIR/card.sock), and ioctl on such a descriptor is sent
// there as one request. Every other path and descriptor goes to libc untouched.
//
// Test tooling only. It may run before main and in threaded programs, and the
// descriptors it hands out survive fork: the faked-descriptor table is a plain
// array of atomic bytes (no lock, no allocation on the request path).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>

#include "qyra_catalogue.h"
#include "sim_proto.h"

#define QOVIX_SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Descriptors below this bound can be faked; 0 = not a card descriptor,
// 1 + device id otherwise.
constexpr int CARD_FD_MAX = 4096;
unsigned char g_card_fd[CARD_FD_MAX];

void card_fd_mark(int fd, int dev)
{
    __atomic_store_n(&g_card_fd[fd], (unsigned char)(dev + 1), __ATOMIC_SEQ_CST);
}

// Device id of a faked descriptor, or -1.
int card_fd_dev(int fd)
{
    if (fd < 0 || fd >= CARD_FD_MAX)
        return -1;
    return (int)__atomic_load_n(&g_card_fd[fd], __ATOMIC_SEQ_CST) - 1;
}

void card_fd_forget(int fd)
{
    if (fd >= 0 && fd < CARD_FD_MAX)
        __atomic_store_n(&g_card_fd[fd], 0, __ATOMIC_SEQ_CST);
}

// The next definition of a libc function, looked up once.
template <typename F> F real_fn(F *cache, const char *name)
{
    F fn = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (!fn) {
        fn = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        __atomic_store_n(cache, fn, __ATOMIC_RELEASE);
    }
    return fn;
}

#define REAL(name, type)                                                   \
    ([]() {                                                                \
        static type cache;                                                 \
        return real_fn<type>(&cache, #name);                               \
    }())

using open_fn = int (*)(const char *, int, ...);
using openat_fn = int (*)(int, const char *, int, ...);
using open2_fn = int (*)(const char *, int);
using openat2_fn = int (*)(int, const char *, int);
using close_fn = int (*)(int);
using ioctl_fn = int (*)(int, unsigned long, ...);

// Which device a path names, or -1 for every other path.
int card_path_dev(const char *path)
{
    if (!path)
        return -1;
    if (strcmp(path, QYRA_QOVIX_HCC_DEV_PATH) == 0)
        return QYRA_QOVIX_DEV_HCC;
    if (strcmp(path, QYRA_QOVIX_HDC_DEV_PATH) == 0)
        return QYRA_QOVIX_DEV_HDC;
    return -1;
}

bool needs_mode(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

bool send_all(int fd, const void *buf, size_t len)
{
    const char *p = static_cast<const char *>(buf);
    while (len > 0) {
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        len -= (size_t)n;
    }
    return true;
}

bool recv_all(int fd, void *buf, size_t len)
{
    char *p = static_cast<char *>(buf);
    while (len > 0) {
        ssize_t n = recv(fd, p, len, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        len -= (size_t)n;
    }
    return true;
}

// Opens a card device: a connection to the simulator, or ENOENT like a
// machine without the card.
int card_open(int dev, int flags)
{
    const char *dir = getenv("QOVIX_SIM_DIR");
    sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    size_t dlen = dir ? strlen(dir) : 0;
    size_t nlen = strlen(QOVIX_SIM_SOCK_NAME);
    if (dlen == 0 || dlen + 1 + nlen >= sizeof addr.sun_path) {
        errno = ENOENT;
        return -1;
    }
    memcpy(addr.sun_path, dir, dlen);
    addr.sun_path[dlen] = '/';
    memcpy(addr.sun_path + dlen + 1, QOVIX_SIM_SOCK_NAME, nlen);

    int fd = socket(AF_UNIX, SOCK_STREAM | ((flags & O_CLOEXEC) ? SOCK_CLOEXEC : 0), 0);
    if (fd < 0)
        return -1;
    sQOVIX_SIM_HELLO hello = {QOVIX_SIM_MAGIC, (uint32_t)dev, (int32_t)getpid()};
    int32_t status = -ENOENT;
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
              send_all(fd, &hello, sizeof hello) && recv_all(fd, &status, sizeof status);
    if (!ok || status != 0 || fd >= CARD_FD_MAX) {
        int err = (ok && status == 0) ? EMFILE : ENOENT;
        REAL(close, close_fn)(fd);
        errno = err;
        return -1;
    }
    card_fd_mark(fd, dev);
    return fd;
}

// Size of the record a request carries, from the catalogue (for the cursor
// bitmap, from the total length in its header). -1 with errno on refusal.
long card_req_size(const sQYRA_QOVIX_REQ_STRUCT *req, const unsigned char *rec)
{
    if (!req->variable_size)
        return req->size;
    if (!rec) {
        errno = EFAULT;
        return -1;
    }
    uint32_t total;
    memcpy(&total, rec + QYRA_QOVIX_CUR_SHAPE_BMP_LEN_OFFSET, sizeof total);
    if (total < req->size)
        total = req->size;
    if (total > req->size + QYRA_QOVIX_CUR_SHAPE_BMP_MAX)
        total = req->size + QYRA_QOVIX_CUR_SHAPE_BMP_MAX;
    return total;
}

int card_ioctl(int fd, unsigned long code, void *arg)
{
    const sQYRA_QOVIX_REQ_STRUCT *req = code <= UINT32_MAX ? qyra_qovix_req_find((uint32_t)code) : nullptr;
    if (!req) {
        errno = ENOTTY;
        return -1;
    }
    unsigned char *rec = static_cast<unsigned char *>(arg);
    long size = card_req_size(req, rec);
    if (size < 0)
        return -1;
    if (size > 0 && !rec) {
        errno = EFAULT;
        return -1;
    }
    sQOVIX_SIM_REQ_HDR hdr = {(uint32_t)code, (uint32_t)size, (int32_t)getpid()};
    sQOVIX_SIM_ANS_HDR ans;
    if (!send_all(fd, &hdr, sizeof hdr) || !send_all(fd, rec, (size_t)size) ||
        !recv_all(fd, &ans, sizeof ans) || ans.size != (uint32_t)size ||
        !recv_all(fd, rec, (size_t)size)) {
        errno = EIO;
        return -1;
    }
    if (ans.result < 0)
        errno = ans.err;
    return ans.result;
}

} // namespace

// The mode argument is there only when the flags ask for one.
#define OPEN_MODE(flags)                                                   \
    mode_t mode = 0;                                                       \
    if (needs_mode(flags)) {                                               \
        va_list ap;                                                        \
        va_start(ap, flags);                                               \
        mode = va_arg(ap, mode_t);                                         \
        va_end(ap);                                                        \
    }

QOVIX_SIM_EXPORT int open(const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(open, open_fn)(path, flags, mode);
}

QOVIX_SIM_EXPORT int open64(const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(open64, open_fn)(path, flags, mode);
}

QOVIX_SIM_EXPORT int openat(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(openat, openat_fn)(dirfd, path, flags, mode);
}

QOVIX_SIM_EXPORT int openat64(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags);
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(openat64, openat_fn)(dirfd, path, flags, mode);
}

// The _FORTIFY_SOURCE entry points (no mode argument).
QOVIX_SIM_EXPORT int __open_2(const char *path, int flags)
{
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(__open_2, open2_fn)(path, flags);
}

QOVIX_SIM_EXPORT int __open64_2(const char *path, int flags)
{
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(__open64_2, open2_fn)(path, flags);
}

QOVIX_SIM_EXPORT int __openat_2(int dirfd, const char *path, int flags)
{
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(__openat_2, openat2_fn)(dirfd, path, flags);
}

QOVIX_SIM_EXPORT int __openat64_2(int dirfd, const char *path, int flags)
{
    int dev = card_path_dev(path);
    return dev >= 0 ? card_open(dev, flags) : REAL(__openat64_2, openat2_fn)(dirfd, path, flags);
}

// Closing a card descriptor sends nothing: the daemon opens the devices and
// forks, and the parent's exit must not close the child's link. The simulator
// sees the connection end when the last holder closes it.
QOVIX_SIM_EXPORT int close(int fd)
{
    card_fd_forget(fd);
    return REAL(close, close_fn)(fd);
}

QOVIX_SIM_EXPORT int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    // The requests every descriptor takes (close-on-exec, non-blocking) stay
    // with the kernel; the card's own go to the simulator.
    bool generic = request == FIOCLEX || request == FIONCLEX || request == FIONBIO || request == FIOASYNC;
    if (!generic && card_fd_dev(fd) >= 0)
        return card_ioctl(fd, request, arg);
    return REAL(ioctl, ioctl_fn)(fd, request, arg);
}
