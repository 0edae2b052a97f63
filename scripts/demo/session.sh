#!/usr/bin/env bash
# One session of the whole system against the simulated card and Xorg with
# the dummy driver, run inside private namespaces by scripts/demo/run:
#   session.sh main     the main agent, one X screen whose RandR outputs it sets
#   session.sh legacy   the legacy-X agent, two X screens joined by Xinerama
# Each step is one function below; `main` and `main_legacy` at the end list
# them in order, so a new step is a new function and one more line there.
set -euo pipefail
FORM=${1:-main}
demo=$(cd "$(dirname "$0")" && pwd)
. "$demo/demo_lib.sh"
ulimit -c 0

# The workstation's own network interface, as `-info` lists it.
HOST_IF=qxdemo0 HOST_IP=198.51.100.20 HOST_MAC=02:00:5e:10:00:20
CLIENT_IP=192.0.2.77 CLIENT_MAC=00-11-22-33-44-55
# The programs' directory (the daemon's HostSWPath) and the shared log.
HSW=/tmp/qovix_demo/bin
DEMO_LOG=/tmp/qovix_demo/log/qovixhostsw.0.log
# The stand-in lock utility writes its line here.
LOCK_OUT=$QX_WORK/lockscreen.out
# The agent's settings file (it runs as root, whose home is the demo's own).
AGENT_CFG=$HOME/.qovix_agent
# The whole shared log is kept here after the demo, the screenshots beside it.
KEPT_LOG=$QOVIX_BUILD_DIR/demo-session.log
SHOTS=$QOVIX_BUILD_DIR/demo-shots
# The client's MonA: as big as the host screen that shows it.
CLIENT_MONA_SIZE=1920x1080

AGENT_ENV=(env DISPLAY=:0 GDK_BACKEND=x11 NO_AT_BRIDGE=1)

step_card_and_network() {
    step "the simulated card and the workstation's network"
    qx_sim_start
    qx_simctl set link_info link_state=1 speed=3 flags=1 mac=00-90-FB-11-22-33 >/dev/null
    qx_simctl set ipv4 flags=1 ip=192.0.2.10 mask=255.255.255.0 gw=192.0.2.1 >/dev/null
    say "simulated card running: IP 192.0.2.10, MAC 00-90-FB-11-22-33, no client connected"
    # A veth pair stands in for the workstation's network card.
    ip link add "$HOST_IF" address "$HOST_MAC" type veth peer name "${HOST_IF}p"
    ip addr add "$HOST_IP/24" dev "$HOST_IF"
    ip link set "${HOST_IF}p" up
    ip link set "$HOST_IF" up
    say "workstation interface $HOST_IF: IP $HOST_IP, MAC $HOST_MAC"
}

# Xorg with the dummy driver: outputs DUMMY0 to DUMMY15. Two of them get a
# monitor's EDID: MonA on DUMMY0, MonB on DUMMY1. The host shows MonA only.
step_x_server() {
    step "the workstation's X server (Xorg, dummy driver) with monitors MonA and MonB"
    qx_xorg_dummy_start >/dev/null
    # An output that was never on loses its EDID at the next probe: DUMMY1
    # is switched on once before it gets one.
    xrandr --newmode 1280x1024_60 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
    xrandr --addmode DUMMY1 1280x1024_60
    xrandr --output DUMMY1 --mode 1280x1024_60 --pos 1920x0
    "$QX_SET_EDID" DUMMY0 --vendor ACR --product 4660 --serial 1001 --name MonA >/dev/null
    "$QX_SET_EDID" DUMMY1 --vendor DEL --product 41137 --serial 2002 --name MonB >/dev/null
    xrandr -q >/dev/null
    xrandr --output DUMMY1 --off --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary --fb 1920x1080
    say "Xorg on :0; MonA (EDID ACR, serial 1001) on DUMMY0, MonB (EDID DEL, serial 2002) on DUMMY1"
    say "the desktop shows MonA alone, 1920x1080; MonB is attached but switched off"
}

step_host_layout_before() {
    step "the host's layout before the session: xrandr --current (mode lists cut to the mode in use)"
    xrandr_view | show_indented
}

