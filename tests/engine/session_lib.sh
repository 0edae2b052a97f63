# Helpers of the session scenarios: the real agent against the simulated card
# and Xorg with the dummy driver (16 outputs), inside ns_run.sh's namespaces.
# The host shows monitors A (DUMMY0) and B (DUMMY1) by their EDIDs; the client
# topology on the card is scripted slot by slot.
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"

if [ -z "${QX_SET_EDID:-}" ]; then
    echo "SKIP: the EDID tool is not part of this build"
    exit 77
fi

AGENT_LOG="$QX_WORK/agent.out"

# Monitor texts as the card and the host's EDID give them: vid pid serial name.
MON_A="vid=ACR pid=1234 serial=1001 name=MonA"
MON_B="vid=DEL pid=A0B1 serial=2002 name=MonB"

# The host layout at the start of a session: A alone, 1920x1080 at 0,0,
# primary; B attached (EDID and modes) but switched off; the rest off.
host_reset() {
    local i
    for i in $(seq 1 15); do xrandr --output DUMMY$i --off 2>/dev/null; done
    xrandr --output DUMMY0 --panning 0x0 2>/dev/null
    xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary --fb 1920x1080
}

# Simulated card, Xorg dummy with the EDIDs of A and B, a user on :0.
session_scene() {
    qx_sim_start || exit 1
    qx_xorg_dummy_start || exit 1
    qx_stub_who
    # A disconnected dummy output loses its EDID at the next probe: DUMMY1 is
    # switched on once (it then stays connected) before it gets its EDID.
    xrandr --newmode 1280x1024_60 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
    xrandr --addmode DUMMY1 1280x1024_60
    xrandr --output DUMMY1 --mode 1280x1024_60 --pos 1920x0
    "$QX_SET_EDID" DUMMY0 --vendor ACR --product 4660 --serial 1001 --name MonA || exit 1
    "$QX_SET_EDID" DUMMY1 --vendor DEL --product 41137 --serial 2002 --name MonB || exit 1
    xrandr -q >/dev/null
    host_reset
}

# client_slot I X Y W H RATE MON: one display of the client's cached topology.
client_slot() {
    qx_simctl slot cache "$1" x="$2" y="$3" w="$4" h="$5" rot=0 rate="$6" $7 >/dev/null
}

client_clear() {
    local i
    for i in 0 1 2 3; do
        qx_simctl slot cache $i x=0 y=0 w=0 h=0 rot=0 rate=0 vid= pid= serial= name= >/dev/null
    done
}

# Client: A at 0,0 (1920x1080), B right of it (1280x1024).
client_a_b() {
    client_clear
    client_slot 0 0 0 1920 1080 60 "$MON_A"
    client_slot 1 1920 0 1280 1024 60 "$MON_B"
    qx_simctl set cache_topo primary=0 >/dev/null
}

# session_agent_start [ARG...]: the agent at debug level, its log in AGENT_LOG.
session_agent_start() {
    agent_start agent -ll 4 -ld "$QX_WORK/log" "$@"
    qx_wait_log_line "$AGENT_LOG" "start state =" 60
}

# session_begin [ARG...]: the client connects, then the agent starts.
session_begin() {
    qx_simctl session connect >/dev/null
    session_agent_start "$@"
}

session_agent_stop() {
    [ -n "${AGENT_PID:-}" ] || return 0
    agent_kill "$AGENT_PID"
    unset AGENT_PID
}

# log_count TEXT: lines of the agent's log holding the fixed TEXT.
log_count() {
    grep -cF -- "$1" "$AGENT_LOG"
}

# wait_state NAME [SECONDS]: a heartbeat has started in that state.
wait_state() {
    qx_wait_log_line "$AGENT_LOG" "start state = $1" "${2:-30}"
}

# wait_lines TEXT N [SECONDS]: the log holds TEXT at least N times.
wait_lines() {
    qx_wait_for "$2 x '$1'" "${3:-30}" bash -c "[ \$(grep -cF -- '$1' '$AGENT_LOG') -ge $2 ]"
}

