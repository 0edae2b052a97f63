// The LD_PRELOAD interposer: which opens it fakes, how requests and answers
// travel, and how its descriptors behave across close and fork.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "sim_client.h"
#include "sim_test_util.h"

extern "C" {
// These are glibc's fortified open entry points. They are declared here so the test can call them
// directly and check that each one is faked.
int __open_2(const char *, int);
int __open64_2(const char *, int);
int __openat_2(int, const char *, int);
int __openat64_2(int, const char *, int);
}

namespace {

struct sOPEN_FN {
    const char *name;
    // Each entry point is wrapped to the same two-argument shape. The openat forms use AT_FDCWD so
    // they resolve the device path like open does.
    int (*fn)(const char *path, int flags);
};

// Every open entry point the programs may end up calling.
const sOPEN_FN open_fns[] = {
    {"open", [](const char *p, int f) { return open(p, f); }},
    {"open64", [](const char *p, int f) { return open64(p, f); }},
    {"openat", [](const char *p, int f) { return openat(AT_FDCWD, p, f); }},
    {"openat64", [](const char *p, int f) { return openat64(AT_FDCWD, p, f); }},
    {"__open_2", [](const char *p, int f) { return __open_2(p, f); }},
    {"__open64_2", [](const char *p, int f) { return __open64_2(p, f); }},
    {"__openat_2", [](const char *p, int f) { return __openat_2(AT_FDCWD, p, f); }},
    {"__openat64_2", [](const char *p, int f) { return __openat64_2(AT_FDCWD, p, f); }},
};

class SimInterposer : public testing::Test {
protected:
    cQOVIX_SIM sim;
};

TEST(SimInterposerAlone, WithoutSimulatorTheCardIsMissing)
{
    // This test has no simulator fixture. With QOVIX_SIM_DIR unset, both device paths fail with
    // ENOENT, the same as a machine with no card.
    unsetenv("QOVIX_SIM_DIR");
    for (const char *path : {QYRA_QOVIX_HCC_DEV_PATH, QYRA_QOVIX_HDC_DEV_PATH}) {
        errno = 0;
        EXPECT_EQ(open(path, O_RDWR), -1) << path;
        EXPECT_EQ(errno, ENOENT) << path;
    }
    // A directory where no simulator listens is the same.
    char dir[] = "/tmp/qovix_sim_test.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("QOVIX_SIM_DIR", dir, 1);
    errno = 0;
    EXPECT_EQ(open(QYRA_QOVIX_HCC_DEV_PATH, O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);
    rmdir(dir);
    // Other paths and descriptors go to libc untouched.
    int fd = open("/dev/null", O_RDWR);
    ASSERT_GE(fd, 0);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    int avail = -1;
    EXPECT_EQ(ioctl(pipefd[0], FIONREAD, &avail), 0);
    EXPECT_EQ(avail, 0);
    close(fd);
    close(pipefd[0]);
    close(pipefd[1]);
}

TEST_F(SimInterposer, EveryOpenEntryPointFakesBothDevicesAndHonoursCloexec)
{
    int opened = 0;
    // There are 8 entry points, 2 devices and 2 flag sets, so 32 opens, each followed by one
    // request. The code sent is one its own device accepts.
    for (const sOPEN_FN &o : open_fns)
        for (const char *path : {QYRA_QOVIX_HCC_DEV_PATH, QYRA_QOVIX_HDC_DEV_PATH})
            for (int cloexec : {0, O_CLOEXEC}) {
                SCOPED_TRACE(std::string(o.name) + " " + path + (cloexec ? " O_CLOEXEC" : ""));
                int fd = o.fn(path, O_RDWR | cloexec);
                ASSERT_GE(fd, 0);
                EXPECT_EQ((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0, cloexec != 0);
                uint32_t code = path == std::string(QYRA_QOVIX_HCC_DEV_PATH) ? HCC_IOCTL_HMI_AVAIL_CMD_GET
                                                                             : QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN;
                uint32_t map[8] = {};
                EXPECT_EQ(card_req(fd, code, map).result, 0);
                close(fd);
                opened++;
            }
    // The requests every descriptor takes stay with the kernel.
    sDEV dev(QYRA_QOVIX_HCC_DEV_PATH, O_RDWR);
    // FIOCLEX is handled by the kernel and is not sent to the simulator. This is why the log
    // length below still equals `opened`.
    EXPECT_EQ(ioctl(dev.fd, FIOCLEX), 0);
    EXPECT_NE(fcntl(dev.fd, F_GETFD) & FD_CLOEXEC, 0);

    std::vector<sQOVIX_SIM_REQ> log = sim.log();
    ASSERT_EQ((int)log.size(), opened);
    // By loop order, entries 0 and 1 are the two HCC opens through open, and entry 2 is the first
    // HDC open.
    EXPECT_EQ(log[0].dev, QYRA_QOVIX_DEV_HCC);
    EXPECT_EQ(log[2].dev, QYRA_QOVIX_DEV_HDC);
    EXPECT_EQ(log[0].pid, getpid());
}

TEST_F(SimInterposer, AbsentDeviceFailsItsOpenOnly)
{
    sim.cmd("absent hdc on");
    errno = 0;
    // The sDEV temporaries close their descriptors at the end of each statement. Only the HDC open
    // fails while it is marked absent.
    EXPECT_EQ(sDEV(QYRA_QOVIX_HDC_DEV_PATH).fd, -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_GE(sDEV(QYRA_QOVIX_HCC_DEV_PATH).fd, 0);
    sim.cmd("absent hdc off");
    EXPECT_GE(sDEV(QYRA_QOVIX_HDC_DEV_PATH).fd, 0);
}

TEST_F(SimInterposer, RefusedRequests)
{
    sDEV hcc(QYRA_QOVIX_HCC_DEV_PATH), hdc(QYRA_QOVIX_HDC_DEV_PATH);
    uint8_t rec[300] = {};
    struct {
        const char *what;
        int fd;
        uint32_t code;
        void *rec;
        // `sent` says whether the request should reach the simulator's log. Unknown codes and null
        // records for sized requests are refused before sending, with ENOTTY and EFAULT. A request
        // on the wrong device is sent, and the simulator refuses it with ENOTTY.
        int err; // 0: success
        bool sent;
    } cases[] = {
        {"unknown code", hcc.fd, 0x1234, rec, ENOTTY, false},
        {"null record with a size", hcc.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, nullptr, EFAULT, false},
        {"null cursor bitmap", hdc.fd, HDC_IOCTL_KMP_CUR_SHAPE_BMP, nullptr, EFAULT, false},
        {"no record, none needed", hdc.fd, QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN, nullptr, 0, true},
        {"HDC request on HCC", hcc.fd, QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN, nullptr, ENOTTY, true},
        {"pointer layout on HDC", hdc.fd, HDC_IOCTL_KMP_DISP_TOPO_SET, rec, ENOTTY, true},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sRES r = card_req(c.fd, c.code, c.rec);
        EXPECT_EQ(r.result, c.err ? -1 : 0);
        EXPECT_EQ(r.err, c.err);
        sent += c.sent;
        // The running total is compared after every case, so a refused request that was logged by
        // mistake shows at the case that caused it.
        EXPECT_EQ((int)sim.log().size(), sent);
    }
}

TEST_F(SimInterposer, AnswerIsCopiedIntoTheRecordEvenOnFailure)
{
    struct {
        const char *fault;
        int err;
        // With "scribble", the simulator fills the failed answer with 0xA5 after the variable id.
        // Without it the bytes come back zero, even though the session connect set the flags in
        // variable 3. Each fail=1 fault is spent by its own case.
        uint8_t fill; // expected bytes after the variable id
    } cases[] = {
        {"fault 0x7802 fail=1 errno=EBUSY scribble", EBUSY, 0xA5},
        {"fault 0x7802 fail=1", EIO, 0x00},
    };
    sDEV hcc(QYRA_QOVIX_HCC_DEV_PATH);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        sim.cmd(c.fault);
        sim.cmd("session connect");
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env = hmi_env(HMI_VAR_SESS_LINK);
        sRES r = card_req(hcc.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &env);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.err, c.err);
        std::vector<uint8_t> expect(sizeof env.data, c.fill);
        EXPECT_EQ(std::vector<uint8_t>(env.data, env.data + sizeof env.data), expect);
    }
}

TEST_F(SimInterposer, CloseSendsNothingAndAForkedChildKeepsTheLink)
{
    int fd = open(QYRA_QOVIX_HCC_DEV_PATH, O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // The child inherits the descriptor because O_CLOEXEC acts only on exec. The pipe makes it
    // wait until the parent has closed its copy.
    pid_t child = fork();
    if (child == 0) {
        char c;
        close(go[1]);
        if (read(go[0], &c, 1) != 1)
            _exit(2);
        uint32_t map[8] = {};
        // _exit keeps the child from running the test framework's exit handlers. It exits 0 only
        // if the request succeeds and returns 0x7 in the first word.
        _exit(ioctl(fd, HCC_IOCTL_HMI_AVAIL_CMD_GET, map) == 0 && map[0] == 0x7 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    close(go[0]);
    close(fd); // the parent's close must not end the child's link
    // The log is still empty after the parent's close, so close sends no request.
    EXPECT_TRUE(sim.log().empty());
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<sQOVIX_SIM_REQ> log = sim.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].pid, child);
}

TEST_F(SimInterposer, CursorBitmapSizeComesFromItsHeader)
{
    constexpr uint32_t HDR = sizeof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT);
    struct {
        uint32_t total_len;
        uint32_t sent;
    } cases[] = {
        {HDR + 64, HDR + 64},
        {HDR, HDR},
        {5, HDR}, // shorter than its own header
        {HDR + QYRA_QOVIX_CUR_SHAPE_BMP_MAX + 100, HDR + QYRA_QOVIX_CUR_SHAPE_BMP_MAX},
    };
    sDEV hdc(QYRA_QOVIX_HDC_DEV_PATH);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total_len);
        sim.log_clear();
        std::vector<uint8_t> buf = cursor_bmp(0x81, HDR + QYRA_QOVIX_CUR_SHAPE_BMP_MAX + 100, 0x11);
        // This overwrites the header length that cursor_bmp set, so only the header decides how
        // many bytes are sent.
        memcpy(&buf[QYRA_QOVIX_CUR_SHAPE_BMP_LEN_OFFSET], &c.total_len, 4);
        card_req(hdc.fd, HDC_IOCTL_KMP_CUR_SHAPE_BMP, buf.data());
        std::vector<sQOVIX_SIM_REQ> log = sim.log(HDC_IOCTL_KMP_CUR_SHAPE_BMP);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].size, c.sent);
        EXPECT_EQ(log[0].in.size(), c.sent);
    }
}

