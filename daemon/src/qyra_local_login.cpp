#include "qyra_local_login.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

#include "qyra_child.h"
#include "qyra_log.h"

namespace {

// Lines of `who -u` are read up to 499 characters; the rest of a longer line
// comes as a line of its own.
constexpr int k_line_size = 500;
constexpr size_t k_word_max = QYRA_USER_NAME_SIZE - 1;
// The display manager's login screen is listed as the user "(unknown)".
const char k_login_screen[] = "(unknown";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The line's first word (leading white space skipped) and its length.
const char *first_word(const char *line, size_t *len)
{
    while (*line && isspace((unsigned char)*line))
        line++;
    const char *end = line;
    while (*end && !isspace((unsigned char)*end))
        end++;
    *len = (size_t)(end - line);
    return line;
}

void word_copy(char *user, const char *word, size_t len)
{
    if (len > k_word_max)
        len = k_word_max;
    memcpy(user, word, len);
    user[len] = '\0';
}

// A login on a local X display: a word of at most 199 characters, at least one
// blank, a colon and the display number.
bool display_line_parse(const char *line, char *user, int *display)
{
    size_t len;
    const char *word = first_word(line, &len);
    if (len == 0 || len > k_word_max || !is_blank(word[len]))
        return false;
    const char *p = word + len;
    while (is_blank(*p))
        p++;
    if (p[0] != ':' || !isdigit((unsigned char)p[1]))
        return false;
    long number = 0;
    for (p++; isdigit((unsigned char)*p); p++)
        number = number < INT_MAX / 10 ? number * 10 + (*p - '0') : INT_MAX;
    word_copy(user, word, len);
    *display = (int)(number > INT_MAX ? INT_MAX : number);
    return true;
}

// A terminal opened from a local X display: its origin column is "(:N...)".
bool terminal_line_parse(const char *line, char *user)
{
    if (!strstr(line, " (:"))
        return false;
    size_t len;
    const char *word = first_word(line, &len);
    if (len == 0)
        return false;
    word_copy(user, word, len);
    return true;
}

// Reads the output until a line decides (1 or 0); -1 when none does.
int who_output_read(FILE *out, char *user)
{
    char line[k_line_size];
    while (fgets(line, sizeof line, out)) {
#ifdef QYRA_DAEMON_BUILD
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "is_user_logged_in_locally",
                       "'who -u' data: %s", line);
#endif
        int result = who_line_check(line, user);
        if (result >= 0)
            return result;
    }
    return -1;
}

} // namespace

int who_line_check(const char *line, char user[QYRA_USER_NAME_SIZE])
{
    int display = 0;
    if (display_line_parse(line, user, &display)) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "is_user_logged_in_locally",
                       "user %s logged in locally :%d", user, display);
        return strncmp(user, k_login_screen, sizeof k_login_screen - 1) == 0 ? 0 : 1;
    }
    if (terminal_line_parse(line, user)) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "is_user_logged_in_locally",
                       "user %s logged in locally", user);
        return 1;
    }
    return -1;
}

int is_user_logged_in_locally(char user[QYRA_USER_NAME_SIZE])
{
    // No shell: a `who` that cannot be run is an unknown state, not an empty
    // list (which would read as nobody logged in).
    char who[] = "who";
    char opt[] = "-u";
    char *const argv[] = {who, opt, nullptr};
    pid_t pid = -1;
    int fd = -1;
    int rv = qyra_spawn(argv, &pid, &fd);
    if (rv != 0) {
        QYRA_LOG_ERR("popen() failed, code=%d (%s)", -rv, strerror(-rv));
        QYRA_LOG_ERR("Unable to determine whether user logged in locally!");
        return -1;
    }
    int decided = -1;
    bool read_ok = false;
    FILE *out = fdopen(fd, "r");
    if (out) {
        read_ok = true;
        decided = who_output_read(out, user);
        // Closed before the wait: `who` may still be writing after the
        // deciding line and end by SIGPIPE.
        fclose(out);
    } else {
        close(fd);
    }
    int status = 0;
    rv = qyra_spawn_wait(pid, &status);
    // The child may have been reaped already when SIGCHLD is ignored.
    if (rv != 0 && rv != -ECHILD)
        QYRA_LOG_ERR("pclose() failed, code=%d (%s)", -rv, strerror(-rv));
    // The first deciding line stands, whatever `who` does after it. A `who`
    // that failed without naming anyone has not told us that nobody is
    // logged in.
    int result = decided;
    if (decided < 0 && read_ok)
        result = rv == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) ? -1 : 0;
    if (result == 0)
        user[0] = '\0'; // the login screen's "(unknown)" is nobody's name
    if (result < 0)
        QYRA_LOG_ERR("Unable to determine whether user logged in locally!");
    return result;
}