# heartbeats_of TEXT: the heartbeats (numbered from 1 by their "start state"
# lines) in which the log holds TEXT, one number a line.
heartbeats_of() {
    awk -v t="$1" 'index($0, "start state =") || index($0, "invalid agent state") { hb++ }
                   index($0, t) { print hb }' "$AGENT_LOG"
}

# The card's requests of one code, in order: "slot0=...;slot1=..." is not in
# the log, so the host topology is read with `get host_topo`.
sim_count() {
    qx_simctl log | grep -c "code=$1 "
}

# After each 0x7841 the very next request of the agent is 0x7910.
sends_paired() {
    qx_simctl log | grep -oE "code=0x[0-9A-Fa-f]{4}" |
        awk '$0 == "code=0x7841" { want = 1; n++; next }
             want { if ($0 != "code=0x7910") bad = 1; want = 0 }
             END { exit (n > 0 && !bad && !want) ? 0 : 1 }'
}

# xrandr_geom OUTPUT: "WxH+X+Y" of an enabled output, empty when it is off.
xrandr_geom() {
    xrandr --current | awk -v o="$1" '$1 == o { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $i; exit } }'
}

# Outputs that show a picture.
xrandr_enabled() {
    xrandr --current | awk '$2 == "connected" || $2 == "disconnected" { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $1; break } }' | tr '\n' ' '
}

xrandr_primary() {
    xrandr --current | awk '$3 == "primary" { print $1 }'
}

# The states of the heartbeats so far, each run of equal states once, short
# names (SESS_START, READ_HOST_TOPO, ...), separated by blanks.
state_runs() {
    sed -n 's/.*start state = QYRA_AGENT_GUI_//p' "$AGENT_LOG" | sed 's/_STATE//' | uniq | tr '\n' ' '
}

# A new session of a fresh agent: card reset to its defaults (a good feature
# status), host layout back to A alone, an empty agent log.
session_fresh() {
    session_agent_stop
    qx_simctl reset >/dev/null
    host_reset
    : >"$AGENT_LOG"
}

# wait_heartbeats N: N more heartbeats have started.
wait_heartbeats() {
    local n=$(($(log_count "start state =") + $1))
    wait_lines "start state =" "$n" $(($1 * 2 + 10))
}

# check_eq_soon DESC EXPECTED SECONDS CMD...: qx_check_eq on the output of CMD
# once it shows EXPECTED, or on its last output when the SECONDS have passed.
check_eq_soon() {
    local desc=$1 want=$2 end=$((SECONDS + $3)) got
    shift 3
    until got=$("$@" 2>/dev/null) && [ "$got" = "$want" ] || [ "$SECONDS" -ge "$end" ]; do
        sleep 0.05
    done
    qx_check_eq "$desc" "$want" "$got"
}

# card_slots I...: the card's host topology slots I..., blank-separated.
card_slots() {
    local i out=()
    for i in "$@"; do out+=("$(qx_sim_get host_topo slot$i)"); done
    echo "${out[*]}"
}

# log_mark: the agent log's length now; wait_since MARK TEXT [SECONDS]: a line
# after the mark holds the fixed TEXT (or, with -E, matches the regex TEXT).
log_mark() {
    wc -l <"$AGENT_LOG"
}

wait_since() {
    local mark=$1 opt=-F
    shift
    if [ "$1" = -E ]; then opt=-E; shift; fi
    qx_wait_for "'$1' after line $mark" "${2:-30}" \
        bash -c 'tail -n +$(($1 + 1)) "$2" | grep -q '"$opt"' -- "$3"' _ "$mark" "$AGENT_LOG" "$1"
}

# A monitor the host does not have.
MON_C="vid=SAM pid=0C0 serial=3003 name=MonC"

# lines_after FIRST_TEXT: the log from the first line holding FIRST_TEXT on.
lines_after() {
    awk -v t="$1" 'index($0, t) { on = 1 } on' "$AGENT_LOG"
}