# A system tray (trayer) and a `who` stand-in that reports root logged in on
# the display: the agent shows its tray icon only while someone is logged in
# locally. The daemon runs the agent for the logged-in user through `su`; the
# stand-in su keeps the environment (a real one would drop the card's
# interposer).
step_desktop() {
    step "the desktop: a system tray, and root logged in on the display"
    if qx_tray_start >/dev/null; then
        say "trayer holds the system tray at the bottom right of the screen"
    else
        say "trayer did not take the system tray within ${QX_TIMEOUT} s: the agent will show no icon"
    fi
    qx_stub_who "root     :0           2026-01-01 10:00   ?          1234 (:0)"
    qx_stub_su
    say "who (stand-in) reports: $(who | tr -s ' ')"
}

# The programs go into one directory, as an installation has them: the
# daemon's start and X authority scripts (stand-ins), the agent, and beside
# it a stand-in lock utility that writes one line.
install_programs() {
    mkdir -p "$HSW"
    cp "$demo/qovix_starthostsw" "$demo/qovix_xauthority" "$HSW/"
    cp "$QOVIX_AGENT_BIN" "$HSW/qovix_agent"
    cat >"$HSW/qovix_lockscreen" <<EOF
#!/bin/sh
echo "\$(date +%T) qovix_lockscreen (stand-in): the workstation is locked" >>"$LOCK_OUT"
EOF
    chmod 0755 "$HSW/qovix_lockscreen"
    # The agent's settings: lock the workstation when a session ends.
    printf '[Features]\nLockWorkstation=1\n' >>"$AGENT_CFG"
    # The agent logs at debug level, so that the session's steps show in the
    # shared log. The demo's X server takes no cookie, so the daemon need not
    # wait for one. The logged-in user is root, for whom the agent may run.
    cat >/etc/qovixhostswd.conf <<CONF
DaemonLogLevel=3
LogDirLocation=tmp/qovix_demo/log
DaemonStartDelay=0
DaemonXAuthDelay=0
DaemonRootQovixAgent=1
HostSWLogLevel=4
HostSWRestartDelay=1
HostSWPath=$HSW
CONF
}

# lock_runs N: the lock utility has run at least N times.
lock_runs() {
    [ "$(lock_count)" -ge "$1" ]
}

lock_count() {
    if [ -f "$LOCK_OUT" ]; then wc -l <"$LOCK_OUT"; else echo 0; fi
}

step_daemon_starts_agent() {
    step "the root daemon starts and runs the agent"
    install_programs
    "$QOVIXHOSTSWD_BIN" >"$QX_WORK/daemon.out" 2>&1
    say "qovixhostswd started (settings in /etc/qovixhostswd.conf, programs in $HSW; /etc and /tmp are the demo's private ones)"
    if ! qx_wait_file /tmp/qovixhostsw.pid 20 >/dev/null; then
        say "the agent did not start within 20 s"
        return 0
    fi
    say "the daemon found root logged in on :0 (DaemonRootQovixAgent=1 lets the agent run for root)"
    say "and started $(agent_name) through its start script with su: pid $(cat /tmp/qovixhostsw.pid)"
    if wait_log "start state = QYRA_AGENT_GUI_DISCONNECTED_STATE" 20; then
        say "the agent checks the card once a second; no session yet"
    fi
    if log_has "using '$HSW/qovix_lockscreen' to lock the workstation"; then
        say "it found the lock utility beside itself: $HSW/qovix_lockscreen"
    fi
}

agent_name() {
    if [ "$FORM" = legacy ]; then echo "the legacy-X qovix_agent"; else echo qovix_agent; fi
}

# The client's monitors, as the card reports them: MonB first (slot 0) on
# the left, then MonA (slot 1) on its right, MonA primary. The client draws
# the cursor itself: it takes ARGB shapes up to 64x64 and caches four.
client_set() {
    local i mona_w mona_h
    IFS=x read -r mona_w mona_h <<<"$CLIENT_MONA_SIZE"
    for i in 2 3; do
        qx_simctl slot cache $i x=0 y=0 w=0 h=0 rot=0 rate=0 vid= pid= serial= name= >/dev/null
    done
    qx_simctl slot cache 0 x=0 y=0 w=1280 h=1024 rot=0 rate=60 \
        vid=DEL pid=A0B1 serial=2002 name=MonB >/dev/null
    qx_simctl slot cache 1 x=1280 y=0 w="$mona_w" h="$mona_h" rot=0 rate=60 \
        vid=ACR pid=1234 serial=1001 name=MonA >/dev/null
    qx_simctl set cache_topo primary=1 >/dev/null
    qx_simctl set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 cur_shape_bmp_alpha=1 \
        cur_shape_max_size_supported=1 cur_shape_max_size_x=64 cur_shape_max_size_y=64 \
        cur_shape_cache_size_supported=1 cur_shape_cache_size=16384 \
        cur_shape_caches_supported=1 cur_shape_caches=4 usb_supported=1 usb_enable=1 \
        cur_shape_fadeout_supported=1 cur_shape_fadeout_enable=1 >/dev/null
}

