/*
 * Test fixture that runs a private card simulator for one test. The constructor makes a temporary
 * directory and forks the simulator without LD_PRELOAD. It then waits for the simulator's "ready"
 * line on a pipe and exports QOVIX_SIM_DIR, so that card opens in this process go to that
 * simulator. The helper methods each open a fresh control connection for one command: they report
 * unexpected answers through gtest failures and parse the "k=v" text of answers and log lines. The
 * destructor sends quit, waits, kills the simulator if it has not ended, and removes the
 * directory.
 */
#include "sim_client.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "sim_ctl_conn.h"
#include "sim_text.h"

extern char **environ;

namespace {

constexpr int READY_TIMEOUT_MS = 10000;
constexpr int QUIT_TIMEOUT_MS = 5000;

// The environment without LD_PRELOAD: the simulator itself runs unhooked.
std::vector<char *> child_env()
{
    std::vector<char *> env;
    for (char **e = environ; *e; e++)
        if (strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.push_back(*e);
    env.push_back(nullptr);
    return env;
}

// Reads the child's stdout until "ready" or the time-out.
bool wait_ready(int fd)
{
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(READY_TIMEOUT_MS);
    // Output is collected across reads because "ready\n" may arrive split. The time left is
    // recomputed each turn, so EINTR retries do not extend the overall limit.
    while (got.find("ready\n") == std::string::npos) {
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                       .count();
        pollfd p = {fd, POLLIN, 0};
        if (left <= 0)
            return false;
        // A test program's other children end meanwhile (SIGCHLD).
        int rv = poll(&p, 1, left);
        if (rv < 0 && errno == EINTR)
            continue;
        if (rv <= 0)
            return false;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got.append(buf, (size_t)n);
    }
    return true;
}

std::vector<uint8_t> unhex(const std::string &s)
{
    std::vector<uint8_t> out;
    // Takes hex digits two at a time; an odd trailing digit is ignored.
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back((uint8_t)strtoul(s.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

// Value of key in "k=v k=v ...", percent-decoded; false when absent.
bool find_key(const std::string &payload, const std::string &key, std::string &value)
{
    std::istringstream in(payload);
    std::string w;
    while (in >> w)
        if (w.compare(0, key.size() + 1, key + "=") == 0) {
            value = sim_text_decode(w.substr(key.size() + 1));
            return true;
        }
    return false;
}

int remove_entry(const char *path, const struct stat *, int, FTW *)
{
    return remove(path);
}

} // namespace

// A sanitized test process has the interposer ahead of the sanitizer's
// runtime; this holds even when the test's environment lost ASAN_OPTIONS.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "verify_asan_link_order=0";
}

cQOVIX_SIM::cQOVIX_SIM() : m_pid(-1)
{
    const char *bin = getenv("QOVIX_SIM_BIN");
    if (!bin || !*bin)
        bin = QOVIX_SIM_BIN_BUILT; // the simulator of this build tree

    const char *tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/qovix_sim.XXXXXX";
    if (!mkdtemp(&templ[0])) {
        ADD_FAILURE() << "mkdtemp " << templ << ": " << strerror(errno);
        return;
    }
    m_dir = templ;

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << strerror(errno);
        return;
    }
    std::vector<char *> env = child_env();
    pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The simulator ends with the test process, whatever happens to it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // dup2 gives the new stdout no close-on-exec flag, so it survives execle while both
        // O_CLOEXEC pipe ends close.
        dup2(out[1], STDOUT_FILENO);
        execle(bin, bin, "-d", m_dir.c_str(), (char *)nullptr, env.data());
        _exit(127);
    }
    // The parent drops its write end so that read returns 0 if the simulator exits before printing
    // ready.
    close(out[1]);
    bool ready = m_pid > 0 && wait_ready(out[0]);
    close(out[0]);
    if (!ready) {
        ADD_FAILURE() << "simulator " << bin << " did not get ready";
        return;
    }
    setenv("QOVIX_SIM_DIR", m_dir.c_str(), 1);
}

cQOVIX_SIM::~cQOVIX_SIM()
{
    if (m_pid > 0) {
        cQOVIX_SIM_CTL ctl;
        std::string error, answer;
        if (ctl.connect(m_dir, error))
            ctl.send("quit", answer);
        int status;
        pid_t done = 0;
        // Polls every 10 ms, up to 500 times for QUIT_TIMEOUT_MS, then falls back to SIGKILL and a
        // blocking waitpid.
        for (int waited = 0; waited < QUIT_TIMEOUT_MS && (done = waitpid(m_pid, &status, WNOHANG)) == 0; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    const char *cur = getenv("QOVIX_SIM_DIR");
    // The variable is removed only if it still names this fixture's directory.
    if (cur && m_dir == cur)
        unsetenv("QOVIX_SIM_DIR");
    if (!m_dir.empty())
        nftw(m_dir.c_str(), remove_entry, 8, FTW_DEPTH | FTW_PHYS);
}

std::string cQOVIX_SIM::raw(const std::string &line)
{
    cQOVIX_SIM_CTL ctl;
    std::string error, answer;
    if (!ctl.connect(m_dir, error))
        return "ERR " + error;
    if (!ctl.send(line, answer))
        return "ERR no answer from the simulator";
    return answer;
}

std::string cQOVIX_SIM::cmd(const std::string &line)
{
    std::string answer = raw(line);
    if (answer == "OK")
        return "";
    // For example, "OK pid=3" gives "pid=3", and a multi-line answer starting "OK\n" gives the
    // lines after it.
    if (answer.compare(0, 3, "OK ") == 0 || answer.compare(0, 3, "OK\n") == 0)
        return answer.substr(3);
    ADD_FAILURE() << "simulator command \"" << line << "\" answered: " << answer;
    return "";
}

std::string cQOVIX_SIM::get(const std::string &what, const std::string &key)
{
    std::string payload = cmd("get " + what), value;
    if (!find_key(payload, key, value))
        ADD_FAILURE() << "no " << key << " in \"get " << what << "\": " << payload;
    return value;
}

long cQOVIX_SIM::get_num(const std::string &what, const std::string &key)
{
    std::string text = get(what, key);
    long long v = 0;
    // Empty text means get has already reported the missing key, so the value 0 is returned
    // without a second failure.
    if (!text.empty() && !sim_parse_num(text, v))
        ADD_FAILURE() << key << " of \"get " << what << "\" is not a number: " << text;
    return (long)v;
}

std::vector<sQOVIX_SIM_REQ> cQOVIX_SIM::log()
{
    std::vector<sQOVIX_SIM_REQ> reqs;
    std::istringstream lines(cmd("log"));
    std::string line, v;
    while (std::getline(lines, line)) {
        if (line.empty() || line == "END")
            continue;
        sQOVIX_SIM_REQ r;
        find_key(line, "pid", v);
        r.pid = atoi(v.c_str());
        find_key(line, "dev", v);
        // Any dev other than "hdc" counts as 0. Code and size are parsed with base 0, so a 0x
        // prefix is accepted.
        r.dev = v == "hdc" ? 1 : 0;
        find_key(line, "code", v);
        r.code = (uint32_t)strtoul(v.c_str(), nullptr, 0);
        find_key(line, "size", v);
        r.size = (uint32_t)strtoul(v.c_str(), nullptr, 0);
        find_key(line, "result", v);
        r.result = atoi(v.c_str());
        r.in = find_key(line, "in", v) ? unhex(v) : std::vector<uint8_t>();
        r.out = find_key(line, "out", v) ? unhex(v) : std::vector<uint8_t>();
        reqs.push_back(std::move(r));
    }
    return reqs;
}

std::vector<sQOVIX_SIM_REQ> cQOVIX_SIM::log(uint32_t code)
{
    std::vector<sQOVIX_SIM_REQ> all = log(), some;
    for (sQOVIX_SIM_REQ &r : all)
        if (r.code == code)
            some.push_back(std::move(r));
    return some;
}

void cQOVIX_SIM::log_clear()
{
    cmd("log clear");
}
