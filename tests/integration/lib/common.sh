# Shell helpers for integration tests; source it from a script that runs under
# ns_run.sh (private /tmp, /run, /etc, network and PIDs; QX_WORK set).
#
# Environment from CTest (qovix_add_ns_test): QOVIX_BUILD_DIR, QOVIX_SIM_BIN,
# QOVIX_SIMCTL, QOVIX_SIM_PRELOAD, QOVIX_CARD_PROBE, QX_SELECTION_OWNER, and
# QOVIX_AGENT_BIN / QOVIXHOSTSWD_BIN when those programs are built.

if [ "${QX_IN_NS:-}" != 1 ] || [ -z "${QX_WORK:-}" ]; then
    echo "common.sh: run this test through ns_run.sh" >&2
    exit 2
fi

QX_PASSED=0
QX_FAILED=0
QX_TIMEOUT=${QX_TIMEOUT:-10} # default seconds for every wait

qx_log() {
    echo "[$(date +%H:%M:%S.%3N)] $*"
}

# ---------------------------------------------------------------- assertions

qx_pass() {
    QX_PASSED=$((QX_PASSED + 1))
    echo "PASS: $1"
}

qx_fail() {
    QX_FAILED=$((QX_FAILED + 1))
    echo "FAIL: $1"
}

# qx_check DESC CMD...: passes when CMD succeeds.
qx_check() {
    local desc=$1
    shift
    if "$@"; then qx_pass "$desc"; else qx_fail "$desc (command: $*)"; fi
}

# qx_check_eq DESC EXPECTED ACTUAL
qx_check_eq() {
    if [ "$2" = "$3" ]; then qx_pass "$1"; else qx_fail "$1 (expected '$2', got '$3')"; fi
}

# qx_check_match DESC TEXT REGEX (extended regular expression)
qx_check_match() {
    if printf '%s\n' "$2" | grep -Eq -- "$3"; then qx_pass "$1"; else qx_fail "$1 ('$3' not in: $2)"; fi
}

# qx_check_file_has DESC FILE TEXT (fixed text)
qx_check_file_has() {
    if grep -qF -- "$3" "$2" 2>/dev/null; then qx_pass "$1"; else qx_fail "$1 ('$3' not in $2)"; fi
}

# Prints "N passed, M failed"; the status is 0 only when nothing failed and
# something was checked. End a test script with: qx_summary
qx_summary() {
    echo "$QX_PASSED passed, $QX_FAILED failed"
    [ "$QX_FAILED" -eq 0 ] && [ "$QX_PASSED" -gt 0 ]
}

# ---------------------------------------------------------------- waiting

# qx_wait_for DESC SECONDS CMD...: retries CMD every 50 ms; false on time-out.
qx_wait_for() {
    local desc=$1 secs=$2
    shift 2
    local end=$((SECONDS + secs))
    until "$@" 2>/dev/null; do
        if [ "$SECONDS" -ge "$end" ]; then
            qx_log "timed out after ${secs}s waiting for $desc"
            return 1
        fi
        sleep 0.05
    done
}

# qx_wait_file PATH [SECONDS]
qx_wait_file() {
    qx_wait_for "file $1" "${2:-$QX_TIMEOUT}" test -e "$1"
}

# qx_wait_log_line FILE TEXT [SECONDS]: waits until FILE holds the fixed TEXT.
qx_wait_log_line() {
    qx_wait_for "'$2' in $1" "${3:-$QX_TIMEOUT}" grep -qF -- "$2" "$1"
}

# qx_wait_gone PID [SECONDS]: waits until the process has ended.
qx_wait_gone() {
    qx_wait_for "process $1 to end" "${2:-$QX_TIMEOUT}" bash -c "! kill -0 $1"
}

# ---------------------------------------------------------------- simulated card

