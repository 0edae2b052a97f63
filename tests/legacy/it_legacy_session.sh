# The legacy-X agent's session on two Xinerama heads side by side
# (1920x1200, 1280x1024 right of it): the five states with a client topology
# that is not ready at first, the topology of the stored screen-to-monitor
# mapping at the card, a new feature status in the check state; then, on one
# dummy screen with two heads, a head moved during a session.
. "$QOVIX_SOURCE_DIR/tests/legacy/legacy_lib.sh"
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"
AGENT_LOG="$QX_WORK/agent.out"

legacy_card
legacy_xorg_start 1920x1200 1280x1024 || exit 1

# Client: monitor 1 is A (slot 0, 1280x1024), monitor 2 is B (slot 1, 1920x1200).
client_b_a() {
    client_clear
    client_slot 0 0 0 1280 1024 60 "$MON_A"
    client_slot 1 1280 0 "${1:-1920}" "${2:-1200}" 60 "$MON_B"
}
# Screen 1 (the 1920x1200 head) shows monitor 2 (B), screen 2 monitor 1 (A).
MAP_B_A=("DEL A0B1 2002 1920 1200 0 0 2" "ACR 1234 1001 1280 1024 1920 0 1")

# ---- seven reads not active, then the mapping sent
mapping_store "${MAP_B_A[@]}"
client_clear
qx_simctl slot cache 0 x=0 y=0 w=0 h=0 rot=0 rate=255 >/dev/null
# Each read makes three requests while the card answers -519: the card answers
# six reads, the seventh waits there until the client's layout is complete.
qx_simctl fault 0x7843 pass=18 >/dev/null
legacy_agent_start
qx_simctl log clear >/dev/null
qx_simctl session connect mac=$CLIENT_MAC >/dev/null
qx_check "six reads answered -519" wait_lines "RATE_NOT_ACTIVE" 18 90
client_b_a
qx_simctl fault 0x7843 pass=all >/dev/null
qx_check "the check state" wait_state QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE 90
qx_check_eq "the five states in order" \
    "DISCONNECTED SESS_START READ_CLIENT_TOPO SEND_TOPO_TO_CLIENT CHECK_TOPO_CHANGE " "$(state_runs)"
start_hb=$(heartbeats_of "start state = QYRA_AGENT_GUI_SESS_START_STATE" | head -1)
send_hb=$(heartbeats_of "Sending topo to client" | head -1)
qx_check_eq "the first send on the seventh heartbeat of the session" 7 $((send_hb - start_hb + 1))
qx_check_file_has "read again" "$AGENT_LOG" "Changing state to read client topo again"
qx_check_eq "read retries spent, then sent anyway" 1 \
    "$(log_count "Not pushing client topo: client topo status=0, read retry=0, # client disp=2")"
qx_check "at most three feature-status steps" \
    test "$(grep -cE 'connect_proc +[|] start' "$AGENT_LOG")" -le 3
qx_check_eq "screen 1 in monitor 2's slot" "0,0,1920,1200,0" "$(qx_sim_get host_topo slot1)"
qx_check_eq "screen 2 in monitor 1's slot" "1920,0,1280,1024,0" "$(qx_sim_get host_topo slot0)"
qx_check_eq "the other slots empty" "0,0,0,0,0 0,0,0,0,0" \
    "$(qx_sim_get host_topo slot2) $(qx_sim_get host_topo slot3)"
qx_check "the mapping is kept" mapping_stored

# ---- a new status count, word still 0: read again and sent at once
mark=$(log_mark)
sends=$(sim_count 0x7841)
qx_simctl set last_stat stat=0 cnt=7 >/dev/null
qx_check "the new status is seen" wait_since "$mark" "Rcvd new status (0x00000000 => 0x00000000)" 30
qx_check "back to sending" wait_since "$mark" "start state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE" 30
qx_check_eq "sent in the same step" "$(sed -n "$((mark + 1)),\$p" "$AGENT_LOG" |
    awk '/Rcvd new status/ { on = 1 } on && /start state/ { exit } on && /Sending topo to client/ { print "yes"; exit }')" yes
qx_check "one more topology at the card" test "$(sim_count 0x7841)" -gt "$sends"

