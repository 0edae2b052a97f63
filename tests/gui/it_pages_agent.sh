# The Stats, Net, Image and About pages end to end: the real agent with a
# tray, the settings dialog opened from the tray icon, each tab selected once
# and screenshotted, and the Stats page following the card's counters.
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"
. "$QOVIX_SOURCE_DIR/tests/gui/settings_dialog_lib.sh"
export XCURSOR_CORE=1
shots=${QOVIX_PAGES_SHOTS:-$QX_WORK/shots}
mkdir -p "$shots"

differ() {
    ! settings_same_image "$1" "$2"
}

agent_scene
qx_simctl set sess_stat tx_pkt_cnt=1000 rx_pkt_cnt=2000 latency_cur=20 latency_min=10 latency_max=30 >/dev/null
qx_simctl set img qual=60 >/dev/null
qx_tray_start || exit 1
HOME=$QX_WORK agent_start agent
qx_check "the agent runs" agent_wait_running "$AGENT_PID"
qx_check "the settings dialog opens from the tray icon" settings_open

# ---- each tab once, screenshotted; each looks different from the one before
n=0
prev=
for tab in $SETTINGS_TABS; do
    settings_tab $n
    settings_shot "$shots/$tab.png"
    case $tab in Net | Stats | Image | About)
        qx_check "a screenshot of the $tab tab" test -s "$shots/$tab.png" ;;
    esac
    [ -z "$prev" ] || qx_check "the $tab tab differs from the one before" differ "$prev" "$shots/$tab.png"
    prev=$shots/$tab.png
    n=$((n + 1))
done

# ---- the Stats tab stands still while the card's counters do, and follows
# them within two seconds
settings_tab 2
sleep 1.5
settings_shot "$shots/stats-a.png"
sleep 1.3
settings_shot "$shots/stats-b.png"
qx_check "the Stats page stands still while the counters do" \
    settings_same_image "$shots/stats-a.png" "$shots/stats-b.png"
qx_simctl set sess_stat tx_pkt_cnt=5000000000 latency_cur=25 >/dev/null
# changed_within MS: the Stats page looks different from stats-b within MS
# milliseconds; prints the milliseconds it took.
changed_within() {
    local start=$(date +%s%N) ms
    while :; do
        ms=$((($(date +%s%N) - start) / 1000000))
        settings_shot "$shots/stats-c.png"
        differ "$shots/stats-b.png" "$shots/stats-c.png" && { echo "$ms"; return 0; }
        [ "$ms" -lt "$1" ] || return 1
        sleep 0.05
    done
}
qx_check "the Stats page follows the counters within 2 s" changed_within 2000
agent_kill "$AGENT_PID"
qx_summary