step_client_connects() {
    step "a client connects with two monitors"
    client_set
    qx_simctl log clear >/dev/null
    qx_simctl session connect ip=$CLIENT_IP mac=$CLIENT_MAC >/dev/null
    say "the client's layout: slot 0 MonB 1280x1024 at 0,0; slot 1 MonA $CLIENT_MONA_SIZE at 1280,0 (primary)"
    say "it draws the pointer itself: colour shapes up to 64x64, four kept in its cache"
    say "card: $(session_text)"
}

# states_seen: the session states the agent went through, in order.
states_seen() {
    sed -n 's/.*start state = QYRA_AGENT_GUI_//p' "$DEMO_LOG" | sed 's/_STATE//' | uniq | paste -sd ' '
}

step_layout_pushed() {
    step "the agent follows the session and pushes the client's layout into X"
    local defer
    wait_log "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 60 || return 0
    say "states it went through: $(states_seen)"
    defer=$(grep -cF "Scheduling reading of the host topology because #host disp < #client disp" "$DEMO_LOG" || true)
    say "the host showed 1 monitor and the client 2: it read the host's layout again $defer times before pushing"
    say "push method: the xrandr command (the agent's default, -topo 22, bits 0x16); it ran, one second apart:"
    grep -F "| /usr/bin/xrandr " "$DEMO_LOG" |
        sed -E "s/^[^ ]+ ([^ ]+) .*\| /\1 /; s/ --output 'DUMMY2' --off.*/ --output 'DUMMY2' --off .../" |
        show_indented || say "(no xrandr command in the log)"
    say "(the log cuts long lines: both runs also switch the other outputs off; the first one sets"
    say " the screen 200 pixels larger each way with --fb, the second lets xrandr fit it to the monitors)"
    if log_has "Successfully pushed client topo!!!"; then
        say "the agent logged: Successfully pushed client topo!!!"
    fi
    say "the session settled in the check state: the agent now compares the layouts once a second"
}

step_host_layout_after() {
    step "the host's layout after the push: xrandr --current"
    xrandr_view | show_indented
    say "MonB (DUMMY1) on the left, MonA (DUMMY0) on its right and primary, as the client has them"
}

step_card_host_topology() {
    step "the host's layout as the card received it"
    card_slots
    say "slot 0 holds MonB's screen and slot 1 MonA's: the client's order, not the X server's"
    say "requests in order: $(sim_codes 0x7841 0x7910)(0x7841 the host topology, then 0x7910 the pointer layout)"
}

# card_slots: the four display slots of the last host topology at the card.
card_slots() {
    local i
    for i in 0 1 2 3; do
        say "slot $i: $(slot_text "$(qx_sim_get host_topo slot$i)")"
    done
}

cursor_enabled() {
    [ "$(qx_sim_get feat_en value)" = 1 ]
}

# cursor_set GLYPH NAME CODE: the helper sets the X root cursor to the core
# font's GLYPH; waits for the card's next request CODE and says what the
# client now shows.
cursor_set() {
    local n answer shown
    n=$(($(sim_count "$3") + 1))
    echo "font $1" >&"${CURSOR_TOOL[1]}"
    read -r -t 5 answer <&"${CURSOR_TOOL[0]}" || answer=
    if [ "$answer" != ok ] || ! qx_simctl wait code="$3" count=$n timeout=3000 >/dev/null; then
        say "X cursor set to $2 (glyph $1): no request $3 within 3 s"
        return 0
    fi
    shown=$(qx_simctl get cursor)
    say "X cursor set to $2 (glyph $1) -> request $3; the client shows it from its cache slot" \
        "$(kv "$shown" shown | sed 's/^slot://'): $(kv "$shown" w)x$(kv "$shown" h)," \
        "hot spot $(kv "$shown" hot_x),$(kv "$shown" hot_y), $(kv "$shown" len) bytes"
}

sim_count() {
    qx_simctl log | grep -c "code=$1 " || true
}

