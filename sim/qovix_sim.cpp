// The card simulator: one process, one card state, one poll loop over the
// listening socket and every connection (device links made by the interposer
// and control connections of tests). A delayed answer, a request held back by
// a `pass=` gate or a pending `wait` holds only its own connection.
//
//   qovix_sim [-d DIR]   (DIR defaults to $QOVIX_SIM_DIR)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "card_state.h"
#include "qyra_catalogue.h"
#include "sim_proto.h"

namespace {

// Set from the SIGTERM and SIGINT handler installed in main; run checks it once per loop turn, and
// a signal that arrives during poll ends the wait with EINTR, so the flag is seen without waiting
// for the next event.
volatile sig_atomic_t g_stop = 0;

void on_signal(int)
{
    g_stop = 1;
}

// Milliseconds on the monotonic clock, so changes to the wall clock neither shorten nor stretch
// delays and wait time-outs.
int64_t now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Per-connection state: input and output buffers, the kind learned from the hello, and at most one
// pending item (a delayed answer, a gated request or a wait) that keeps step from reading further
// input on this connection.
struct sCONN {
    int fd;
    int kind = -1; // eQOVIX_SIM_CONN_KIND once the hello is in
    std::string in, out;
    bool busy = false;   // a delayed answer, a held request or a wait is pending
    bool closed = false; // peer gone or protocol error
    // pending answer
    int64_t due = 0;
    // Encoded answer (header and record) of a delayed answer; it is delivered together with entry
    // once due passes.
    std::string held;
    sSIM_LOG_ENTRY entry{};
    bool waiting = false;
    sSIM_CTL_RESULT wait;
    // request held back by a gate, answered once the gate lets it through
    bool gated = false;
    sQOVIX_SIM_REQ_HDR gate_hdr{};
    std::vector<uint8_t> gate_rec;
};

class cSIM_SERVER {
public:
    bool listen_on(const std::string &dir);
    void run();

private:
    void accept_conn();
    void read_conn(sCONN &c);
    void write_conn(sCONN &c);
    bool step(sCONN &c);
    bool hello(sCONN &c);
    bool control(sCONN &c);
    bool device(sCONN &c);
    void answer_req(sCONN &c, const sQOVIX_SIM_REQ_HDR &h, std::vector<uint8_t> rec);
    void deliver(sCONN &c, const std::string &bytes, sSIM_LOG_ENTRY entry);
    bool fire_due(sCONN &c, int64_t now);
    int poll_timeout() const;

    cSIM_CARD m_card;
    int m_listen = -1;
    std::string m_path;
    std::list<sCONN> m_conns;
    bool m_quit = false;
};

bool cSIM_SERVER::listen_on(const std::string &dir)
{
    // An existing directory is accepted and then forced to 0700 by the chmod below, so only the
    // owner can reach the socket.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        fprintf(stderr, "qovix_sim: mkdir %s: %s\n", dir.c_str(), strerror(errno));
        return false;
    }
    chmod(dir.c_str(), 0700);
    m_path = dir + "/" + QOVIX_SIM_SOCK_NAME;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The equality case is rejected too, so the zeroed addr keeps a terminating NUL after the
    // copied path.
    if (m_path.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "qovix_sim: socket path too long: %s\n", m_path.c_str());
        return false;
    }
    memcpy(addr.sun_path, m_path.c_str(), m_path.size());
    // Removes a socket left behind by an earlier run, which would otherwise make bind fail.
    unlink(m_path.c_str());
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        listen(m_listen, 64) != 0) {
        fprintf(stderr, "qovix_sim: listen on %s: %s\n", m_path.c_str(), strerror(errno));
        return false;
    }
    return true;
}

void cSIM_SERVER::accept_conn()
{
    // Accepts until EAGAIN, because the listening socket is non-blocking and several peers may be
    // queued. Each new connection starts with kind -1 and must send a hello first.
    for (;;) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        m_conns.emplace_back();
        m_conns.back().fd = fd;
    }
}

