# The main frame in the real agent: the once-a-second tick at a short timer
# period, the lock utility at the end of a session and on back-to-back
# sessions, the loss of the tray, the login watch and the push flags chosen
# from the X server's log and nvidia-settings.
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"

qx_sim_start || exit 1
qx_xvfb_start || exit 1
host_if_add
qx_simctl set kmp qovix_kmp_1_supported=1 >/dev/null
qx_simctl session connect ip=192.0.2.77 mac=$CLIENT_MAC >/dev/null

# `who` answers as QX_WORK/who.mode says: user, nobody or fail; linger names
# the user and stays 8 s; hang_once hangs the first time and then shows the
# login screen. Each run notes "+" at its start and "-" at its end in who.runs.
echo user >"$QX_WORK/who.mode"
cat >"$QX_WORK/stub-who" <<EOF
#!/bin/sh
runs="$QX_WORK/who.runs"
echo + >>"\$runs"
case "\$(cat "$QX_WORK/who.mode")" in
user) echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)' ;;
nobody) ;;
linger) echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'; sleep 8 ;;
hang_once)
    if [ ! -e "$QX_WORK/who.hung" ]; then
        : >"$QX_WORK/who.hung"
        exec sleep 1000
    fi
    echo '(unknown) :0           2026-01-01 10:00   ?          1111 (:0)' ;;
*) echo - >>"\$runs"; exit 1 ;;
esac
echo - >>"\$runs"
EOF
qx_bind_stub /usr/bin/who "$QX_WORK/stub-who"

# The agent runs from a directory whose name holds a blank, with the lock
# utility beside it; the utility notes each run and its argument count.
agent_dir="$QX_WORK/agent dir"
mkdir -p "$agent_dir"
cp "$QOVIX_AGENT_BIN" "$agent_dir/qovix_agent"
agent="$agent_dir/qovix_agent"
marker="$QX_WORK/lock.marker"
cat >"$agent_dir/qovix_lockscreen" <<EOF
#!/bin/sh
echo "ran \$#" >>"$marker"
echo "GDK_GL=\${GDK_GL-unset}" >>"$marker"
EOF
chmod 0755 "$agent_dir/qovix_lockscreen"

logs="$QX_WORK/logs"
mkdir -p "$logs"
log="$logs/qovixhostsw.0.log"

lock_setting() {
    printf '[Features]\nLockWorkstation=%s\n' "$1" >"$HOME/.qovix_agent"
}

# frame_start NAME ARG...: a fresh log, then the copied agent at debug level.
frame_start() {
    local name=$1
    shift
    rm -f "$logs"/qovixhostsw.*.log
    "$agent" -ll 4 -ld "$logs" "$@" >"$QX_WORK/$name.out" 2>"$QX_WORK/$name.err" &
    AGENT_PID=$!
    agent_wait_running "$AGENT_PID"
}

frame_stop() {
    agent_kill "$AGENT_PID"
    rm -f "$LOCK_FILE"
}

# One line a heartbeat.
heartbeat_lines() {
    grep -E ' heartbeat +\| start state = ' "$log" 2>/dev/null
}

hdc_open() {
    [ "$(qx_sim_get channel hdc)" = open ]
}

locked_twice() {
    [ "$(grep -c '^ran 0$' "$marker" 2>/dev/null)" = 2 ]
}

# ---- a 5 ms timer still gives one heartbeat a second
lock_setting 0
frame_start rcsp -rcsp 5
qx_wait_for "a first heartbeat" 10 heartbeat_lines
sleep 5
frame_stop
n=$(heartbeat_lines | wc -l)
qx_check "-rcsp 5: about one heartbeat a second over 5 s (got $n)" test "$n" -ge 2 -a "$n" -le 8
per_second=$(heartbeat_lines | awk '{print $2}' | sort | uniq -c | awk '$1 > m {m = $1} END {print m + 0}')
qx_check "-rcsp 5: never more than two heartbeats within one second (got $per_second)" \
    test "$per_second" -le 2