# kv TEXT KEY: the value of KEY=value in TEXT.
kv() {
    printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

step_cursor() {
    step "the client's local cursor follows the host cursor"
    if ! qx_wait_for "the local cursor" 20 cursor_enabled >/dev/null; then
        say "the card did not report the client's local cursor enabled within 20 s"
        return 0
    fi
    say "the agent enabled the client's local cursor (card: feature enable value 1)"
    qx_simctl log clear >/dev/null
    # A helper sets the root window's cursor and stays connected until the
    # demo ends (the cursor of a client that has gone can no longer be read);
    # XCURSOR_CORE=1 keeps the core font's shapes.
    coproc CURSOR_TOOL { env -u LD_PRELOAD XCURSOR_CORE=1 "$QX_CURSOR_TOOL"; }
    cursor_set 150 watch 0x7906
    cursor_set 68 left_ptr 0x7906
    cursor_set 150 watch 0x7907
    say "card: $(sim_count 0x7906) bitmap request(s) (0x7906), $(sim_count 0x7907) cache hit(s) (0x7907):"
    say "the watch went out once; the second time only its cache slot was named"
    cursor_move 960 540
}

# cursor_move X Y: moves the X pointer and says where the card was told it is.
cursor_move() {
    local n w h x y
    read -r w h < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p' | head -1)
    # A pointer already there would send nothing new: it is moved away first.
    if [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd,)" = "$1,$2" ]; then
        n=$(qx_sim_get pos_if_new count)
        xdotool mousemove $(($1 + 100)) "$2"
        qx_wait_for "a new position" 5 pos_count_above "$n" >/dev/null || true
    fi
    n=$(qx_sim_get pos_if_new count)
    xdotool mousemove "$1" "$2"
    if ! qx_wait_for "a new position" 5 pos_count_above "$n" >/dev/null; then
        say "pointer moved to $1,$2: no position request within 5 s"
        return 0
    fi
    x=$(qx_sim_get pos_if_new x)
    y=$(qx_sim_get pos_if_new y)
    say "pointer moved to $1,$2 on the ${w}x${h} screen (xdotool) -> card position $x,$y"
    say "(the screen scaled to 0..65535 each way: $1*65535/$w = $(($1 * 65535 / w)), $2*65535/$h = $(($2 * 65535 / h)))"
}

pos_count_above() {
    [ "$(qx_sim_get pos_if_new count)" -gt "$1" ]
}

# Numbers for the Stats and Image pages to show.
card_statistics_set() {
    qx_simctl set sess_stat tx_pkt_cnt=5000000000 rx_pkt_cnt=4200000 rx_pkt_loss_cnt=12 \
        tx_byte_cnt=6800000000 rx_byte_cnt=310000000 bw_active_limit=90000 bw_cur=42000 \
        bw_min=1200 bw_max=88000 latency_cur=14 latency_min=9 latency_max=31 \
        frame_rate_0=30 frame_rate_1=24 >/dev/null
    qx_simctl set img qual=65 >/dev/null
}

# tray_shot FILE: the tray (trayer's top-level window, which holds the
# agent's icon) as an image.
tray_shot() {
    local w parent
    w=$(settings_tray_icon) || return 1
    while parent=$(xwininfo -id "$w" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\) .*/\1/p') &&
        [ -n "$parent" ] && ! xwininfo -id "$w" -tree | grep -q 'Parent window id: .*(the root window)'; do
        w=$parent
    done
    env -u LD_PRELOAD import -window "$w" "$1" 2>/dev/null
}

# dialog_shots TAB...: saves the named tabs of the shown dialog as
# SHOTS/<prefix><tab>.png (prefix in SHOT_PREFIX) and says where.
dialog_shots() {
    local n=0 tab file
    for tab in $SETTINGS_TABS; do
        case " $* " in *" $tab "*)
            settings_tab $n
            file=$SHOTS/${SHOT_PREFIX:-}$tab.png
            if settings_shot "$file"; then say "$tab tab: $file"; else say "$tab tab: no screenshot"; fi ;;
        esac
        n=$((n + 1))
    done
}

# settings_close: a click on the dialog's "Close" button; waits for it to hide.
settings_close() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$SETTINGS_WIN")"
    xdotool mousemove --window "$SETTINGS_WIN" $((WIDTH - 60)) $((HEIGHT - 24)) click 1
    if qx_wait_for "the dialog to close" 10 settings_hidden >/dev/null; then
        say "\"Close\" hid the dialog; the agent runs on"
    fi
}

