// The benchmark's driver stand-in (see driver_standin.h). The executable's own
// definitions of open/ioctl/close take precedence over libc's, so the link
// compiled into the benchmark calls these; everything that is not a card
// device while the stand-in is on goes on to the next definition. The link
// opens its devices with open(); should it ever call another entry point, the
// benchmarks report that their requests missed the stand-in.
#include "driver_standin.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "qyra_catalogue.h"

namespace {

std::atomic<bool> g_on{false};
sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT g_kmp_ctxt;
std::atomic<unsigned long long> g_requests{0};

// Descriptors the stand-in handed out (each a real descriptor on /dev/null,
// so that close() and fork() behave as for a device).
constexpr int k_fd_max = 1024;
std::atomic<bool> g_card_fd[k_fd_max];

bool is_card_fd(int fd)
{
    return fd >= 0 && fd < k_fd_max && g_card_fd[fd].load(std::memory_order_relaxed);
}

bool is_card_path(const char *path)
{
    return path && (strcmp(path, QYRA_QOVIX_HCC_DEV_PATH) == 0 ||
                    strcmp(path, QYRA_QOVIX_HDC_DEV_PATH) == 0);
}

template <typename F> F next_fn(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using open_fn = int (*)(const char *, int, ...);
using close_fn = int (*)(int);
using ioctl_fn = int (*)(int, unsigned long, ...);

int standin_open(int flags)
{
    static const open_fn real_open = next_fn<open_fn>("open");
    int fd = real_open("/dev/null", O_RDWR | (flags & O_CLOEXEC));
    if (fd >= k_fd_max) {
        static const close_fn real_close = next_fn<close_fn>("close");
        real_close(fd);
        errno = EMFILE;
        return -1;
    }
    if (fd >= 0)
        g_card_fd[fd].store(true, std::memory_order_relaxed);
    return fd;
}

int standin_ioctl(unsigned long code, void *arg)
{
    const sQYRA_QOVIX_REQ_STRUCT *req =
        code <= UINT32_MAX ? qyra_qovix_req_find((uint32_t)code) : nullptr;
    if (!req) {
        errno = ENOTTY;
        return -1;
    }
    if (req->size > 0 && !arg) {
        errno = EFAULT;
        return -1;
    }
    g_requests.fetch_add(1, std::memory_order_relaxed);
    if (code == HCC_IOCTL_KMP_PRI_CTXT_GET)
        memcpy(arg, &g_kmp_ctxt, sizeof g_kmp_ctxt);
    return 0;
}

bool claims(const char *path)
{
    return g_on.load(std::memory_order_relaxed) && is_card_path(path);
}

// The mode argument is there only when the flags ask for one.
mode_t open_mode(int flags, va_list ap)
{
    bool needs_mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    return needs_mode ? va_arg(ap, mode_t) : 0;
}

} // namespace

void bench_driver_on(const sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT &kmp_ctxt)
{
    g_kmp_ctxt = kmp_ctxt;
    g_requests.store(0);
    g_on.store(true);
}

void bench_driver_off()
{
    g_on.store(false);
}

unsigned long long bench_driver_requests()
{
    return g_requests.load();
}

extern "C" int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    mode_t mode = open_mode(flags, ap);
    va_end(ap);
    static const open_fn next = next_fn<open_fn>("open");
    return claims(path) ? standin_open(flags) : next(path, flags, mode);
}

extern "C" int close(int fd)
{
    static const close_fn next = next_fn<close_fn>("close");
    if (fd >= 0 && fd < k_fd_max)
        g_card_fd[fd].store(false, std::memory_order_relaxed);
    return next(fd);
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (is_card_fd(fd))
        return standin_ioctl(request, arg);
    static const ioctl_fn next = next_fn<ioctl_fn>("ioctl");
    return next(fd, request, arg);
}
