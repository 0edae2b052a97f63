#!/usr/bin/env bash
# One session of the whole system against the simulated card and Xorg with
# the dummy driver, run inside private namespaces by scripts/demo/run. Each
# step is one function below; `main` at the end lists them in order, so a new
# step is a new function and one more line there.
set -euo pipefail
demo=$(cd "$(dirname "$0")" && pwd)
. "$demo/demo_lib.sh"
ulimit -c 0

# The workstation's own network interface, as `-info` lists it.
HOST_IF=qxdemo0 HOST_IP=198.51.100.20 HOST_MAC=02:00:5e:10:00:20
CLIENT_IP=192.0.2.77
# The programs' directory (the daemon's HostSWPath) and the shared log.
HSW=/tmp/qovix_demo/bin
DEMO_LOG=/tmp/qovix_demo/log/qovixhostsw.0.log
# The stand-in lock utility writes its line here.
LOCK_OUT=$QX_WORK/lockscreen.out
# The whole shared log is kept here after the demo.
KEPT_LOG=$QOVIX_BUILD_DIR/demo-session.log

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

# The programs go into one directory, as an installation has them: the
# daemon's start and X authority scripts (stand-ins), the agent, and beside
# it a stand-in lock utility that writes one line. Nobody is logged in on the
# display (a `who` stand-in says so), so the daemon runs the agent as root.
install_programs() {
    mkdir -p "$HSW"
    cp "$demo/qovix_starthostsw" "$demo/qovix_xauthority" "$HSW/"
    cp "$QOVIX_AGENT_BIN" "$HSW/qovix_agent"
    cat >"$HSW/qovix_lockscreen" <<EOF
#!/bin/sh
echo "\$(date +%T) qovix_lockscreen (stand-in): the workstation is locked" >>"$LOCK_OUT"
EOF
    chmod 0755 "$HSW/qovix_lockscreen"
    printf '#!/bin/sh\nexit 0\n' >"$QX_WORK/who-nobody"
    qx_bind_stub /usr/bin/who "$QX_WORK/who-nobody"
    # The agent's settings (root's, as the agent runs as root): lock the
    # workstation when a session ends.
    printf '[Features]\nLockWorkstation=1\n' >"$HOME/.qovix_agent"
    # The agent logs at debug level, so that the session's steps show in the
    # shared log. The demo's X server takes no cookie, so the daemon need not
    # wait for one.
    cat >/etc/qovixhostswd.conf <<CONF
DaemonLogLevel=3
LogDirLocation=tmp/qovix_demo/log
DaemonStartDelay=0
DaemonXAuthDelay=0
HostSWLogLevel=4
HostSWRestartDelay=1
HostSWPath=$HSW
CONF
}

# lock_runs N: the lock utility has run at least N times.
lock_runs() {
    [ -f "$LOCK_OUT" ] && [ "$(wc -l <"$LOCK_OUT")" -ge "$1" ]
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
    say "the daemon started qovix_agent through its start script: pid $(cat /tmp/qovixhostsw.pid)"
    if wait_log "start state = QYRA_AGENT_GUI_DISCONNECTED_STATE" 20; then
        say "the agent checks the card once a second; no session yet"
    fi
    if log_has "using '$HSW/qovix_lockscreen' to lock the workstation"; then
        say "it found the lock utility beside itself: $HSW/qovix_lockscreen"
    fi
    # The agent's first look at the card counts as a change of the session
    # link: with no session and the lock setting on, it locks once at start.
    if qx_wait_for "the lock at start" 5 lock_runs 1 >/dev/null; then
        say "finding no session at its first look, it ran the lock utility once (the lock setting is on)"
    fi
}

# The client's monitors, as the card reports them: MonB first (slot 0) on
# the left, then MonA (slot 1) on its right, MonA primary.
client_topology_set() {
    local i
    for i in 2 3; do
        qx_simctl slot cache $i x=0 y=0 w=0 h=0 rot=0 rate=0 vid= pid= serial= name= >/dev/null
    done
    qx_simctl slot cache 0 x=0 y=0 w=1280 h=1024 rot=0 rate=60 \
        vid=DEL pid=A0B1 serial=2002 name=MonB >/dev/null
    qx_simctl slot cache 1 x=1280 y=0 w=1920 h=1080 rot=0 rate=60 \
        vid=ACR pid=1234 serial=1001 name=MonA >/dev/null
    qx_simctl set cache_topo primary=1 >/dev/null
}

step_client_connects() {
    step "a client connects with two monitors"
    client_topology_set
    qx_simctl log clear >/dev/null
    qx_simctl session connect ip=$CLIENT_IP mac=00-11-22-33-44-55 >/dev/null
    say "the client's layout: slot 0 MonB 1280x1024 at 0,0; slot 1 MonA 1920x1080 at 1280,0 (primary)"
    say "card: $(session_text)"
}

step_layout_pushed() {
    step "the agent follows the session and pushes the client's layout into X"
    local states defer
    wait_log "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 60 || return 0
    states=$(sed -n 's/.*start state = QYRA_AGENT_GUI_//p' "$DEMO_LOG" | sed 's/_STATE//' | uniq | paste -sd ' ')
    say "states it went through: $states"
    defer=$(grep -cF "Scheduling reading of the host topology because #host disp < #client disp" "$DEMO_LOG" || true)
    say "the host showed 1 monitor and the client 2: it read the host's layout again $defer times before pushing"
    say "push method: the xrandr command (the agent's default, -topo 0x16); it ran, one second apart:"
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
    local i
    for i in 0 1 2 3; do
        say "slot $i: $(slot_text "$(qx_sim_get host_topo slot$i)")"
    done
    say "slot 0 holds MonB's screen and slot 1 MonA's: the client's order, not the X server's"
    say "requests in order: $(sim_codes 0x7841 0x7910)(0x7841 the host topology, then 0x7910 the pointer layout)"
}

step_info() {
    step "qovix_agent -info (host and card information)"
    "${AGENT_ENV[@]}" "$QOVIX_AGENT_BIN" -info 2>&1 | show_indented || true
}

step_disconnect_and_lock() {
    step "qovix_agent -disconnect: the session ends and the workstation is locked"
    local mark
    mark=$(log_mark)
    "${AGENT_ENV[@]}" "$QOVIX_AGENT_BIN" -disconnect >/dev/null 2>&1 || true
    say "card: disconnect requests received: $(qx_sim_get disc count) (reason code $(qx_sim_get disc reason))"
    say "card: $(session_text)"
    if qx_wait_for "the lock at the disconnect" 10 lock_runs 2 >/dev/null; then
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
    say "the whole log, the agent's debug lines included, is kept in $KEPT_LOG"
}

main() {
    echo "One session of the Qovix host software: a simulated card and a private X server stand in"
    echo "for the real ones. Each step starts with a line '== ...'; lines with '|' are programs' output."
    step_card_and_network
    step_x_server
    step_host_layout_before
    step_daemon_starts_agent
    step_client_connects
    step_layout_pushed
    step_host_layout_after
    step_card_host_topology
    step_info
    step_disconnect_and_lock
    step_daemon_stop
    step_shared_log
    qx_x_stop
    qx_sim_stop
}

main