# Starts the card simulator in QX_WORK/sim and hooks every later process to it
# (exports QOVIX_SIM_DIR and LD_PRELOAD). Sets QX_SIM_PID.
qx_sim_start() {
    local dir="$QX_WORK/sim"
    "$QOVIX_SIM_BIN" -d "$dir" >"$QX_WORK/sim.out" 2>"$QX_WORK/sim.err" &
    QX_SIM_PID=$!
    qx_wait_log_line "$QX_WORK/sim.out" ready || { cat "$QX_WORK/sim.err" >&2; return 1; }
    export QOVIX_SIM_DIR="$dir"
    export LD_PRELOAD="$QOVIX_SIM_PRELOAD"
}

qx_sim_stop() {
    [ -n "${QX_SIM_PID:-}" ] || return 0
    qx_simctl quit >/dev/null || true
    qx_wait_gone "$QX_SIM_PID" || kill -9 "$QX_SIM_PID" 2>/dev/null || true
    unset QX_SIM_PID LD_PRELOAD
}

# qx_simctl COMMAND...: one control command; prints the answer, fails on ERR.
qx_simctl() {
    "$QOVIX_SIMCTL" -d "$QOVIX_SIM_DIR" "$@"
}

# qx_sim_get WHAT KEY: one value of a `get` answer.
qx_sim_get() {
    qx_simctl get "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# ---------------------------------------------------------------- X servers

qx_x_ready() {
    DISPLAY=$1 xrandr -q >/dev/null 2>&1
}

# The X servers and the tray run without the card interposer.
# Starts Xvfb on :0 (or $1) with one screen (extra arguments go to Xvfb, e.g.
# -screen 0 1920x1080x24). Exports DISPLAY; sets QX_X_PID.
qx_xvfb_start() {
    local display=${1:-:0}
    shift || true
    [ $# -gt 0 ] || set -- -screen 0 1920x1080x24
    mkdir -p -m 1777 /tmp/.X11-unix
    env -u LD_PRELOAD Xvfb "$display" -noreset -nolisten tcp "$@" >"$QX_WORK/xvfb.log" 2>&1 &
    QX_X_PID=$!
    qx_wait_for "Xvfb on $display" "$QX_TIMEOUT" qx_x_ready "$display" || { cat "$QX_WORK/xvfb.log" >&2; return 1; }
    export DISPLAY="$display"
}

# Starts Xorg with the dummy driver (16 outputs DUMMY0-DUMMY15) on :0, the
# server itself running as nobody. Exports DISPLAY; sets QX_X_PID and
# QX_XORG_LOG.
qx_xorg_dummy_start() {
    local dir="$QX_WORK/xorg"
    mkdir -p -m 0755 "$dir"
    chown nobody "$dir"
    cat >"$dir/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "mon"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "s0"
  Device "dummy"
  Monitor "mon"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 8192 4096
  EndSubSection
EndSection
EOF
    QX_XORG_LOG="$dir/Xorg.0.log"
    mkdir -p -m 1777 /tmp/.X11-unix
    env -u LD_PRELOAD setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
        /usr/lib/xorg/Xorg :0 -noreset -nolisten tcp -config "$dir/xorg.conf" -logfile "$QX_XORG_LOG" \
        >"$dir/stderr" 2>&1 &
    QX_X_PID=$!
    qx_wait_for "Xorg (dummy) on :0" "$QX_TIMEOUT" qx_x_ready :0 || { cat "$dir/stderr" >&2; return 1; }
    export DISPLAY=:0
}

# Stops the X server started last.
qx_x_stop() {
    [ -n "${QX_X_PID:-}" ] || return 0
    kill "$QX_X_PID" 2>/dev/null || true
    qx_wait_gone "$QX_X_PID" || kill -9 "$QX_X_PID" 2>/dev/null || true
    unset QX_X_PID
}

# Starts trayer as the system tray and waits until _NET_SYSTEM_TRAY_S0 has an
# owner. Sets QX_TRAY_PID.
qx_tray_start() {
    env -u LD_PRELOAD trayer --edge bottom --align right --widthtype request --height 24 >"$QX_WORK/trayer.log" 2>&1 &
    QX_TRAY_PID=$!
    qx_wait_for "a tray owner" "$QX_TIMEOUT" qx_tray_owned
}

qx_tray_owned() {
    "$QX_SELECTION_OWNER" _NET_SYSTEM_TRAY_S0 >/dev/null
}

qx_tray_gone() {
    ! qx_tray_owned
}

qx_tray_stop() {
    [ -n "${QX_TRAY_PID:-}" ] || return 0
    kill "$QX_TRAY_PID" 2>/dev/null || true
    qx_wait_gone "$QX_TRAY_PID" || true
    unset QX_TRAY_PID
}

# ---------------------------------------------------------------- stand-ins

# qx_bind_stub SYSTEM_PATH STUB: puts the executable STUB in place of
# SYSTEM_PATH for this test only: a bind mount over an existing file, or a
# private overlay on its directory when the file does not exist.
qx_bind_stub() {
    local target=$1 stub=$2
    chmod 0755 "$stub"
    if [ -e "$target" ]; then
        mount --bind "$stub" "$target"
        return
    fi
    local dir
    dir=$(dirname "$target")
    qx_overlay_dir "$dir"
    cp "$stub" "$target"
    chmod 0755 "$target"
}

# qx_overlay_dir DIR: a private writable layer over DIR (once per DIR).
qx_overlay_dir() {
    local dir=$1 key
    key=$(printf '%s' "$dir" | tr '/' '_')
    local base="/run/qx-overlay/$key"
    [ -d "$base" ] && return 0
    mkdir -p "$base/upper" "$base/work"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$base/upper,workdir=$base/work" "$dir"
}

# qx_stub_who [LINE]: `who` prints one login line (default: user tester on :0).
qx_stub_who() {
    local line=${1:-"tester   :0           2026-01-01 10:00   ?          1234 (:0)"}
    local stub="$QX_WORK/stub-who"
    printf '#!/bin/sh\ncat <<'"'"'EOF'"'"'\n%s\nEOF\n' "$line" >"$stub"
    qx_bind_stub /usr/bin/who "$stub"
}

# qx_stub_su: `su` records its argv (NUL-separated) in QX_WORK/su.argv, one
# record per call, and runs the text after -c with /bin/sh. setuid su would
# drop LD_PRELOAD; the stand-in keeps the environment as it is.
qx_stub_su() {
    local stub="$QX_WORK/stub-su"
    cat >"$stub" <<EOF
#!/bin/sh
for a in "\$0" "\$@"; do printf '%s\\0' "\$a"; done >>"$QX_WORK/su.argv"
printf '\\n' >>"$QX_WORK/su.argv"
while [ \$# -gt 0 ]; do
    if [ "\$1" = -c ]; then exec /bin/sh -c "\$2"; fi
    shift
done
exit 1
EOF
    qx_bind_stub /usr/bin/su "$stub"
}

# ---------------------------------------------------------------- windows

# qx_window_shown TITLE: a mapped window is named exactly TITLE.
qx_window_shown() {
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]
}

# qx_dismiss_box TITLE [SECONDS]: waits for a window named TITLE (a message
# box), then presses Return in it until it has gone. False on time-out, so a
# missing or stuck box never hangs a test.
qx_dismiss_box() {
    local title=$1 secs=${2:-$QX_TIMEOUT} win
    qx_wait_for "window '$title'" "$secs" qx_window_shown "$title" || return 1
    local end=$((SECONDS + secs))
    while win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) && [ -n "$win" ]; do
        if [ "$SECONDS" -ge "$end" ]; then
            qx_log "window '$title' stayed open"
            return 1
        fi
        timeout 2 xdotool windowfocus --sync "$win" key Return >/dev/null 2>&1 || true
        sleep 0.1
    done
}
