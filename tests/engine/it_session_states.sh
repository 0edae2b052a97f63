# The session states on the way to the check state when the client topology
# cannot be pushed, is late, is missing, or the card keeps a bad feature
# status; a new feature status in the check state.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"

session_scene
CHECK=QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE

# ---- S3: two client monitors with the same EDID texts: no push, nothing sent.
session_fresh
client_slot 0 0 0 1920 1080 60 "$MON_A"
client_slot 1 1920 0 1920 1080 60 "$MON_A"
session_begin
qx_check "S3: the check state" wait_state $CHECK
wait_heartbeats 3
qx_check_file_has "S3: not pushed" "$AGENT_LOG" \
    "Not pushing client topo to host: edid_ok=0, client_settings_ok=1"
qx_check_eq "S3: from state 4 straight to 7" "SESS_START READ_HOST_TOPO READ_HOST_TOPO2 CHECK_TOPO_CHANGE " "$(state_runs)"
qx_check_eq "S3: no push" 0 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "S3: no topology sent to the card" 0 "$(sim_count 0x7841)"
qx_check_eq "S3: the host layout is untouched" "1920x1080+0+0 " "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"

# ---- S5: the card offers no cached topology: no read, no push, nothing sent.
session_fresh
qx_simctl map get 0x37FF >/dev/null
client_a_b
session_begin
qx_check "S5: the check state" wait_state $CHECK
qx_check_file_has "S5: no client topology" "$AGENT_LOG" "Not pushing topo: topo status=-511, # client disp=0"
qx_check_eq "S5: straight to sending" "SESS_START SEND_TOPO_TO_CLIENT CHECK_TOPO_CHANGE " "$(state_runs)"
qx_check_eq "S5: the cached topology is never asked for" 0 "$(sim_count 0x7843)"
qx_check_eq "S5: no push" 0 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "S5: no topology sent to the card" 0 "$(sim_count 0x7841)"

# ---- S4: the client topology is not active for three reads, then good.
session_fresh
qx_simctl slot cache 0 x=0 y=0 w=0 h=0 rot=0 rate=255 >/dev/null
# Each read of the agent makes three requests while the card answers -519: the
# card answers three reads, the fourth waits there until the layout is in place.
qx_simctl fault 0x7843 pass=9 >/dev/null
session_begin
qx_check "S4: three reads answered -519" \
    wait_lines "FW returned QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE" 9 60
client_clear
client_slot 0 0 0 1920 1080 60 "$MON_A"
qx_simctl fault 0x7843 pass=all >/dev/null
qx_check "S4: the check state" wait_state $CHECK 40
qx_check_match "S4: read again, then the host, the push and the sends" "$(state_runs)" \
    "^SESS_START READ_CLIENT_TOPO READ_HOST_TOPO READ_HOST_TOPO2 PUSH_TOPO SEND_TOPO_TO_CLIENT CHECK_TOPO_CHANGE $"
qx_check_file_has "S4: read again" "$AGENT_LOG" "Changing state to read client topo again"
qx_check_eq "S4: not given up" 0 "$(log_count "Not pushing client topo: client topo status")"
qx_check_eq "S4: the (forced) push" 1 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "S4: the host topology at the card" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot0)"

# ---- S7: in the check state the card reports a new status word (same count).
mark=$(log_mark)
qx_simctl set last_stat stat=5 >/dev/null
qx_check "S7: the new status is seen" wait_since "$mark" \
    "Rcvd new status (0x00000000 => 0x00000005)- start topo chg (cnt 0)" 10
qx_check "S7: back to sending" wait_since "$mark" "start state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE" 10
qx_check "S7: the feature-status step runs" wait_since "$mark" -E "connect_proc +[|] start" 10
# A good status with a higher count: taken over as it is, then nothing new.
mark=$(log_mark)
qx_simctl set last_stat stat=0 cnt=3 >/dev/null
qx_check "S7: the good status is kept" wait_since "$mark" \
    "Looking for new status cnt(3 -> 3) stat(0x00000000 -> 0x00000000)" 20

# ---- S6: the card's feature status stays bad.
session_fresh
client_slot 0 0 0 1920 1080 60 "$MON_A"
qx_simctl set last_stat stat=1 cnt=1 >/dev/null
session_begin
qx_check "S6: the check state" wait_state $CHECK 40
sends=$(heartbeats_of "Sending topo to client" | head -4)
first=$(echo "$sends" | head -1)
check_at=$(heartbeats_of "start state = $CHECK" | head -1)
qx_check_eq "S6: sent at heartbeats +0, +2, +4, +6" "0 2 4 6" \
    "$(for h in $sends; do printf '%s ' $((h - first)); done | sed 's/ $//')"
# The state changes at the end of heartbeat +7: +8 is the first to start in it.
qx_check_eq "S6: the check state from +7 on" 8 $((check_at - first))
# (a new round begins in the check state: the first status there is new)
qx_check "S6: each send reached the card" test "$(qx_simctl log | grep -c 'code=0x7841 .*result=0')" -ge 4

session_agent_stop
qx_summary
