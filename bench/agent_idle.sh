# The agent's cost while a session sits idle in the check state: its CPU time
# and memory over a stretch of seconds, once at the daemon's default log level
# (3) and once at debug level (4, as the tests and the demo run it). Xorg with
# the dummy driver (16 outputs, monitors A and B by their EDIDs), the
# simulated card, a client with A and B side by side. Runs inside private
# namespaces:
#   ns_run.sh bench/agent_idle.sh [SECONDS]   (default 20)
# Prints one table row per agent: the first agent started on the X server
# (at level 3), then a later one at level 3, one at level 4, and one at level 3
# whose client has the local cursor on, so that every tick of the timer also
# asks X where the pointer is (cursor sync). The agent's own CPU time and that
# of the processes it started and waited for (who, su, ...) are counted apart.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"
secs=${1:-20}
tck=$(getconf CLK_TCK)

# row_print NAME CPU_MS CPU_% CHILD_MS CHILD_% RSS_KB RSS_MAX_KB X_CPU_MS LOG_B/S POLLS STATE7
row_print() {
    printf '%-29s %7s %6s %8s %7s %9s %10s %9s %8s %6s %6s\n' "$@"
}

# cpu_ticks PID: user + system time so far, in clock ticks.
cpu_ticks() {
    # The command name in field 2 may hold blanks: count from after its ')'.
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# child_ticks PID: user + system time of the children PID has waited for
# (fields 16 and 17, cutime and cstime), in clock ticks.
child_ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $14 + $15 }'
}

# ms_pct MS SECONDS: MS over SECONDS as a percentage of one CPU.
ms_pct() {
    awk -v ms="$1" -v s="$2" 'BEGIN { printf "%.2f", ms / s / 10 }'
}

# A client whose local cursor and keyboard the agent switches on (the
# settings default) and whose pointer position it then follows.
client_cursor_on() {
    qx_simctl set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 cur_shape_bmp_alpha=1 \
        cur_shape_max_size_supported=1 cur_shape_max_size_x=255 cur_shape_max_size_y=255 \
        usb_supported=1 usb_enable=1 >/dev/null
}

# The agent has switched the client's local cursor on.
cursor_on() {
    [ "$(qx_sim_get feat_en value)" = 1 ]
}

# status_kb PID FIELD: a kB value of /proc/PID/status (VmRSS, VmHWM).
status_kb() {
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

# The check state polls the card for a software client's layout (0x7842) on
# every heartbeat, and no other state does: its first such request marks the
# session as settled, at any log level.
settled() {
    qx_simctl wait code=0x7842 timeout=60000 >/dev/null
}

# idle_row LEVEL SECONDS [SUFFIX]: one measured row with the agent at that
# log level; the suffix /cursor gives the client the local cursor.
idle_row() {
    local level=$1 secs=$2 row="agent_idle/ll$1/${2}s${3:-}" cpu0 ccpu0 xcpu0 cpu1 ccpu1 xcpu1 polls0 sends0 polls sends ok log0 log1
    session_fresh
    client_a_b
    [ "${3:-}" = /cursor ] && client_cursor_on
    qx_simctl log clear >/dev/null
    qx_simctl session connect >/dev/null
    mkdir -p "$QX_WORK/log"
    agent_start agent -ll "$level" -ld "$QX_WORK/log"
    if ! settled; then
        echo "$row: the session did not reach the check state within 60 s"
        return 1
    fi
    if [ "${3:-}" = /cursor ] && ! qx_wait_for "the local cursor on" 30 cursor_on; then
        echo "$row: the agent did not switch the local cursor on"
        return 1
    fi
    sleep 2
    log0=$(cat "$QX_WORK"/log/qovixhostsw.*.log | wc -c)
    polls0=$(sim_count 0x7842)
    sends0=$(sim_count 0x7841)
    cpu0=$(cpu_ticks "$AGENT_PID")
    ccpu0=$(child_ticks "$AGENT_PID")
    xcpu0=$(cpu_ticks "$QX_X_PID")
    sleep "$secs"
    cpu1=$(cpu_ticks "$AGENT_PID")
    ccpu1=$(child_ticks "$AGENT_PID")
    xcpu1=$(cpu_ticks "$QX_X_PID")
    log1=$(cat "$QX_WORK"/log/qovixhostsw.*.log | wc -c)
    polls=$(($(sim_count 0x7842) - polls0))
    sends=$(($(sim_count 0x7841) - sends0))
    # Still in the check state throughout: one poll a heartbeat, no new send.
    ok=no
    [ "$polls" -ge $((secs - 2)) ] && [ "$sends" = 0 ] && ok=yes
    local cpu_ms=$(((cpu1 - cpu0) * 1000 / tck)) child_ms=$(((ccpu1 - ccpu0) * 1000 / tck))
    row_print "$row" "$cpu_ms" "$(ms_pct "$cpu_ms" "$secs")" "$child_ms" "$(ms_pct "$child_ms" "$secs")" \
        "$(status_kb "$AGENT_PID" VmRSS)" "$(status_kb "$AGENT_PID" VmHWM)" \
        $(((xcpu1 - xcpu0) * 1000 / tck)) $(((log1 - log0) / secs)) "$polls" "$ok"
}

session_scene
echo
echo "agent idle in the check state: qovix_agent over ${secs} s after the session settled"
echo "(Xorg dummy with 16 outputs, 2 monitors; simulated card; cpu = user + system time of the"
echo " agent; child = that of the processes it started and waited for; x_cpu = the X server's;"
echo " .../first: the first agent started on this X server; .../cursor: the client's local cursor"
echo " on, the pointer position asked on every tick)"
row_print row cpu_ms cpu_% child_ms child_% rss_kb rss_max_kb x_cpu_ms log_B/s polls state7
idle_row 3 "$secs" /first
idle_row 3 "$secs"
idle_row 4 "$secs"
idle_row 3 "$secs" /cursor
session_agent_stop
