# The legacy-X agent's host screens at start-up on each kind of X server:
# Xinerama heads side by side, two X screens without Xinerama (display names
# formed from DISPLAY), three and five Xinerama heads (more than the card can
# show), and the command line without topo_push.
. "$QOVIX_SOURCE_DIR/tests/legacy/legacy_lib.sh"

legacy_card

# ---- two dummy screens side by side under Xinerama
legacy_xorg_start 1920x1200 1280x1024 || exit 1
legacy_agent_start
qx_wait_log_line "$AGENT_LOG" "screens detected" 10
qx_check_file_has "Xinerama found" "$AGENT_LOG" "screen_topology_init | Xinerama is active"
qx_check_file_has "first head" "$AGENT_LOG" "Xscreen0, xsi[0]: 1920 x 1200 @ (0, 0) screen_num 0"
qx_check_file_has "second head right of it" "$AGENT_LOG" \
    "Xscreen0, xsi[1]: 1280 x 1024 @ (1920, 0) screen_num 1"
qx_check_file_has "two screens, the first one's size as primary" "$AGENT_LOG" \
    "2 screens detected, primary 1920 x 1200"
qx_check_file_has "screen 1 handed on" "$AGENT_LOG" "disp1: 1280 x 1024 @ (1920, 0)"
qx_check "no RandR read in this build" bash -c "! grep -q 'get_os_topology' '$AGENT_LOG'"
legacy_agent_stop

# topo_push is no option of the legacy program: the parser refuses it with
# its message and the usage text; the main program takes it and runs.
agent_run topo --topo_push=1
qx_check_file_has "legacy: --topo_push is an unknown option" "$QX_WORK/topo.err" \
    "Unknown long option 'topo_push'"
qx_check "legacy: --topo_push=1 alone ends the agent" test "$AGENT_RC" != 124
qx_check "legacy: --topo_push=1 alone takes no lock file" test ! -e "$LOCK_FILE"
qx_check_eq "legacy: the usage synopsis without topo" \
    "Usage: qovix_agent [-drcs] [-dt] [-disconnect] [-gc <str>] [-h] [-info] [-lc <str>] [-ll <num>] [-ls <num>] [-ld <str>] [-rcsp <num>] [-t]" \
    "$(grep '^Usage' "$QX_WORK/topo.err")"
# -topo reads as -t followed by the unknown "opo".
agent_start topo_short -topo 1
qx_wait_log_line "$QX_WORK/topo_short.err" "Unknown option 'opo'" 10
legacy_agent_stop
qx_check_file_has "legacy: -topo 1 is refused" "$QX_WORK/topo_short.err" "Unknown option 'opo'"
agent_run usage -h
qx_check_eq "legacy usage: twelve options" 12 "$(grep -c '^  -' "$QX_WORK/usage.err")"
if [ -n "$QOVIX_MAIN_AGENT_BIN" ]; then
    QOVIX_AGENT_BIN=$QOVIX_MAIN_AGENT_BIN
    agent_start main -topo 1
    if agent_wait_running "$AGENT_PID"; then started=1; else started=0; fi
    legacy_agent_stop
    qx_check_eq "main: -topo 1 starts the agent" 1 "$started"
    QOVIX_AGENT_BIN=$QOVIX_LEGACY_AGENT_BIN
fi
qx_x_stop

# ---- three Xinerama heads, a card of two displays: the third head is counted
# but not recorded, and the Monitors page gets the two recorded screens only
legacy_xorg_start 1024x768 1024x768 800x600 || exit 1
legacy_agent_start
qx_wait_log_line "$AGENT_LOG" "screens detected" 10
qx_check_file_has "three heads counted" "$AGENT_LOG" "3 screens detected, primary 1024 x 768"
qx_check_file_has "the third head refused" "$AGENT_LOG" "Error: index exceeds max - count=0, k=2"
qx_check_file_has "the page holds two screens" "$AGENT_LOG" "Number of monitors: 0, Number of screens 2"
qx_check_file_has "... the second right of the first" "$AGENT_LOG" \
    "Screen[1] 255 - size 1024x768, pos (1024,0)"
qx_check "no unrecorded screen on the page" bash -c "! grep -qF 'Screen[2]' '$AGENT_LOG'"
legacy_agent_stop
qx_x_stop

# ---- two X screens, no Xinerama: one display per screen, named from DISPLAY
qx_xvfb_start :0 -screen 0 1600x1000x24 -screen 1 1024x768x24 || exit 1
legacy_agent_start
qx_wait_log_line "$AGENT_LOG" "screens detected" 10
qx_check_file_has "the mode is named" "$AGENT_LOG" \
    "2 X screens detected. The qovix_agent executable does not support this mode of operation!"
qx_check_file_has "DISPLAY :0 gives :0.0" "$AGENT_LOG" \
    "hostname :0.0: x 0, y 0, width 1600, height 1000, border width 0, depth 24"
qx_check_file_has "... and :0.1" "$AGENT_LOG" \
    "hostname :0.1: x 0, y 0, width 1024, height 768, border width 0, depth 24"
qx_check_file_has "screen 0 is the primary" "$AGENT_LOG" "2 screens detected, primary 1600 x 1000"
legacy_agent_stop
# DISPLAY unset: the toolkit's display (named on the command line) is used.
: >"$AGENT_LOG"
env -u DISPLAY "$QOVIX_AGENT_BIN" --display=:0.0 -ll 4 -ld "$QX_WORK/log" >"$AGENT_LOG" 2>&1 &
AGENT_PID=$!
qx_wait_log_line "$AGENT_LOG" "screens detected" 15
qx_check_file_has "DISPLAY unset: the toolkit's display name" "$AGENT_LOG" "hostname :0.1: x 0"
legacy_agent_stop
# DISPLAY names a server that is not there: each screen's open fails, the
# agent goes on.
: >"$AGENT_LOG"
DISPLAY=:7 "$QOVIX_AGENT_BIN" --display=:0.0 -ll 4 -ld "$QX_WORK/log" >"$AGENT_LOG" 2>&1 &
AGENT_PID=$!
qx_wait_log_line "$AGENT_LOG" "screens detected" 15
qx_check_eq "an open failure per screen" 2 "$(grep -c 'Error getting root window geometry' "$AGENT_LOG")"
qx_check_file_has "no screen recorded" "$AGENT_LOG" "0 screens detected"
qx_check "the agent runs on" kill -0 "$AGENT_PID"
legacy_agent_stop
qx_x_stop

# ---- five Xinerama heads: more than either card family shows
for dev in 0 1; do
    qx_simctl set local info=$dev >/dev/null
    # One X screen of five heads (Xinerama joins them).
    qx_xvfb_start :0 +xinerama -screen 0 800x600x24 -screen 1 800x600x24 -screen 2 800x600x24 \
        -screen 3 800x600x24 -screen 4 800x600x24 || exit 1
    legacy_agent_start
    qx_wait_log_line "$AGENT_LOG" "screens detected" 10
    limit=$((dev == 1 ? 4 : 2))
    qx_check_eq "device type $dev: one index error per head past $limit" $((5 - limit)) \
        "$(grep -c 'Error: index exceeds max' "$AGENT_LOG")"
    qx_check_file_has "device type $dev: the first head refused" "$AGENT_LOG" \
        "Error: index exceeds max - count=0, k=$limit, num_x=1, num_xin=5"
    qx_check_file_has "device type $dev: all five counted" "$AGENT_LOG" "5 screens detected"
    qx_check "device type $dev: the agent runs on" kill -0 "$AGENT_PID"
    legacy_agent_stop
    qx_x_stop
done

qx_summary
