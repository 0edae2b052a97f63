# Client topologies the host must not take, and the host topology sent when
# the host cannot follow the client.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"

session_scene
CHECK=QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE

# ---- A client display beyond X's 16-bit coordinates: not pushed.
session_fresh
client_slot 0 0 0 1920 1080 60 "$MON_A"
client_slot 1 40000 0 1280 1024 60 "$MON_B"
session_begin
qx_check "range: the check state" wait_state $CHECK 40
qx_check_file_has "range: the client topology is unusable" "$AGENT_LOG" \
    "Not pushing client topo to host: edid_ok=1, client_settings_ok=0"
qx_check_eq "range: no push" 0 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "range: the host layout is untouched" "1920x1080+0+0 " "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"

# ---- No push method, the host shows A and B (B primary), the client C and A:
# the host topology is sent as it is, A in the client's slot 1, with A's size
# as the primary size (the client has no monitor on the host's primary).
session_fresh
xrandr --output DUMMY1 --mode 1280x1024 --pos 1920x0 --primary
client_slot 0 0 0 1024 768 60 "$MON_C"
client_slot 1 1024 0 1920 1080 60 "$MON_A"
qx_simctl set last_stat stat=1 cnt=1 >/dev/null
session_begin -topo 16 # 0x10: no push method
qx_check "no push method: sent" wait_since 0 -E "display_topology_send +[|] end [(]ret=0[)]" 30
qx_check_eq "no push method: the card took it" 1 "$(qx_sim_get host_topo count)"
qx_check_file_has "no push method: not pushable" "$AGENT_LOG" \
    "Not pushing client topo to host: topology push disabled"
qx_check_eq "no push method: no push pending" 0 \
    "$(log_count "Display count of Host topo differs from topo sent to client")"
qx_check_eq "no push method: no push" 0 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "no push method: card slot 0 empty" "0,0,0,0,0" "$(qx_sim_get host_topo slot0)"
qx_check_eq "no push method: card slot 1 is A" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot1)"
qx_check_eq "no push method: primary size of A" "1920 1080" \
    "$(qx_sim_get ptr_layout words | cut -d, -f9,10 | tr , ' ')"
qx_check_eq "no push method: the layout stays" "1920x1080+0+0 1280x1024+1920+0" \
    "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"

# ---- Duplicate client monitors and a host that shows fewer: the push that
# becomes due is not made (both client slots would land on one output).
session_fresh
client_slot 0 0 0 1920 1080 60 "$MON_A"
client_slot 1 1920 0 1920 1080 60 "$MON_A"
qx_simctl set last_stat stat=1 cnt=1 >/dev/null
session_begin
qx_check "duplicates: a push became due" wait_lines \
    "Display count of Host topo differs from topo sent to client. Push to host needed." 1 30
wait_heartbeats 4
qx_check_eq "duplicates: no push" 0 "$(log_count "Calling push_topology_to_os")"
qx_check_eq "duplicates: the check state" "CHECK_TOPO_CHANGE " "$(state_runs | awk '{print $NF" "}')"
qx_check_eq "duplicates: the host layout is untouched" "1920x1080+0+0 " "$(xrandr_geom DUMMY0) $(xrandr_geom DUMMY1)"

session_agent_stop
qx_summary