# ---- the lock utility: at disconnect and on a back-to-back session
lock_setting 1
rm -f "$marker"
frame_start lock
qx_check_file_has "the utility beside the program is found" "$log" \
    "using '$agent_dir/qovix_lockscreen' to lock the workstation"
qx_wait_log_line "$log" "Not sending Zumi Host Ready" || true
qx_simctl session disconnect >/dev/null
qx_check "disconnect: the workstation is locked" qx_wait_for "lock run" 5 test -e "$marker"
qx_check_file_has "... by the utility, without arguments" "$marker" "ran 0"
qx_check_file_has "... with the environment the agent was started with" "$marker" "GDK_GL=unset"
qx_simctl session connect ip=192.0.2.77 mac=$CLIENT_MAC >/dev/null
qx_wait_for "a connected session" 5 hdc_open
qx_simctl session reconnect >/dev/null
qx_check "back-to-back session: locked again" qx_wait_for "second lock run" 5 locked_twice
qx_check_file_has "... logged" "$log" "locking workstation on back-to-back connected sessions"
frame_stop

lock_setting 0
rm -f "$marker"
frame_start nolock
qx_simctl session disconnect >/dev/null
qx_wait_log_line "$log" "session state change detected: disconnected" || true
qx_simctl session connect ip=192.0.2.77 mac=$CLIENT_MAC >/dev/null
qx_simctl session reconnect >/dev/null
sleep 3
qx_check "lock off: the utility never runs" test ! -e "$marker"
frame_stop

# ---- the tray goes away: the agent ends, tells the card, drops its lock file
qx_tray_start || exit 1
frame_start tray
qx_check "the tray icon is made" qx_wait_log_line "$log" "Creating tray icon...." 10
sleep 2
qx_check "... and the agent stays while the tray is there" kill -0 "$AGENT_PID"
told=$(qx_sim_get feat_en count)
qx_tray_stop
qx_check "tray gone: the agent ends" qx_wait_gone "$AGENT_PID" 10
qx_check_file_has "... saying why" "$log" "Icon disappeared, closing agent"
qx_check "... its lock file is gone" test ! -e "$LOCK_FILE"
qx_check_eq "... and the card's local cursor is switched off once" $((told + 1)) \
    "$(qx_sim_get feat_en count)"
rm -f "$LOCK_FILE"

# ---- the login watch
frame_start login
echo fail >"$QX_WORK/who.mode"
qx_wait_log_line "$log" "Unable to determine whether user logged in locally!" 10 || true
sleep 3
qx_check "who failing: the agent stays" kill -0 "$AGENT_PID"
echo nobody >"$QX_WORK/who.mode"
qx_check "the user logs out: the agent ends" qx_wait_gone "$AGENT_PID" 10
qx_check_file_has "... saying why" "$log" "Login state changed, closing agent"
qx_check "... its lock file is gone" test ! -e "$LOCK_FILE"
rm -f "$LOCK_FILE"
echo user >"$QX_WORK/who.mode"

# card_requests SECONDS: how many requests the card gets in that time.
card_requests() {
    qx_simctl log clear >/dev/null
    sleep "$1"
    qx_simctl log | grep -c '^pid='
}

# The most `who` running at once, from who.runs.
who_most_at_once() {
    awk '$1 == "+" {n++} $1 == "-" {n--} n > m {m = n} END {print m + 0}' "$QX_WORK/who.runs"
}

# The agent's children not reaped yet, one pid a line.
agent_zombies() {
    local stat
    for stat in /proc/[0-9]*/stat; do
        awk -v p="$AGENT_PID" '{sub(/.*\) /, ""); if ($1 == "Z" && $2 == p) print FILENAME}' \
            "$stat" 2>/dev/null
    done | sort
}

