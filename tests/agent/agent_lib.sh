# Helpers of the agent's integration scripts (sourced after ns_run.sh has set
# up the private namespaces). Each agent run keeps its standard output and
# error in QX_WORK/<name>.out and .err.
. "$QOVIX_TEST_LIB/common.sh"

if [ -z "${QOVIX_AGENT_BIN:-}" ]; then
    echo "SKIP: qovix_agent is not part of this build"
    exit 77
fi

export GDK_BACKEND=x11 NO_AT_BRIDGE=1
BOX_TITLE="Qovix Host Software: Error"
LOCK_FILE=/tmp/qovixhostsw.pid
HOST_IF_IP=192.0.2.10
HOST_IF_MAC=02-00-00-00-00-11
CARD_IP=192.0.2.55
CARD_MAC=00-90-FB-01-02-03
CLIENT_MAC=00-11-22-33-44-55

# The usual scene: simulated card with a connected session, Xvfb on :0, a user
# logged in on :0, and one host interface with an address.
agent_scene() {
    qx_sim_start || exit 1
    qx_xvfb_start || exit 1
    qx_stub_who
    host_if_add
    qx_simctl set link_info mac=$CARD_MAC >/dev/null
    qx_simctl set ipv4 ip=$CARD_IP >/dev/null
    qx_simctl session connect ip=192.0.2.77 mac=$CLIENT_MAC >/dev/null
}

# A dummy interface (an ifb one on a kernel without the dummy driver).
host_if_add() {
    local type
    for type in dummy ifb; do
        ip link add qh0 address ${HOST_IF_MAC//-/:} type $type 2>/dev/null && break
    done
    ip addr add $HOST_IF_IP/24 dev qh0
    ip link set qh0 up
}

# agent_run NAME ARG...: runs the agent to its end (at most 20 s); its exit
# status is in AGENT_RC.
agent_run() {
    local name=$1
    shift
    timeout 20 "$QOVIX_AGENT_BIN" "$@" >"$QX_WORK/$name.out" 2>"$QX_WORK/$name.err"
    AGENT_RC=$?
}

# agent_start NAME ARG...: starts the agent in the background (AGENT_PID),
# through the command in AGENT_WRAP when that is set.
agent_start() {
    local name=$1
    shift
    # shellcheck disable=SC2086
    ${AGENT_WRAP:-} "$QOVIX_AGENT_BIN" "$@" >"$QX_WORK/$name.out" 2>"$QX_WORK/$name.err" &
    AGENT_PID=$!
}

# The lock file holds exactly "<pid>\n".
lock_names() {
    [ "$(cat "$LOCK_FILE" 2>/dev/null; echo x)" = "$(printf '%s\nx' "$1")" ]
}

# agent_wait_running PID: the agent has taken the lock file.
agent_wait_running() {
    qx_wait_for "agent $1 to take the lock" "$QX_TIMEOUT" lock_names "$1"
}

# agent_kill PID: ends a running agent (as a crash would: the lock file stays).
agent_kill() {
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# agent_box NAME ARG...: runs the agent, which must show an error box; the box
# is dismissed. BOX_SHOWN is 1 when it appeared, AGENT_RC the exit status.
agent_box() {
    local name=$1
    agent_start "$@"
    if qx_dismiss_box "$BOX_TITLE"; then BOX_SHOWN=1; else BOX_SHOWN=0; fi
    if ! qx_wait_gone "$AGENT_PID"; then
        agent_kill "$AGENT_PID"
        AGENT_RC=timeout
    else
        wait "$AGENT_PID"
        AGENT_RC=$?
    fi
    if [ "$BOX_SHOWN" = 0 ] || [ "$AGENT_RC" != 255 ]; then
        qx_log "$name: box $BOX_SHOWN, status $AGENT_RC; its output:"
        cat "$QX_WORK/$name.out" "$QX_WORK/$name.err"
    fi
}

# lock_holder: pid of the process holding a POSIX lock on the lock file.
lock_holder() {
    local ino
    ino=$(stat -c %i "$LOCK_FILE" 2>/dev/null) || return 1
    awk -v ino="$ino" '$2 == "POSIX" { split($6, f, ":"); if (f[3] == ino) print $5 }' /proc/locks
}