# ---- a software client's new layout id: read again and sent once
# Each heartbeat in the check state logs that state: one after the send.
mark=$(log_mark)
qx_check "the check state again" wait_since "$mark" "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 90
mark=$(log_mark)
qx_simctl set async_topo id=7 >/dev/null
qx_check "the new id is seen" wait_since "$mark" "soft client sent async topo (async_id=7, last=0)" 30
qx_check "sent again" wait_since "$mark" "Sending topo to client" 30
qx_check "back to the check state" wait_since "$mark" \
    "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 20
wait_heartbeats 3
qx_check_eq "the same id again: no further resend" 1 \
    "$(sed -n "$((mark + 1)),\$p" "$AGENT_LOG" | grep -c 'soft client sent async topo')"
legacy_agent_stop
qx_x_stop

# ---- one dummy screen, two heads; the second head moves during a session
qx_xorg_dummy_start || exit 1
xrandr --newmode 1280x1024_60 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
xrandr --addmode DUMMY1 1280x1024_60
xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --output DUMMY1 --mode 1280x1024_60 \
    --pos 1920x0 --fb 3200x2104
MAP_MOVED=("DEL A0B1 2002 1920 1080 0 0 2" "ACR 1234 1001 1280 1024 1920 0 1")
mapping_store "${MAP_MOVED[@]}"
: >"$AGENT_LOG"
qx_simctl reset >/dev/null
client_b_a 1920 1080
legacy_agent_start
qx_simctl session connect mac=$CLIENT_MAC >/dev/null
qx_check "the check state" wait_state QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE 90
qx_check_eq "the mapping sent" "1920,0,1280,1024,0 0,0,1920,1080,0" \
    "$(qx_sim_get host_topo slot0) $(qx_sim_get host_topo slot1)"
mark=$(log_mark)
xrandr --output DUMMY1 --pos 0x1080
qx_check "the change is seen" wait_since "$mark" "screen topology change detected" 30
qx_check "the stored mapping no longer fits" wait_since "$mark" \
    "Stored topology data does not match active topology - erasing stored topology" 30
qx_check "the timer erases it too" wait_since "$mark" "Deleting monitor config data from config file" 30
# The line comes first, then the deletion and the all-zero topology.
qx_check "the Monitors group is gone" qx_wait_for "no Monitors group" 30 bash -c "! grep -qF '[$CLIENT_MAC/Monitors]' '$CFG'"
check_eq_soon "an all-zero topology last" "0,0,0,0,0 0,0,0,0,0" 30 card_slots 0 1
legacy_agent_stop

# ---- one head, one client display: resized, the send's own check erases the
# mapping, the timer's deletion does not run, the one-screen default is sent
xrandr --output DUMMY1 --off --output DUMMY0 --mode 1920x1080 --pos 0x0 --fb 1920x1080
MONITORS=1 mapping_store "DEL A0B1 2002 1920 1080 0 0 1"
: >"$AGENT_LOG"
qx_simctl reset >/dev/null
client_clear
client_slot 0 0 0 1920 1080 60 "$MON_B"
legacy_agent_start
qx_simctl session connect mac=$CLIENT_MAC >/dev/null
qx_check "one head: the check state" wait_state QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE 90
qx_check_eq "one head: the mapping sent" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot0)"
mark=$(log_mark)
xrandr --addmode DUMMY0 1280x1024_60
xrandr --output DUMMY0 --mode 1280x1024_60 --fb 1280x1024
qx_check "one head: the change is seen" wait_since "$mark" "screen topology change detected" 30
qx_check "one head: the stored mapping is erased by the send" wait_since "$mark" \
    "Stored topology data does not match active topology - erasing stored topology" 30
qx_check "one head: the default is sent" wait_since "$mark" "end (ret=0)" 30
check_eq_soon "one head: the host screen at the client's display" "0,0,1280,1024,0" 30 card_slots 0
# The timer's deletion step would follow the send within the same tick.
wait_heartbeats 2
qx_check_eq "one head: no deletion by the timer" 0 \
    "$(sed -n "$((mark + 1)),\$p" "$AGENT_LOG" | grep -c 'Deleting monitor config data')"
legacy_agent_stop

qx_summary
