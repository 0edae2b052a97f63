# Helpers of the legacy-X agent's scenarios: the legacy program against the
# simulated card and X servers without RandR outputs in use (Xinerama heads,
# one X screen, several X screens), inside ns_run.sh's namespaces.
if [ -z "${QOVIX_LEGACY_AGENT_BIN:-}" ]; then
    echo "SKIP: the legacy-X agent is not part of this build"
    exit 77
fi
QOVIX_MAIN_AGENT_BIN=${QOVIX_AGENT_BIN:-}
QOVIX_AGENT_BIN=$QOVIX_LEGACY_AGENT_BIN
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"

AGENT_LOG="$QX_WORK/agent.out"
CFG="$HOME/.qovix_agent"

legacy_x_ready() {
    DISPLAY=$1 xdpyinfo >/dev/null 2>&1
}

# legacy_xorg_start SCREEN...: Xorg with the dummy driver, one X screen per
# argument ("WxH"), the screens side by side (each right of the one before)
# under Xinerama. Exports DISPLAY=:0; sets QX_X_PID.
legacy_xorg_start() {
    local dir="$QX_WORK/xorg" i=0 size layout=""
    mkdir -p -m 0755 "$dir"
    chown nobody "$dir"
    {
        printf 'Section "ServerFlags"\n  Option "AutoAddDevices" "false"\n  Option "DontVTSwitch" "true"\n  Option "Xinerama" "on"\nEndSection\n'
        printf 'Section "Monitor"\n  Identifier "mon"\n  HorizSync 5.0 - 1000.0\n  VertRefresh 5.0 - 200.0\nEndSection\n'
        for size in "$@"; do
            printf 'Section "Device"\n  Identifier "d%d"\n  Driver "dummy"\n  VideoRam 64000\n  Screen %d\nEndSection\n' $i 0
            printf 'Section "Screen"\n  Identifier "s%d"\n  Device "d%d"\n  Monitor "mon"\n  DefaultDepth 24\n  SubSection "Display"\n    Depth 24\n    Virtual %s\n  EndSubSection\nEndSection\n' \
                $i $i "${size/x/ }"
            if [ $i = 0 ]; then
                layout+="  Screen 0 \"s0\"\n"
            else
                layout+="  Screen $i \"s$i\" RightOf \"s$((i - 1))\"\n"
            fi
            i=$((i + 1))
        done
        printf 'Section "ServerLayout"\n  Identifier "l"\n%bEndSection\n' "$layout"
    } >"$dir/xorg.conf"
    mkdir -p -m 1777 /tmp/.X11-unix
    env -u LD_PRELOAD setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
        /usr/lib/xorg/Xorg :0 -noreset -nolisten tcp -config "$dir/xorg.conf" \
        -logfile "$dir/Xorg.0.log" >"$dir/stderr" 2>&1 &
    QX_X_PID=$!
    # Xinerama switches RandR off: xdpyinfo tells when the server answers.
    qx_wait_for "Xorg (dummy, $# screens) on :0" 30 legacy_x_ready :0 ||
        { cat "$dir/stderr" "$dir/Xorg.0.log" >&2; return 1; }
    export DISPLAY=:0
}

# legacy_agent_start [ARG...]: the legacy agent at debug level, its log in
# AGENT_LOG; returns once its first heartbeat ran.
legacy_agent_start() {
    : >"$AGENT_LOG"
    agent_start agent -ll 4 -ld "$QX_WORK/log" "$@"
    qx_wait_log_line "$AGENT_LOG" "start state =" 60
}

legacy_agent_stop() {
    [ -n "${AGENT_PID:-}" ] || return 0
    agent_kill "$AGENT_PID"
    unset AGENT_PID
    rm -f "$LOCK_FILE"
}

# The simulated card with a user on the display; no session yet.
legacy_card() {
    qx_sim_start || exit 1
    qx_stub_who
}

# mapping_store SCREEN1 SCREEN2...: the connected client's stored mapping in
# the settings file, one "VID PID SERIAL W H X Y MON" per screen, with the
# monitor count MONITORS (default 2).
mapping_store() {
    local n=0 s vid pid serial w h x y mon
    {
        printf '[%s/Monitors]\nMonitorCount=%s\nScreenCount=%s\n' "$CLIENT_MAC" "${MONITORS:-2}" $#
        for s in "$@"; do
            n=$((n + 1))
            read -r vid pid serial w h x y mon <<<"$s"
            printf '[%s/Monitors/Monitor%d]\nVendorID=%s\nProductID=%s\nSerialNumber=%s\n' \
                "$CLIENT_MAC" $n "$vid" "$pid" "$serial"
            printf 'SizeX=%s\nSizeY=%s\nPositionX=%s\nPositionY=%s\nMon=%s\n' "$w" "$h" "$x" "$y" "$mon"
        done
    } >"$CFG"
}

# The settings file holds the client's Monitors group.
mapping_stored() {
    grep -qF "[$CLIENT_MAC/Monitors]" "$CFG" 2>/dev/null
}
