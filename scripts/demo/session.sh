#!/usr/bin/env bash
# One session of the whole system against the simulated card, run inside
# private namespaces by scripts/demo: the root daemon starts the agent through
# the start script, a client connects, the settings dialog is opened from the
# tray icon and some of its tabs are saved as screenshots (in
# $QOVIX_BUILD_DIR/demo-shots), the agent answers `-info` and ends the session
# with `-disconnect`, and the daemon is stopped the way an init script stops
# it. Prints what the card saw and the shared log.
set -euo pipefail
. "$QOVIX_TEST_LIB/common.sh"
. "$QOVIX_SOURCE_DIR/tests/gui/settings_dialog_lib.sh"
demo=$(cd "$(dirname "$0")" && pwd)
ulimit -c 0

# The workstation's own network interface, as `-info` lists it.
host_if=qxdemo0 host_ip=198.51.100.20 host_mac=02:00:5e:10:00:20

hsw=/tmp/qovix_demo/bin
logfile=/tmp/qovix_demo/log/qovixhostsw.0.log
mkdir -p "$hsw"
cp "$demo/qovix_starthostsw" "$demo/qovix_xauthority" "$hsw/"
ln -s "$QOVIX_AGENT_BIN" "$hsw/qovix_agent"
# The demo's X server takes no cookie, so the daemon need not wait for one.
cat >/etc/qovixhostswd.conf <<CONF
DaemonLogLevel=3
LogDirLocation=tmp/qovix_demo/log
DaemonStartDelay=0
DaemonXAuthDelay=0
HostSWLogLevel=3
HostSWRestartDelay=1
HostSWPath=$hsw
DaemonRootQovixAgent=1
CONF

step() { printf '\n== %s\n' "$*"; }

# session_text: the card's session link in words.
session_text() {
    local flags peer trans
    flags=$(qx_sim_get sess_link flags)
    peer=$(qx_sim_get sess_link peer_ip)
    trans=$(qx_sim_get sess_link trans_cnt)
    if [ "$((flags & 1))" = 1 ]; then
        echo "session active with client $peer (session changes so far: $trans)"
    else
        echo "no session (last client $peer; session changes so far: $trans)"
    fi
}

step "card, network and X server"
qx_sim_start
qx_simctl set link_info link_state=1 speed=3 flags=1 mac=00-90-FB-11-22-33 >/dev/null
qx_simctl set ipv4 flags=1 ip=192.0.2.10 mask=255.255.255.0 gw=192.0.2.1 >/dev/null
echo "simulated card at $QOVIX_SIM_DIR: IP 192.0.2.10, MAC 00-90-FB-11-22-33"
# A veth pair stands in for the workstation's network card.
ip link add "$host_if" address "$host_mac" type veth peer name "${host_if}p"
ip addr add "$host_ip/24" dev "$host_if"
ip link set "${host_if}p" up
ip link set "$host_if" up
echo "workstation interface $host_if: IP $host_ip, MAC $host_mac"
qx_xvfb_start
echo "Xvfb on :0"
qx_tray_start
echo "a system tray (trayer) for the agent's icon"
# root is logged in on the display (the configuration lets the agent run as
# root): the daemon runs the agent through su, and the agent, seeing a local
# login, puts its icon in the tray. The stand-in su keeps the environment.
qx_stub_who "root     :0           2026-01-01 10:00   ?          1234 (:0)"
qx_stub_su

step "the daemon starts and runs the agent"
"$QOVIXHOSTSWD_BIN"
echo "daemon started (exit $?)"
qx_wait_file /tmp/qovixhostsw.pid 20
echo "agent running, pid $(cat /tmp/qovixhostsw.pid)"

step "a client connects"
qx_simctl session connect ip=192.0.2.77 mac=00-11-22-33-44-55 >/dev/null
echo "card: $(session_text)"

step "the settings dialog, opened from the tray icon"
qx_simctl set sess_stat tx_pkt_cnt=5000000000 rx_pkt_cnt=4200000 rx_pkt_loss_cnt=12 \
    tx_byte_cnt=6800000000 rx_byte_cnt=310000000 bw_active_limit=90000 bw_cur=42000 bw_min=1200 \
    bw_max=88000 latency_cur=14 latency_min=9 latency_max=31 frame_rate_0=30 frame_rate_1=24 >/dev/null
qx_simctl set img qual=65 >/dev/null
shots=$QOVIX_BUILD_DIR/demo-shots
mkdir -p "$shots"
# The tabs whose screenshots are saved, by name.
DEMO_SHOT_TABS="Net Stats Image About"
if settings_open 20; then
    n=0
    for tab in $SETTINGS_TABS; do
        case " $DEMO_SHOT_TABS " in *" $tab "*)
            settings_tab $n
            settings_shot "$shots/$tab.png" && echo "saved $shots/$tab.png" ;;
        esac
        n=$((n + 1))
    done
    xdotool key --window "$SETTINGS_WIN" Escape 2>/dev/null || true
else
    echo "the settings dialog did not open"
fi

step "qovix_agent -info"
DISPLAY=:0 GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$QOVIX_AGENT_BIN" -info || true

step "qovix_agent -disconnect"
DISPLAY=:0 GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$QOVIX_AGENT_BIN" -disconnect || true
echo "card: disconnect requests received: $(qx_sim_get disc count) (reason code $(qx_sim_get disc reason))"
echo "card: $(session_text)"

step "stopping the daemon (SIGQUIT to its process group)"
kill -QUIT -- "-$(cat /var/run/qovixhostswd.pid)"
qx_wait_log_line "$logfile" "Terminated" 20 || echo "the daemon did not log its end within 20 s"
sets=$(qx_sim_get driver_cfg count)
if [ "${sets:-0}" -gt 0 ]; then
    alg=$([ "$(qx_sim_get driver_cfg evt_alg)" = 0 ] && echo absolute || echo relative)
    tablet=$([ "$(qx_sim_get driver_cfg tablet)" = 0 ] && echo off || echo on)
    echo "card: the driver's cursor mode was set to $alg pointer, tablet mode $tablet ($sets request(s))"
else
    echo "card: the driver's cursor mode was never set"
fi

step "the shared log ($logfile)"
cat "$logfile"
qx_tray_stop
qx_x_stop
qx_sim_stop