settings_hidden() {
    [ -z "$(settings_window)" ]
}

# settings_dialog_open: the dialog opened from the tray icon, or says why not.
settings_dialog_open() {
    if ! settings_open 20 >/dev/null; then
        say "the settings dialog did not open from the tray icon within 20 s"
        return 1
    fi
    say "a left click on the icon opened \"$SETTINGS_TITLE\"; screenshots:"
}

step_tray_and_dialog() {
    step "the tray icon and the settings dialog's six tabs"
    card_statistics_set
    mkdir -p "$SHOTS"
    if qx_wait_for "the tray icon" 20 settings_tray_icon_shown >/dev/null && tray_shot "$SHOTS/tray.png"; then
        say "the agent's icon is in the tray (root is logged in locally): $SHOTS/tray.png"
    else
        say "no tray icon within 20 s"
        return 0
    fi
    settings_dialog_open || return 0
    dialog_shots Features Monitors Stats Net Image About
    settings_close
}

step_info() {
    step "qovix_agent -info (host and card information)"
    "${AGENT_ENV[@]}" "$QOVIX_AGENT_BIN" -info 2>&1 | show_indented || true
}

step_disconnect_and_lock() {
    step "qovix_agent -disconnect: the session ends and the workstation is locked"
    local mark locks
    mark=$(log_mark)
    locks=$(lock_count)
    "${AGENT_ENV[@]}" "$QOVIX_AGENT_BIN" -disconnect >/dev/null 2>&1 || true
    say "card: disconnect requests received: $(qx_sim_get disc count) (reason code $(qx_sim_get disc reason))"
    say "card: $(session_text)"
    if qx_wait_for "the lock at the disconnect" 10 lock_runs $((locks + 1)) >/dev/null; then
        say "the agent saw the session end and ran the lock utility, which printed:"
        tail -n 1 "$LOCK_OUT" | show_indented
    else
        say "the lock utility did not run within 10 s"
    fi
    if qx_wait_for "the disconnected state" 10 log_since_has "$mark" \
        "start state = QYRA_AGENT_GUI_DISCONNECTED_STATE" >/dev/null; then
        say "the agent is back in the disconnected state, waiting for the next client"
    fi
}

step_daemon_stop() {
    step "stopping the daemon (SIGQUIT to its process group, as an init script does)"
    kill -QUIT -- "-$(cat /var/run/qovixhostswd.pid)"
    qx_wait_log_line "$DEMO_LOG" "Terminated" 20 >/dev/null || say "the daemon did not log its end within 20 s"
    local sets alg tablet
    sets=$(qx_sim_get driver_cfg count)
    if [ "${sets:-0}" -gt 0 ]; then
        alg=$([ "$(qx_sim_get driver_cfg evt_alg)" = 0 ] && echo absolute || echo relative)
        tablet=$([ "$(qx_sim_get driver_cfg tablet)" = 0 ] && echo off || echo on)
        say "the daemon ended; card: the driver's cursor mode was set back to $alg pointer, tablet mode $tablet"
    else
        say "card: the driver's cursor mode was never set"
    fi
}

step_shared_log() {
    step "the shared log of daemon and agent: its informational lines"
    cp "$DEMO_LOG" "$KEPT_LOG"
    grep -vF "[D]" "$DEMO_LOG" | show_indented || true
    if log_has "disp_topology_send | invalid argument: 0 X 0"; then
        say "(the error line 'invalid argument: 0 X 0' is expected: at start the agent clears the card's"
        say " host topology before it knows a screen size, and the link refuses to send a 0x0 one)"
    fi
    if log_has "force_local_cursor_update | force_local_cursor_update"; then
        say "(the 'force_local_cursor_update' lines are logged at error level on purpose: they mark where"
        say " the agent sent the current cursor shape as the client's local cursor was switched on)"
    fi
    if log_has "Gtk-WARNING"; then
        say "(the agent's standard error goes into the log too: the Gtk-WARNING is the toolkit's, drawing"
        say " the dialog)"
    fi
    say "the whole log, the agent's debug lines included, is kept in $KEPT_LOG"
}

# The demo's own X clients (the cursor helper, the tray) end before the X
# server does, so none of them reports a broken connection.
x_clients_stop() {
    if [ -n "${CURSOR_TOOL_PID:-}" ]; then
        kill "$CURSOR_TOOL_PID" 2>/dev/null || true
        wait "$CURSOR_TOOL_PID" 2>/dev/null || true
    fi
    qx_tray_stop
}

