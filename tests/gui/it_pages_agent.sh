# The Stats, Net, Image and About pages end to end: the real agent with a
# tray, the settings dialog opened from the tray icon, each tab selected once
# and screenshotted, and the Stats page following the card's counters.
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"
export XCURSOR_CORE=1
shots=${QOVIX_PAGES_SHOTS:-$QX_WORK/shots}
mkdir -p "$shots"
TITLE="Qovix Host Software Settings"
# Tabs in order; the dialog opens on the first.
TABS="Features Net Stats Monitors Image About"

# The window of the tray icon: a child of trayer's panel.
tray_click() {
    local panel geo x y w h
    panel=$(xdotool search --name '^panel$' 2>/dev/null | head -1)
    [ -n "$panel" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}

dialog_win() {
    xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1
}

# shot NAME: the dialog window as a PNG; prints its path.
shot() {
    local f="$shots/$1.png"
    env -u LD_PRELOAD import -window "$(dialog_win)" "$f" 2>/dev/null && echo "$f"
}

same_image() {
    [ "$(env -u LD_PRELOAD compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

differ() {
    ! same_image "$1" "$2"
}

agent_scene
qx_simctl set sess_stat tx_pkt_cnt=1000 rx_pkt_cnt=2000 latency_cur=20 latency_min=10 latency_max=30 >/dev/null
qx_simctl set img qual=60 >/dev/null
qx_tray_start || exit 1
HOME=$QX_WORK agent_start agent
qx_check "the agent runs" agent_wait_running "$AGENT_PID"
qx_wait_for "the tray icon" 15 bash -c "xwininfo -root -tree | grep -q '\"qovix_agent\".* 24x'"

for i in 1 2 3; do
    tray_click
    qx_wait_for "the settings dialog" 3 qx_window_shown "$TITLE" && break
done
qx_check "the settings dialog opens from the tray icon" qx_window_shown "$TITLE"
win=$(dialog_win)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 0.5

# tab_first: a click on the first tab's label (near the notebook's top left
# corner) gives the tab strip the focus; Right then moves one tab on.
tab_first() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + 25)) $((Y + 24)) click 1
    sleep 0.5
}

declare -A shot_of
tab_first
for tab in $TABS; do
    [ "$tab" = Features ] || { xdotool key --window "$win" Right; sleep 0.7; }
    shot_of[$tab]=$(shot "$tab")
done
for tab in Net Stats Image About; do
    qx_check "a screenshot of the $tab tab" test -s "${shot_of[$tab]}"
done
prev=${shot_of[Features]}
for tab in Net Stats Monitors Image About; do
    qx_check "the $tab tab differs from the one before" differ "$prev" "${shot_of[$tab]}"
    prev=${shot_of[$tab]}
done

# Back to the Stats tab: it stands still while the card's counters do, and
# follows them within two seconds.
tab_first
xdotool key --window "$win" Right Right
sleep 1.5
a=$(shot stats-a); sleep 1.3; b=$(shot stats-b)
qx_check "the Stats page stands still while the counters do" same_image "$a" "$b"
qx_simctl set sess_stat tx_pkt_cnt=5000000000 latency_cur=25 >/dev/null
changed() { c=$(shot stats-c) && ! same_image "$b" "$c"; }
start=$(date +%s%N)
qx_check "the Stats page follows the counters within 2 s" qx_wait_for "the Stats page to change" 2 changed
qx_log "changed after $(( ($(date +%s%N) - start) / 1000000 )) ms"

agent_kill "$AGENT_PID"
qx_summary
