# The real agent follows the host cursor: shapes on X cursor-change events
# (set by a helper that stays connected), the arrow for blank and oversized
# cursors, the pointer position on the timer's ticks, the host cursor hidden
# for "Local" and shown again at the end of the session, and nothing sent
# outside a session or with forwarding switched off. QX_CURSOR_SERVER picks
# the X server: xvfb (default; also runs a server without XFixes) or dummy
# (Xorg with the dummy driver; also a screen that grows to 3840x1080).
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"
if [ -z "${QX_SET_EDID:-}" ]; then
    echo "SKIP: the EDID tool is not part of this build"
    exit 77
fi
export XCURSOR_CORE=1
AGENT_LOG="$QX_WORK/agent.out"
LOCAL_CFG="$QX_WORK/local.conf"
SERVER=${QX_CURSOR_SERVER:-xvfb}

# A hardware client that takes ARGB shapes up to 1024 x 1024 and caches four.
client_ctxt() {
    qx_simctl set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 cur_shape_bmp_alpha=1 \
        cur_shape_max_size_supported=1 cur_shape_max_size_x=1024 cur_shape_max_size_y=1024 \
        cur_shape_cache_size_supported=1 cur_shape_cache_size=4194304 \
        cur_shape_caches_supported=1 cur_shape_caches=4 usb_supported=1 usb_enable=1 \
        cur_shape_fadeout_supported=1 cur_shape_fadeout_enable=1 >/dev/null
}

# settings VIS: the client's stored visibility, tablet off.
settings() {
    printf '[%s/Features]\nLocalCursorVisibility=%s\nLocalTabletEnable=0\n' "$CLIENT_MAC" "$1" >"$LOCAL_CFG"
}

# cursor_agent ARG...: a fresh agent at debug level in a connected session;
# waits until it has set up the client's local cursor.
cursor_agent() {
    : >"$AGENT_LOG"
    agent_start agent -ll 4 -ld "$QX_WORK/log" -lc "$LOCAL_CFG" "$@"
    qx_wait_log_line "$AGENT_LOG" "end - mon_info_ok=" 20
}

cursor_agent_stop() {
    [ -n "${AGENT_PID:-}" ] || return 0
    agent_kill "$AGENT_PID"
    unset AGENT_PID
}

# The helper that sets the root cursor: tool COMMAND prints its answer.
tool_start() {
    coproc CURSOR_TOOL { env -u LD_PRELOAD "$QX_CURSOR_TOOL"; }
}
tool() {
    echo "$*" >&"${CURSOR_TOOL[1]}"
    local answer
    read -r -t 5 answer <&"${CURSOR_TOOL[0]}"
    echo "$answer"
}

count_of() {
    qx_simctl log | grep -c "code=$1 "
}

# sim_field WHAT KEY
sim_field() {
    qx_sim_get "$1" "$2"
}

# The shown cursor's "w h hot_x hot_y len hash", as the card has it.
card_cursor() {
    local c
    c=$(qx_simctl get cursor)
    echo "$(kv "$c" w)x$(kv "$c" h) hot=$(kv "$c" hot_x),$(kv "$c" hot_y) len=$(kv "$c" len) hash=$(kv "$c" hash)"
}
# The same facts of the X cursor, as the helper reads them.
x_cursor() {
    local c
    c=$(tool image)
    echo "$(kv "$c" w)x$(kv "$c" h) hot=$(kv "$c" xhot),$(kv "$c" yhot) len=$(kv "$c" len) hash=$(kv "$c" hash)"
}
kv() {
    printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

pos_is() {
    [ "$(sim_field pos_if_new x) $(sim_field pos_if_new y)" = "$1" ]
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

case "$SERVER" in
dummy)
    qx_sim_start || exit 1
    qx_xorg_dummy_start || exit 1
    xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary --fb 1920x1080 || exit 1
    HOST_OUTPUT=DUMMY0
    ;;
*)
    qx_sim_start || exit 1
    qx_xvfb_start || exit 1
    HOST_OUTPUT=screen
    ;;
esac
# The host's display carries an EDID: the layout sent to the card is then
# good, and a hardware client gets its local cursor.
"$QX_SET_EDID" "$HOST_OUTPUT" --vendor ACR --product 4660 --serial 1001 --name MonA || exit 1
qx_stub_who
client_ctxt
# The client shows the host's display: the session's layout is good.
qx_simctl slot cache 0 x=0 y=0 w=1920 h=1080 rot=0 rate=60 vid=ACR pid=1234 serial=1001 name=MonA >/dev/null
qx_simctl set cache_topo primary=0 >/dev/null
settings 2
qx_simctl session connect mac=$CLIENT_MAC >/dev/null
tool_start
qx_check_eq "helper sets the left_ptr cursor" ok "$(tool font 68)"
cursor_agent -rcsp 250

