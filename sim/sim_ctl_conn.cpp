/*
 * Implements the control connection. connect opens a Unix stream socket to DIR/card.sock, sends a
 * control hello and requires a zero int32 status back. send writes one newline-terminated command
 * and reads its answer through read_line, which cuts lines out of m_buf; m_buf keeps any bytes
 * received past the current newline for the next call. close resets both the descriptor and that
 * buffer, so a new connection never sees leftover bytes. send on a closed object returns false at
 * once.
 */
#include "sim_ctl_conn.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "sim_proto.h"

cQOVIX_SIM_CTL::~cQOVIX_SIM_CTL()
{
    close();
}

void cQOVIX_SIM_CTL::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Buffered bytes belong to the old socket's answers and must not be read as answers on a later
    // connection.
    m_buf.clear();
}

bool cQOVIX_SIM_CTL::connect(const std::string &dir, std::string &error)
{
    // Any earlier connection is dropped first, so a failed connect always leaves the object
    // closed.
    close();
    std::string path = dir + "/" + QOVIX_SIM_SOCK_NAME;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, which the zeroed addr supplies, so a path of
    // exactly sizeof sun_path bytes is refused.
    if (dir.empty() || path.size() >= sizeof addr.sun_path) {
        error = "no usable simulator directory (" + dir + ")";
        return false;
    }
    memcpy(addr.sun_path, path.c_str(), path.size());
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sQOVIX_SIM_HELLO hello = {QOVIX_SIM_MAGIC, QOVIX_SIM_CONN_CTL, (int32_t)getpid()};
    int32_t status = -1;
    // A failure at any step, including a nonzero status from the simulator, closes the socket.
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::send(m_fd, &hello, sizeof hello, MSG_NOSIGNAL) != (ssize_t)sizeof hello ||
        recv(m_fd, &status, sizeof status, MSG_WAITALL) != (ssize_t)sizeof status || status != 0) {
        error = "cannot reach the simulator at " + path + ": " + strerror(errno);
        close();
        return false;
    }
    return true;
}

bool cQOVIX_SIM_CTL::read_line(std::string &line)
{
    for (;;) {
        size_t nl = m_buf.find('\n');
        if (nl != std::string::npos) {
            line = m_buf.substr(0, nl);
            m_buf.erase(0, nl + 1);
            return true;
        }
        char chunk[65536];
        // One recv may bring part of a line or several lines; whatever follows the first newline
        // stays in m_buf. A return of 0 means the peer closed.
        ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_buf.append(chunk, (size_t)n);
    }
}

bool cQOVIX_SIM_CTL::send(const std::string &line, std::string &answer)
{
    if (m_fd < 0)
        return false;
    std::string msg = line + "\n";
    // Loops because send may write only part of the message; MSG_NOSIGNAL turns a closed peer into
    // an error return instead of SIGPIPE.
    for (size_t done = 0; done < msg.size();) {
        ssize_t n = ::send(m_fd, msg.data() + done, msg.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    if (!read_line(answer))
        return false;
    // Only a successful `log` (without arguments) spans lines, up to END.
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    // Only a bare `log` counts: `log 5` has a second word and is read as one line. Example: `log`
    // answered by "OK", "a", "END" gives "OK\na\nEND".
    bool is_log = first == "log" && second.empty();
    if (!is_log || answer != "OK")
        return true;
    std::string more;
    do {
        if (!read_line(more))
            return false;
        answer += "\n" + more;
    } while (more != "END");
    return true;
}
