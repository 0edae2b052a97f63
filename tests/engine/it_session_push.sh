# A client whose layout the host does not show yet: the agent waits for the
# host's displays, pushes the client's layout into X and sends the host's
# topology back in the client's slot order.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"

session_scene

# ---- S1: client A | B, the host shows A only.
client_a_b
session_begin
qx_check "S1: the session reaches the check state" wait_state QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE 60

defer="Scheduling reading of the host topology because #host disp < #client disp"
qx_check_eq "S1: four deferrals" 4 "$(log_count "$defer")"
first_push=$(grep -nF "Calling push_topology_to_os" "$AGENT_LOG" | head -1 | cut -d: -f1)
last_defer=$(grep -nF "$defer" "$AGENT_LOG" | tail -1 | cut -d: -f1)
qx_check "S1: the push follows the deferrals" test "${first_push:-0}" -gt "${last_defer:-999999}"
qx_check_eq "S1: one push" 1 "$(log_count "Calling push_topology_to_os")"

qx_check_eq "S1: A on the left" "1920x1080+0+0" "$(xrandr_geom DUMMY0)"
qx_check_eq "S1: B right of A" "1280x1024+1920+0" "$(xrandr_geom DUMMY1)"
qx_check_eq "S1: no other output on" "DUMMY0 DUMMY1 " "$(xrandr_enabled)"
qx_check_eq "S1: A is primary" "DUMMY0" "$(xrandr_primary)"

qx_check_eq "S1: card slot 0 is A's geometry" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot0)"
qx_check_eq "S1: card slot 1 is B's geometry" "1920,0,1280,1024,0" "$(qx_sim_get host_topo slot1)"
qx_check "S1: each 0x7841 is followed by 0x7910" sends_paired
qx_check_eq "S1: pointer layout primary width" 1920 "$(qx_sim_get ptr_layout words | cut -d, -f9)"
qx_check_eq "S1: the Monitors page gets both host screens" "Calling screen_list_init with 2 screens" \
    "$(grep -o "Calling screen_list_init with [0-9]* screens" "$AGENT_LOG" | tail -1)"
qx_check_file_has "S1: ... B's screen shows client monitor slot 1" "$AGENT_LOG" "setting screen[1] to 1"

# A new session without a disconnect: the layout matches, the push runs once more.
qx_simctl log clear >/dev/null
qx_simctl session reconnect >/dev/null
qx_check "S1: a second push after the reconnection" wait_lines "Calling push_topology_to_os" 2 30
mark=$(grep -nF "Calling push_topology_to_os" "$AGENT_LOG" | tail -1 | cut -d: -f1)
qx_check "S1: ... and the check state again" wait_since "${mark:-0}" \
    "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 30
qx_check_eq "S1: the forced push is not skipped" 0 \
    "$(log_count "Not pushing client topo because it's already in use!!!")"
qx_check_eq "S1: layout unchanged after it" "1920x1080+0+0 1280x1024+1920+0" \
    "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"

# The user logs out: the agent ends its session and clears the card's host
# topology with the primary size it sent last.
printf '#!/bin/sh\nexit 0\n' >"$QX_WORK/stub-who"
qx_check "S1: the agent ends at the logout" qx_wait_gone "$AGENT_PID" 15
qx_check_eq "S1: the card's host topology cleared" "0,0,0,0,0 0,0,0,0,0" \
    "$(qx_sim_get host_topo slot0) $(qx_sim_get host_topo slot1)"
qx_check_eq "S1: ... with the last primary size" "1920 1080" \
    "$(qx_sim_get ptr_layout words | cut -d, -f9,10 | tr , ' ')"
session_agent_stop
qx_stub_who

# ---- S2: the client lists B before A.
host_reset
: >"$AGENT_LOG"
qx_simctl session disconnect >/dev/null
client_clear
client_slot 0 0 0 1280 1024 60 "$MON_B"
client_slot 1 1280 0 1920 1080 60 "$MON_A"
qx_simctl set cache_topo primary=1 >/dev/null
qx_simctl log clear >/dev/null
session_begin
qx_check "S2: the session reaches the check state" wait_state QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE 60
qx_check_eq "S2: B on the left" "1280x1024+0+0" "$(xrandr_geom DUMMY1)"
qx_check_eq "S2: A right of B" "1920x1080+1280+0" "$(xrandr_geom DUMMY0)"
qx_check_eq "S2: card slot 0 is B's geometry" "0,0,1280,1024,0" "$(qx_sim_get host_topo slot0)"
qx_check_eq "S2: card slot 1 is A's geometry" "1280,0,1920,1080,0" "$(qx_sim_get host_topo slot1)"

# ---- A software client asks for a new layout (A | B again) in the check state.
client_a_b
mark=$(log_mark)
qx_simctl set async_topo id=7 >/dev/null
qx_check "soft client: the new layout is seen" wait_since "$mark" \
    "soft client sent async topo (async_id=7, last=0)" 10
qx_check "soft client: ... and pushed" wait_since "$mark" \
    "soft client updated topology, pushing new topology" 10
mark=$(grep -nF "soft client updated topology" "$AGENT_LOG" | tail -1 | cut -d: -f1)
qx_check "soft client: the check state again" wait_since "${mark:-0}" \
    "start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE" 30
qx_check_eq "soft client: X follows" "1920x1080+0+0 1280x1024+1920+0" \
    "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"
qx_check_eq "soft client: card slot 0 is A again" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot0)"
wait_heartbeats 3
qx_check_eq "soft client: one id, one update" 1 "$(log_count "soft client sent async topo")"
session_agent_stop

qx_summary