TEST_F(SimInterposer, DelayedAnswerHoldsOnlyItsOwnConnection)
{
    sim.cmd("fault 0x7802 delay=3000");
    sDEV slow(QYRA_QOVIX_HCC_DEV_PATH), fast(QYRA_QOVIX_HCC_DEV_PATH);
    // A result of -2 is a sentinel: no real request result, so a thread that never ran shows as a
    // failed check.
    sRES slow_res{-2, 0};
    std::thread t([&] {
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env = hmi_env(HMI_VAR_SESS_LINK);
        slow_res = card_req(slow.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &env);
    });
    uint32_t map[8] = {};
    // The fast descriptor is answered while the slow one waits on its delay, so the delay holds
    // only its own connection.
    EXPECT_EQ(card_req(fast.fd, HCC_IOCTL_HMI_AVAIL_CMD_GET, map).result, 0);
    // The delayed request is logged when it is answered.
    EXPECT_TRUE(sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET).empty());
    EXPECT_EQ(sim.raw("wait code=0x7802 timeout=10000"), "OK");
    t.join();
    EXPECT_EQ(slow_res.result, 0);
}

// A gate lets N requests through and holds the rest until a later pass=; a
// held request is answered from the card as it is when it is let through.
TEST_F(SimInterposer, GateHoldsRequestsUntilLetThrough)
{
    sim.cmd("fault 0x7802 var=3 pass=1");
    sDEV dev(QYRA_QOVIX_HCC_DEV_PATH);
    // The first GET of variable 3 uses the gate's single pass, and its flags show no session yet.
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT first = hmi_env(HMI_VAR_SESS_LINK);
    ASSERT_EQ(card_req(dev.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &first).result, 0);
    EXPECT_EQ(first.data[0], 0);
    sRES held_res{-2, 0};
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT held = hmi_env(HMI_VAR_SESS_LINK);
    std::thread t([&] { held_res = card_req(dev.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &held); });
    // Another variable of the same code goes by.
    sDEV other(QYRA_QOVIX_HCC_DEV_PATH);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT info = hmi_env(HMI_VAR_LINK_INFO);
    EXPECT_EQ(card_req(other.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &info).result, 0);
    // Only two requests with this code have been answered, the first GET and the link info, so
    // waiting for a third times out while the held GET is still held.
    EXPECT_EQ(sim.raw("wait code=0x7802 count=3 timeout=300"), "ERR timeout");
    // The session connects before the second pass, so the released answer shows flags 1. The held
    // request is answered from the card's state when it is let through, not when it was sent.
    sim.cmd("session connect");
    sim.cmd("fault 0x7802 var=3 pass=1");
    EXPECT_EQ(sim.raw("wait code=0x7802 count=3 timeout=10000"), "OK");
    t.join();
    EXPECT_EQ(held_res.result, 0);
    EXPECT_EQ(held.data[0], 1);
}

} // namespace