void cSIM_SERVER::read_conn(sCONN &c)
{
    char buf[65536];
    for (;;) {
        // Drains everything available. A return of 0 means the peer is gone, and any error other
        // than EAGAIN or EINTR marks the connection closed.
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.in.append(buf, (size_t)n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            c.closed = true;
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

void cSIM_SERVER::write_conn(sCONN &c)
{
    while (!c.out.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE. On EAGAIN the rest
        // stays in out, and run then asks poll for POLLOUT.
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, (size_t)n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN)
                c.closed = true;
            return;
        }
    }
}

bool cSIM_SERVER::hello(sCONN &c)
{
    sQOVIX_SIM_HELLO h;
    // Waits until the whole fixed-size hello is buffered; partial input stays in c.in for the next
    // read.
    if (c.in.size() < sizeof h)
        return false;
    memcpy(&h, c.in.data(), sizeof h);
    c.in.erase(0, sizeof h);
    if (h.magic != QOVIX_SIM_MAGIC || h.kind > QOVIX_SIM_CONN_CTL) {
        c.closed = true;
        return false;
    }
    c.kind = (int)h.kind;
    // A device link is refused with -ENOENT when the card state reports that device absent;
    // control connections always get 0.
    int32_t status = c.kind != QOVIX_SIM_CONN_CTL && m_card.absent(c.kind) ? -ENOENT : 0;
    c.out.append(reinterpret_cast<const char *>(&status), sizeof status);
    return true;
}

bool cSIM_SERVER::control(sCONN &c)
{
    // Control commands are newline-terminated text lines; an incomplete line waits for more input.
    size_t nl = c.in.find('\n');
    if (nl == std::string::npos)
        return false;
    std::string line = c.in.substr(0, nl);
    c.in.erase(0, nl + 1);
    sSIM_CTL_RESULT r = m_card.command(line);
    if (r.wait) {
        c.busy = c.waiting = true;
        c.wait = r;
        c.due = now_ms() + r.wait_ms;
        // If the log already holds enough entries of wait_code, this answers OK at once instead of
        // waiting for the deadline.
        fire_due(c, now_ms()); // already satisfied?
        return true;
    }
    c.out += r.answer + "\n";
    m_quit = m_quit || r.quit;
    return true;
}

bool cSIM_SERVER::device(sCONN &c)
{
    sQOVIX_SIM_REQ_HDR h;
    if (c.in.size() < sizeof h)
        return false;
    memcpy(&h, c.in.data(), sizeof h);
    const sQYRA_QOVIX_REQ_STRUCT *req = qyra_qovix_req_find(h.code);
    // Rejects an oversized record before buffering it, so a bad header cannot make the server
    // collect unbounded input. The limit is the catalogue size plus the cursor bitmap maximum, or
    // the bitmap maximum alone for an unknown code.
    if (h.size > (req ? req->size : 0) + QYRA_QOVIX_CUR_SHAPE_BMP_MAX) {
        c.closed = true; // not our interposer
        return false;
    }
    if (c.in.size() < sizeof h + h.size)
        return false;
    std::vector<uint8_t> rec(c.in.begin() + sizeof h, c.in.begin() + sizeof h + h.size);
    c.in.erase(0, sizeof h + h.size);

    // A gated request is parked with an infinite deadline. fire_due rechecks the gate on every
    // step pass, so a later request or command that opens the gate releases it.
    if (!m_card.gate_pass(h.code, rec)) {
        c.busy = c.gated = true;
        c.due = INT64_MAX;
        c.gate_hdr = h;
        c.gate_rec = std::move(rec);
        return true;
    }
    answer_req(c, h, std::move(rec));
    return true;
}

// The card's answer, handled now; it goes out now or when its delay ends.
void cSIM_SERVER::answer_req(sCONN &c, const sQOVIX_SIM_REQ_HDR &h, std::vector<uint8_t> rec)
{
    sSIM_ANSWER ans = m_card.request(c.kind, h.code, rec);
    // The answer header echoes the request size, and the preload checks that it matches before
    // reading the record back.
    sQOVIX_SIM_ANS_HDR a = {ans.result, ans.err, h.size};
    std::string bytes(reinterpret_cast<const char *>(&a), sizeof a);
    bytes.append(ans.bytes.begin(), ans.bytes.end());
    sSIM_LOG_ENTRY entry{h.pid, c.kind, h.code, h.size, ans.result, std::move(rec), std::move(ans.bytes)};
    if (ans.delay_ms > 0) {
        c.busy = true;
        c.due = now_ms() + ans.delay_ms;
        c.held = std::move(bytes);
        c.entry = std::move(entry);
    } else {
        deliver(c, bytes, std::move(entry));
    }
}

// An answer goes out and into the log at the same moment.
void cSIM_SERVER::deliver(sCONN &c, const std::string &bytes, sSIM_LOG_ENTRY entry)
{
    c.out += bytes;
    m_card.log_add(std::move(entry));
}

// Ends a pending wait, delayed answer or held request whose time or condition has come.
bool cSIM_SERVER::fire_due(sCONN &c, int64_t now)
{
    // Gated requests are checked first. busy is cleared before answer_req because answer_req may
    // set it again for a delayed answer; clearing it afterwards would lose that delay.
    if (!c.busy)
        return false;
    if (c.gated) {
        if (!m_card.gate_pass(c.gate_hdr.code, c.gate_rec))
            return false;
        c.busy = c.gated = false;
        answer_req(c, c.gate_hdr, std::move(c.gate_rec));
        // Puts the moved-from vector into a known empty state for the next gated request.
        c.gate_rec.clear();
        return true;
    }
    if (c.waiting) {
        // A wait succeeds as soon as the count is reached, even before its deadline; only an unmet
        // wait past the deadline answers ERR timeout.
        bool met = m_card.log_count(c.wait.wait_code) >= c.wait.wait_count;
        if (!met && now < c.due)
            return false;
        c.out += met ? "OK\n" : "ERR timeout\n";
        c.waiting = false;
    } else {
        if (now < c.due)
            return false;
        deliver(c, c.held, std::move(c.entry));
        c.held.clear();
    }
    c.busy = false;
    return true;
}

// One unit of work on a connection; false when it has nothing to do.
bool cSIM_SERVER::step(sCONN &c)
{
    if (c.closed)
        return false;
    // A busy connection does nothing but try to finish its pending item, so its unread requests
    // stay queued behind it.
    if (c.busy)
        return fire_due(c, now_ms());
    if (c.kind < 0)
        return hello(c);
    return c.kind == QOVIX_SIM_CONN_CTL ? control(c) : device(c);
}

int cSIM_SERVER::poll_timeout() const
{
    int64_t next = -1;
    for (const sCONN &c : m_conns)
        if (c.busy && (next < 0 || c.due < next))
            next = c.due;
    if (next < 0)
        return -1;
    int64_t left = next - now_ms();
    // For example, a deadline 250 ms away gives 250, one already past gives 0, and with nothing
    // busy the -1 above lets poll block until input arrives.
    return left < 0 ? 0 : (int)(left > 60000 ? 60000 : left);
}

void cSIM_SERVER::run()
{
    std::vector<pollfd> pfds;
    while (!m_quit && !g_stop) {
        pfds.clear();
        pfds.push_back({m_listen, POLLIN, 0});
        for (const sCONN &c : m_conns)
            pfds.push_back({c.fd, (short)(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
        int n = poll(pfds.data(), pfds.size(), poll_timeout());
        if (n < 0 && errno != EINTR)
            break;
        // New connections are added at the end of m_conns after pfds was built, so the i <
        // pfds.size() check skips them in this turn and keeps the indexes aligned.
        if (pfds[0].revents & POLLIN)
            accept_conn();
        size_t i = 1;
        for (sCONN &c : m_conns) {
            if (i < pfds.size() && pfds[i].revents & (POLLIN | POLLHUP | POLLERR))
                read_conn(c);
            i++;
        }
        // Work until nothing moves: an answer may end another connection's wait.
        for (bool moved = true; moved;) {
            moved = false;
            for (sCONN &c : m_conns)
                while (step(c))
                    moved = true;
        }
        // Output is written before a closed connection is dropped, so an answer queued in the same
        // turn is still attempted.
        for (auto it = m_conns.begin(); it != m_conns.end();) {
            write_conn(*it);
            if (it->closed) {
                close(it->fd);
                it = m_conns.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Let the last answers (the one to `quit`) reach their readers.
    for (sCONN &c : m_conns) {
        // Blocking mode lets the final write finish instead of stopping at EAGAIN.
        fcntl(c.fd, F_SETFL, fcntl(c.fd, F_GETFL) & ~O_NONBLOCK);
        write_conn(c);
        close(c.fd);
    }
    close(m_listen);
    // Removes the socket so that later opens through the preload fail instead of reaching a dead
    // path.
    unlink(m_path.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    // -d overrides the environment variable.
    const char *dir = getenv("QOVIX_SIM_DIR");
    int opt;
    while ((opt = getopt(argc, argv, "d:")) != -1) {
        if (opt != 'd') {
            fprintf(stderr, "usage: qovix_sim [-d DIR]\n");
            return 2;
        }
        dir = optarg;
    }
    if (!dir || !*dir) {
        fprintf(stderr, "usage: qovix_sim [-d DIR] (or QOVIX_SIM_DIR)\n");
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    cSIM_SERVER server;
    if (!server.listen_on(dir))
        return 1;
    // Printed only once the socket is listening, so a parent that waits for this line can connect
    // right away.
    printf("ready\n");
    fflush(stdout);
    server.run();
    return 0;
}
