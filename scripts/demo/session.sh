#!/usr/bin/env bash
# One session of the whole system against the simulated card, run inside
# private namespaces by scripts/demo: the root daemon starts the agent through
# the start script, a client connects, the agent answers `-info` and ends the
# session with `-disconnect`, and the daemon is stopped the way an init script
# stops it. Prints what the card saw and the shared log.
set -euo pipefail
. "$QOVIX_TEST_LIB/common.sh"
demo=$(cd "$(dirname "$0")" && pwd)
ulimit -c 0

hsw=/tmp/qovix_demo/bin
mkdir -p "$hsw"
cp "$demo/qovix_starthostsw" "$demo/qovix_xauthority" "$hsw/"
ln -s "$QOVIX_AGENT_BIN" "$hsw/qovix_agent"
cat >/etc/qovixhostswd.conf <<CONF
DaemonLogLevel=3
LogDirLocation=tmp/qovix_demo/log
DaemonStartDelay=0
HostSWLogLevel=3
HostSWRestartDelay=1
HostSWPath=$hsw
CONF

step() { printf '\n== %s\n' "$*"; }

step "card and X server"
qx_sim_start
qx_simctl set link_info link_state=1 speed=3 flags=1 mac=00-90-FB-11-22-33 >/dev/null
qx_simctl set ipv4 flags=1 ip=192.0.2.10 mask=255.255.255.0 gw=192.0.2.1 >/dev/null
qx_xvfb_start
# Nobody is logged in on the display: the agent runs as root.
printf '#!/bin/sh\nexit 0\n' >"$QX_WORK/who-nobody"
chmod +x "$QX_WORK/who-nobody"
qx_bind_stub /usr/bin/who "$QX_WORK/who-nobody"
echo "simulated card at $QOVIX_SIM_DIR, Xvfb on :0"

step "the daemon starts and runs the agent"
"$QOVIXHOSTSWD_BIN"
echo "daemon started (exit $?)"
qx_wait_file /tmp/qovixhostsw.pid 20
echo "agent running, pid $(cat /tmp/qovixhostsw.pid)"

step "a client connects"
qx_simctl session connect ip=192.0.2.77 mac=00-11-22-33-44-55 >/dev/null
qx_simctl get sess_link

step "qovix_agent -info"
DISPLAY=:0 GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$QOVIX_AGENT_BIN" -info || true

step "qovix_agent -disconnect"
DISPLAY=:0 GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$QOVIX_AGENT_BIN" -disconnect || true
qx_simctl get disc
qx_simctl get sess_link

step "stopping the daemon (SIGQUIT to its process group)"
kill -QUIT -- "-$(cat /var/run/qovixhostswd.pid)"
qx_wait_log_line /tmp/qovix_demo/log/qovixhostsw.0.log "Terminated" 20 || true
echo "driver cursor mode: $(qx_simctl get driver_cfg)"

step "the shared log (/tmp/qovix_demo/log/qovixhostsw.0.log)"
cat /tmp/qovix_demo/log/qovixhostsw.0.log
qx_x_stop
qx_sim_stop
