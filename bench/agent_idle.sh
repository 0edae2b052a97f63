# The agent's cost while a session sits idle in the check state: its CPU time
# and memory over a stretch of seconds, once at the daemon's default log level
# (3) and once at debug level (4, as the tests and the demo run it). Xorg with
# the dummy driver (16 outputs, monitors A and B by their EDIDs), the
# simulated card, a client with A and B side by side. Runs inside private
# namespaces:
#   ns_run.sh bench/agent_idle.sh [SECONDS]   (default 20)
# Prints one table row per agent: the first agent started on the X server
# (at level 3; it alone maps the software GL driver, some 45 MB more), then a
# later one at level 3 and one at level 4.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"
secs=${1:-20}
tck=$(getconf CLK_TCK)

# row_print NAME CPU_MS CPU_% RSS_KB RSS_MAX_KB X_CPU_MS LOG_B/S POLLS STATE7
row_print() {
    printf '%-26s %8s %7s %9s %10s %9s %8s %6s %6s\n' "$@"
}

# cpu_ticks PID: user + system time so far, in clock ticks.
cpu_ticks() {
    # The command name in field 2 may hold blanks: count from after its ')'.
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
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
# log level.
idle_row() {
    local level=$1 secs=$2 row="agent_idle/ll$1/${2}s${3:-}" cpu0 xcpu0 cpu1 xcpu1 polls0 sends0 polls sends ok log0 log1
    session_fresh
    client_a_b
    qx_simctl log clear >/dev/null
    qx_simctl session connect >/dev/null
    mkdir -p "$QX_WORK/log"
    agent_start agent -ll "$level" -ld "$QX_WORK/log"
    if ! settled; then
        echo "$row: the session did not reach the check state within 60 s"
        return 1
    fi
    sleep 2
    log0=$(cat "$QX_WORK"/log/qovixhostsw.*.log | wc -c)
    polls0=$(sim_count 0x7842)
    sends0=$(sim_count 0x7841)
    cpu0=$(cpu_ticks "$AGENT_PID")
    xcpu0=$(cpu_ticks "$QX_X_PID")
    sleep "$secs"
    cpu1=$(cpu_ticks "$AGENT_PID")
    xcpu1=$(cpu_ticks "$QX_X_PID")
    log1=$(cat "$QX_WORK"/log/qovixhostsw.*.log | wc -c)
    polls=$(($(sim_count 0x7842) - polls0))
    sends=$(($(sim_count 0x7841) - sends0))
    # Still in the check state throughout: one poll a heartbeat, no new send.
    ok=no
    [ "$polls" -ge $((secs - 2)) ] && [ "$sends" = 0 ] && ok=yes
    local cpu_ms=$(((cpu1 - cpu0) * 1000 / tck))
    row_print "$row" "$cpu_ms" "$(awk -v ms="$cpu_ms" -v s="$secs" 'BEGIN { printf "%.2f", ms / s / 10 }')" \
        "$(status_kb "$AGENT_PID" VmRSS)" "$(status_kb "$AGENT_PID" VmHWM)" \
        $(((xcpu1 - xcpu0) * 1000 / tck)) $(((log1 - log0) / secs)) "$polls" "$ok"
}

session_scene
echo
echo "agent idle in the check state: qovix_agent over ${secs} s after the session settled"
echo "(Xorg dummy with 16 outputs, 2 monitors; simulated card; cpu = user + system time; x_cpu = the"
echo " X server's; .../first: the first agent started on this X server, which alone also maps the"
echo " software GL driver, Mesa's swrast with libLLVM)"
row_print row cpu_ms cpu_% rss_kb rss_max_kb x_cpu_ms log_B/s polls state7
idle_row 3 "$secs" /first
idle_row 3 "$secs"
idle_row 4 "$secs"
session_agent_stop