# ---------------------------------------------------------------- legacy-X form

# Xorg with the dummy driver and two X screens, the second right of the
# first, joined by Xinerama into one desktop (RandR is then off).
step_legacy_x_server() {
    step "the workstation's X server: two X screens side by side, joined by Xinerama"
    legacy_xorg_start 1920x1200 1280x1024 >/dev/null
    say "Xorg on :0 (dummy driver): screen 1 is 1920x1200, screen 2 1280x1024 right of it"
    xdpyinfo -ext XINERAMA | sed -n 's/^ *\(head #[0-9]*: .*\)/\1/p' | show_indented
}

# The mapping the legacy Monitors page stores when the user picks, for each
# X screen, the client monitor that shows it: screen 1 on MonA (monitor 2 of
# the client), screen 2 on MonB (monitor 1). Each entry names the monitor by
# its EDID texts and keeps the screen's geometry, by which the agent later
# sees whether the screens changed.
step_legacy_mapping() {
    step "the user's mapping of X screens to client monitors (as the Monitors page stores it)"
    mapping_store "ACR 1234 1001 1920 1200 0 0 2" "DEL A0B1 2002 1280 1024 1920 0 1"
    say "settings file $AGENT_CFG:"
    show_indented <"$AGENT_CFG"
    say "screen 1 (1920x1200 at 0,0) -> Monitor 2, MonA; screen 2 (1280x1024 at 1920,0) -> Monitor 1, MonB"
}

step_legacy_topology_sent() {
    step "the agent follows the session and sends the mapped layout"
    if log_has "Xinerama is active"; then
        say "at start it read the host's screens through Xinerama: $(log_text 'screens detected, primary')"
    fi
    wait_log "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 60 || return 0
    say "states it went through: $(states_seen)"
    say "it does not change the X layout; it tells the card which client monitor shows each screen"
    card_slots
    say "slot 0 (Monitor 1, MonB) holds screen 2; slot 1 (Monitor 2, MonA) holds screen 1, as mapped"
}

# log_text TEXT: the message of the first shared log line holding TEXT.
log_text() {
    grep -F -- "$1" "$DEMO_LOG" | head -1 | sed "s/.*| //"
}

step_legacy_monitors_page() {
    step "the legacy Monitors page: each X screen and the client monitor that shows it"
    mkdir -p "$SHOTS"
    qx_wait_for "the tray icon" 20 settings_tray_icon_shown >/dev/null || {
        say "no tray icon within 20 s"
        return 0
    }
    settings_dialog_open || return 0
    SHOT_PREFIX=legacy- dialog_shots Monitors
    say "(in this build the screens' rows are choices the user edits; Apply stores them as above)"
    settings_close
}

main() {
    echo "One session of the Qovix host software: a simulated card and a private X server stand in"
    echo "for the real ones. Each step starts with a line '== ...'; lines with '|' are programs' output."
    step_card_and_network
    step_x_server
    step_host_layout_before
    step_desktop
    step_daemon_starts_agent
    step_client_connects
    step_layout_pushed
    step_host_layout_after
    step_card_host_topology
    step_cursor
    step_tray_and_dialog
    step_info
    step_disconnect_and_lock
    step_daemon_stop
    step_shared_log
    x_clients_stop
    qx_x_stop
    qx_sim_stop
}

main_legacy() {
    echo "One session of the legacy-X Qovix agent, for X servers without RandR outputs: a simulated"
    echo "card and a private X server with two screens stand in for the real ones. Each step starts"
    echo "with a line '== ...'; lines with '|' are programs' output."
    CLIENT_MONA_SIZE=1920x1200
    step_card_and_network
    step_legacy_x_server
    step_desktop
    step_legacy_mapping
    step_daemon_starts_agent
    step_client_connects
    step_legacy_topology_sent
    step_legacy_monitors_page
    step_disconnect_and_lock
    step_daemon_stop
    step_shared_log
    x_clients_stop
    qx_x_stop
    qx_sim_stop
}

. "$QOVIX_SOURCE_DIR/tests/gui/settings_dialog_lib.sh"
case "$FORM" in
legacy)
    # The legacy program, its X server and the mapping's settings file form.
    . "$QOVIX_SOURCE_DIR/tests/legacy/legacy_lib.sh"
    main_legacy
    ;;
*) main ;;
esac
