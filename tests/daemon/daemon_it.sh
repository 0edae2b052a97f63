# Helpers of the daemon's integration tests, on top of the harness
# (tests/integration/lib/common.sh). Source it from a script run by ns_run.sh.
#
# The stand-ins (tests/daemon/standins) keep their records in /tmp/qovixd_it,
# on the test's private /tmp:
#   start.count, start.argv.N (NUL-separated, $0 first), start.uid.N,
#   start.umask.N, start.sigign.N, start.fds.N, start.time.N  - the start script
#   su.count, su.argv.N                                       - su
#   agent.pid, agent.end                                      - the agent
#   xauth.count                                               - the X authority script
# and read their fixtures there: who.out, xauth.out.

. "$QOVIX_TEST_LIB/common.sh"

QD_DIR=/tmp/qovixd_it
QD_HSW=$QD_DIR/hsw
QD_STANDINS=$(cd "$(dirname "${BASH_SOURCE[0]}")/standins" && pwd)
QD_LOG_REL=tmp/qovixd_it/log
QD_LOG=/$QD_LOG_REL/qovixhostsw.0.log
QD_CONF=/etc/qovixhostswd.conf

# Stand-ins for who and su, the start script, agent and X authority script in
# HostSWPath (default $QD_HSW), and the simulated card.
qd_setup() {
    # SIGQUIT ends processes with a core dump, written in their working
    # directory ("/" for the daemon's children): none.
    ulimit -c 0
    mkdir -p "$QD_DIR"
    qd_hsw_install "$QD_HSW"
    qx_bind_stub /usr/bin/who "$QD_STANDINS/who"
    qx_bind_stub /usr/bin/su "$QD_STANDINS/su"
    qx_sim_start
}

# qd_hsw_install DIR: the three scripts the daemon runs from HostSWPath.
qd_hsw_install() {
    mkdir -p "$1"
    cp "$QD_STANDINS/qovix_starthostsw" "$QD_STANDINS/qovix_agent" "$QD_STANDINS/qovix_xauthority" "$1/"
}

# qd_config: the configuration file from standard input.
qd_config() {
    cat >"$QD_CONF"
}

# qd_config_base [EXTRA LINES]: quick delays, debug log in $QD_LOG_REL.
qd_config_base() {
    {
        printf '%s\n' "DaemonLogLevel=4" "LogDirLocation=$QD_LOG_REL" "DaemonStartDelay=0" \
            "DaemonXAuthDelay=1" "HostSWLoginStartDelay=7" "HostSWRestartDelay=3" \
            "HostSWPath=$QD_HSW"
        [ $# -gt 0 ] && printf '%s\n' "$@"
    } | qd_config
}

# qd_config_set KEY VALUE: replaces (or adds) the key's line.
qd_config_set() {
    grep -v "^$1=" "$QD_CONF" >"$QD_CONF.new" || true
    printf '%s=%s\n' "$1" "$2" >>"$QD_CONF.new"
    mv "$QD_CONF.new" "$QD_CONF"
}

# qd_who [LINE]: what `who -u` prints (no argument: nothing).
qd_who() {
    if [ $# -eq 0 ]; then rm -f "$QD_DIR/who.out"; else printf '%s\n' "$1" >"$QD_DIR/who.out"; fi
}
qd_who_user() {
    qd_who "$1   :0           2026-01-01 10:00   ?          1234 (:0)"
}
qd_who_nobody() {
    qd_who "(unknown) :0           2026-01-01 10:00   ?          1111 (:0)"
}

# qd_start: runs the daemon; QD_STATUS is the parent's exit status and, when
# it started, QD_PID the daemon's pid from its lock file.
qd_start() {
    QD_STATUS=0
    "$QOVIXHOSTSWD_BIN" >>"$QX_WORK/daemon.out" 2>&1 || QD_STATUS=$?
    QD_PID=
    if [ "$QD_STATUS" -eq 0 ] && [ -s /run/qovixhostswd.pid ]; then
        QD_PID=$(tr -d '\n' </run/qovixhostswd.pid)
    fi
}

qd_alive() {
    [ -n "${QD_PID:-}" ] && kill -0 "$QD_PID" 2>/dev/null
}

qd_runs() {
    cat "$QD_DIR/start.count" 2>/dev/null || echo 0
}
qd_runs_at_least() {
    [ "$(qd_runs)" -ge "$1" ]
}

# qd_wait_run N: the start script has run N times and its agent is up.
qd_wait_run() {
    qx_wait_for "start script run $1" "${2:-$QX_TIMEOUT}" qd_runs_at_least "$1" &&
        qx_wait_file "$QD_DIR/agent.pid"
}

# qd_agent_end: the running agent ends normally (status 0).
qd_agent_end() {
    kill -USR1 "$(cat "$QD_DIR/agent.pid")"
}

# qd_child: the daemon's child (su or the start script).
qd_child() {
    cat "/proc/$QD_PID/task/$QD_PID/children" 2>/dev/null | awk '{print $1}'
}

# qd_argv_is FILE ARG...: the NUL-separated FILE holds exactly these arguments.
qd_argv_is() {
    local file=$1
    shift
    cmp -s "$file" <(printf '%s\0' "$@")
}

# qd_argv_show FILE: the arguments one per line, for failure output.
qd_argv_show() {
    tr '\0' '\n' <"$1" | sed 's/^/    [/; s/$/]/'
}

# qd_lacks FILE TEXT: the file holds no line with the fixed text.
qd_lacks() {
    ! grep -qF -- "$2" "$1"
}

# qd_count FILE TEXT: how many lines hold the fixed text.
qd_count() {
    grep -cF -- "$2" "$1" 2>/dev/null || true
}

# qd_card_log CODE: the simulated card's requests with that code.
qd_card_log() {
    qx_simctl log | grep "code=$1 " || true
}

# qd_dump: what a failing test wants to see.
qd_dump() {
    echo "---- daemon.out"
    cat "$QX_WORK/daemon.out" 2>/dev/null
    echo "---- log (last 40 lines)"
    tail -n 40 "$QD_LOG" 2>/dev/null
}