# ---- a `who` that lingers after its line holds nothing up
frame_start linger
qx_wait_for "a first heartbeat" 10 heartbeat_lines
sleep 4 # past the session's start, whose requests are many
usual=$(card_requests 10)
echo linger >"$QX_WORK/who.mode"
: >"$QX_WORK/who.runs"
sleep 1
before=$(heartbeat_lines | wc -l)
lingering=$(card_requests 10)
beats=$(($(heartbeat_lines | wc -l) - before))
qx_check "who lingering: a heartbeat a second goes on (got $beats in 10 s)" test "$beats" -ge 8
qx_check "... and the card gets its usual requests ($lingering in 10 s, usually $usual)" \
    test "$((lingering * 3))" -ge "$((usual * 2))"
qx_check "... never two who at once" test "$(who_most_at_once)" = 1
qx_check "... the agent stays" kill -0 "$AGENT_PID"
frame_stop
echo user >"$QX_WORK/who.mode"

# ---- a quick `who` on every heartbeat leaves no child unreaped
frame_start quick
: >"$QX_WORK/who.runs"
sleep 5
first_zombies=$(agent_zombies)
sleep 2
lasting=$(comm -12 <(echo "$first_zombies") <(agent_zombies) | grep -c . || true)
qx_check "quick who: one a heartbeat ($(grep -c '^+' "$QX_WORK/who.runs") in 7 s)" \
    test "$(grep -c '^+' "$QX_WORK/who.runs")" -ge 5
qx_check "... none left unreaped (lasting: $lasting)" test "$lasting" = 0
frame_stop

# ---- a `who` that hangs is given up; the logout after it is still seen
frame_start hang
rm -f "$QX_WORK/who.hung"
echo hang_once >"$QX_WORK/who.mode"
qx_check "who hanging once, then the login screen: the agent ends within about 15 s" \
    qx_wait_gone "$AGENT_PID" 18
qx_check_file_has "... the hung who given up" "$log" "'who -u' has not answered in 10000 ms, stopped"
qx_check_file_has "... saying why it ends" "$log" "Login state changed, closing agent"
rm -f "$LOCK_FILE"
echo user >"$QX_WORK/who.mode"

# ---- push flags: X server log and nvidia-settings
frame_start push_plain
frame_stop
qx_check_file_has "no NVIDIA: panning off" "$log" "If specified, set panning off"
qx_check_file_has "... the xrandr command" "$log" "Using /usr/lib/xrandr"
qx_check "... nvidia-settings not used" bash -c "! grep -q 'Can push topology with nvidia-settings' '$log'"

printf '[    20.2] (II) NVIDIA(0): driver 470\n' >"$QX_WORK/Xorg.0.log"
qx_bind_stub /var/log/Xorg.0.log "$QX_WORK/Xorg.0.log"
cat >"$QX_WORK/stub-nvidia-settings" <<'EOF'
#!/bin/sh
echo '    [0] host:0[dpy:0] (DFP-0) (connected, enabled) Display'
EOF
qx_bind_stub /usr/bin/nvidia-settings "$QX_WORK/stub-nvidia-settings"
frame_start push_nvidia
frame_stop
qx_check_file_has "NVIDIA in the X log: panning to the display window" "$log" \
    "If specified, set panning to display window"
qx_check "... not off" bash -c "! grep -q 'If specified, set panning off' '$log'"
qx_check_file_has "nvidia-settings lists a display: it can push" "$log" \
    "Can push topology with nvidia-settings"
qx_check_file_has "... its output is logged" "$log" "NV:    [0] host:0[dpy:0]"

frame_start push_explicit -topo 1
frame_stop
qx_check_file_has "-topo 1: libXrandr" "$log" "Using libXrandr API"
qx_check_file_has "... with nvidia-settings added" "$log" "Can push topology with nvidia-settings"
qx_check "... and nothing else" bash -c "! grep -qE 'Using /usr/lib/xrandr|set panning|screen size larger' '$log'"

qx_summary