# ---------------------------------------------------------------- shapes
qx_check_file_has "visibility Local hides the host cursor" "$AGENT_LOG" "Hiding host cursor (root = "
qx_simctl log clear >/dev/null
tool font 150 >/dev/null
qx_check "a change to the watch cursor sends a bitmap" qx_simctl wait code=0x7906 timeout=3000
qx_check_eq "the card has the watch cursor as X shows it" "$(x_cursor)" "$(card_cursor)"
qx_check_match "32-bit words: 4 bytes a pixel" "$(card_cursor)" "^16x16 .*len=1024 "
tool font 68 >/dev/null
qx_check "back to a shape sent before: the cache request" qx_simctl wait code=0x7907 timeout=3000
sleep 0.3
qx_check_eq "... and no further bitmap" 1 "$(count_of 0x7906)"
qx_check_eq "... the 12-byte request" 1 "$(qx_simctl log | grep "code=0x7907 " | grep -c "size=12 ")"

tool blank 1 >/dev/null
qx_wait_log_line "$AGENT_LOG" "Unsupported cursor: npixels 1," 5
qx_check_match "a 1x1 cursor goes out as the 12x20 arrow" "$(card_cursor)" "^12x20 hot=0,0 len=960 "
tool blank 256 >/dev/null
qx_check "a 256x256 cursor is unsupported" \
    qx_wait_log_line "$AGENT_LOG" "Unsupported cursor: npixels 65536, size 256 x 256" 5
qx_check_match "... and goes out as the arrow" "$(card_cursor)" "^12x20 hot=0,0 len=960 "

# Event-driven: with a 250 ms timer and the pointer still, each of five new
# shapes reaches the card. How fast is measured by scripts/bench (p50/p99);
# the times are only logged here, a loaded machine must not fail the test.
missing=0
lat=""
for glyph in 0 2 4 6 8; do
    n=$(($(count_of 0x7906) + 1))
    t0=$(now_ms)
    tool font $glyph >/dev/null
    qx_simctl wait code=0x7906 count=$n timeout=3000 >/dev/null || missing=$((missing + 1))
    lat="$lat $(($(now_ms) - t0))"
    sleep 0.3
done
qx_log "shape change to card (ms):$lat"
qx_check_eq "five shape changes each reach the card" 0 "$missing"

# ---------------------------------------------------------------- position
xdotool mousemove 960 540
qx_check "pointer at 960,540 of 1920x1080 sent as 32767,32767" \
    qx_wait_for "position" 5 pos_is "32767 32767"
n=$(sim_field pos_if_new count)
sleep 1
qx_check_eq "a pointer at rest sends nothing more" "$n" "$(sim_field pos_if_new count)"
xdotool mousemove 1919 1079
qx_check "pointer at 1919,1079 sent as 65500,65474" \
    qx_wait_for "position" 5 pos_is "65500 65474"

if [ "$SERVER" = dummy ]; then
    xrandr --fb 3840x1080
    # The pointer stays on the one display (0..1919): the new width shows in
    # the scale.
    xdotool mousemove 960 540
    qx_check "on a 3840x1080 screen 960,540 is 16383,32767" \
        qx_wait_for "position" 5 pos_is "16383 32767"
    xrandr --fb 1920x1080
fi

# ---------------------------------------------------------------- end of the session
qx_simctl session disconnect >/dev/null
qx_check "disconnect: host cursor shown again" \
    qx_wait_log_line "$AGENT_LOG" "Showing host cursor (root = " 5
sleep 0.6
qx_simctl log clear >/dev/null
xdotool mousemove 100 100
tool font 34 >/dev/null
sleep 1
qx_check_eq "no position or shape after the session" "0 0 0" \
    "$(count_of 0x790F) $(count_of 0x7906) $(count_of 0x7907)"
cursor_agent_stop

# Forwarding switched off on the command line: shapes, but no position.
settings 0
qx_simctl session connect mac=$CLIENT_MAC >/dev/null
cursor_agent -drcs
qx_simctl log clear >/dev/null
xdotool mousemove 500 500
tool font 150 >/dev/null
qx_simctl wait code=0x7906 timeout=3000 >/dev/null
sleep 0.6
qx_check_eq "-drcs: no position requests" 0 "$(count_of 0x790F)"
cursor_agent_stop
echo quit >&"${CURSOR_TOOL[1]}"

# ---------------------------------------------------------------- no XFixes
# Without a session: this Xvfb aborts when a client that read the RandR
# layout disconnects while XFixes is off, so no layout is read here.
if [ "$SERVER" = xvfb ]; then
    qx_x_stop
    qx_xvfb_start :0 -screen 0 1920x1080x24 -extension XFIXES || exit 1
    qx_simctl session disconnect >/dev/null
    : >"$AGENT_LOG"
    agent_start agent -ll 4 -ld "$QX_WORK/log" -lc "$LOCAL_CFG"
    qx_wait_log_line "$AGENT_LOG" "cursor hide supported=" 20
    qx_check_file_has "no XFixes: cursor hide not supported" "$AGENT_LOG" "cursor hide supported=0"
    qx_simctl log clear >/dev/null
    # The helper keeps its cursors: a client leaving with its cursor still
    # set is what makes this server abort.
    coproc CURSOR_TOOL2 { env -u LD_PRELOAD "$QX_CURSOR_TOOL"; }
    echo "font 150" >&"${CURSOR_TOOL2[1]}"
    sleep 1.5
    qx_check_eq "no XFixes: no shape requests" 0 "$(count_of 0x7906)"
    qx_check "no XFixes: the agent keeps running" kill -0 "$AGENT_PID"
    cursor_agent_stop
fi

qx_summary
