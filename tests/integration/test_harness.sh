#!/usr/bin/env bash
# The integration harness itself: isolation, the simulated card through the
# interposer, both X servers, the tray and the stand-ins.
. "$QOVIX_TEST_LIB/common.sh"

# ---- isolation: /tmp, /run and /etc are private (integration.machine_left_no_trace
# checks on the machine that the markers never arrive there)
# The file system mounted last on a directory (the machine may have its own
# mounts there).
top_fstype() { findmnt -n -o FSTYPE "$1" | tail -n 1; }
for d in /tmp /run /etc; do
    echo marker >"$d/qx-harness-marker"
done
qx_check_eq "/tmp is a private tmpfs" tmpfs "$(top_fstype /tmp)"
qx_check_eq "/run is a private tmpfs" tmpfs "$(top_fstype /run)"
qx_check_eq "/etc is an overlay" overlay "$(top_fstype /etc)"
qx_check "/etc takes writes" test -s /etc/qx-harness-marker
qx_check "the work dir is on the private /tmp" test -d "$QX_WORK"
qx_check_eq "only loopback in the network namespace" lo "$(ip -o link show | awk -F': ' '{print $2}' | tr '\n' ' ' | sed 's/ $//')"
qx_check_match "loopback is up" "$(ip -o link show lo)" "UP|UNKNOWN"
qx_check "the script does not run as pid 1" test "$$" -ne 1

# ---- the simulated card answers through the interposer
qx_sim_start
qx_simctl session connect ip=192.0.2.7 >/dev/null
out=$("$QOVIX_CARD_PROBE" hcc 0x7801)
qx_check_match "0x7801 answers the command map" "$out" "^result=0 errno=0 out=07000000"
out=$("$QOVIX_CARD_PROBE" hcc 0x7802 03000000)
qx_check_match "0x7802 answers the session link (flags 1, count 1)" "$out" "out=030000000101"
qx_check_match "the request log names the device and code" "$(qx_simctl log)" "dev=hcc code=0x7802 size=252 result=0"
qx_simctl absent hdc on >/dev/null
"$QOVIX_CARD_PROBE" hdc 0x7900 >/dev/null
qx_check_eq "an absent device fails to open" 2 $?
qx_check_eq "simctl get reads the state" 192.0.2.7 "$(qx_sim_get sess_link peer_ip)"
qx_sim_stop
"$QOVIX_CARD_PROBE" hcc 0x7801 >/dev/null
qx_check_eq "without a simulator there is no card" 2 $?

# ---- Xvfb: one output
qx_xvfb_start :0 -screen 0 1280x1024x24
qx_check_match "Xvfb answers xrandr" "$(xrandr -q)" "current 1280 x 1024"
qx_x_stop

# ---- Xorg with the dummy driver: sixteen outputs, and a tray
qx_xorg_dummy_start
outputs=$(xrandr -q | grep -c '^DUMMY')
qx_check_eq "Xorg (dummy) lists DUMMY0-DUMMY15" 16 "$outputs"
qx_check "the X server runs as nobody" test "$(ps -o user= -p "$QX_X_PID")" = nobody
if [ -n "${QX_SELECTION_OWNER:-}" ]; then
    qx_check "trayer owns _NET_SYSTEM_TRAY_S0" qx_tray_start
    qx_tray_stop
    qx_check "the tray owner is gone with trayer" qx_wait_for "tray loss" 5 qx_tray_gone
fi
qx_x_stop

# ---- stand-ins over system files
qx_stub_who
qx_check_match "who prints the fixture" "$(who)" "^tester +:0 "
printf '#!/bin/sh\necho stand-in nvidia-settings "$@"\n' >"$QX_WORK/nv"
qx_bind_stub /usr/bin/nvidia-settings "$QX_WORK/nv"
qx_check_eq "a stand-in for a missing program" "stand-in nvidia-settings -q x" "$(/usr/bin/nvidia-settings -q x)"
qx_stub_su
qx_check_eq "su runs the -c text" "hello" "$(su - tester -c 'echo hello')"
qx_check_eq "su records its argv" "su|-|tester|-c|echo hello|" "$(head -1 "$QX_WORK/su.argv" | tr '\0' '|' | sed 's|^/usr/bin/||')"

qx_summary
