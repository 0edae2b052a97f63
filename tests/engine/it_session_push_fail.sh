# Pushes that do not take: panning that stays on the host changes the push
# flags for the retry; a push that fails even after a reset is retried once a
# second until the busy count gives up; an extra nvidia-settings push that
# leaves the host short of the client's displays counts as failed.
. "$QOVIX_SOURCE_DIR/tests/engine/session_lib.sh"

session_scene
CHECK=QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE

# ---- Panning on the host output survives the push.
session_fresh
xrandr --output DUMMY0 --panning 2500x1500
client_slot 0 0 0 1920 1080 60 "$MON_A"
session_begin
qx_check "panning: the check state" wait_state $CHECK 40
qx_check_file_has "panning: seen on the host" "$AGENT_LOG" "Port DUMMY0 has panning enabled"
qx_check_eq "panning: the first push without a panning option" 0 \
    "$(lines_after "Using push_type 0x0016." | grep -m1 -F -- "/usr/bin/xrandr" | grep -cF -- "--panning")"
qx_check_file_has "panning: the retry with panning options" "$AGENT_LOG" "Using push_type 0x0036."
qx_check_eq "panning: ... and panning off" 1 \
    "$(lines_after "Using push_type 0x0036." | grep -m1 -F -- "/usr/bin/xrandr" | grep -cF -- "--output 'DUMMY0' --mode 1920x1080 --rate 59 --pos 0x0 --rotate normal --panning 0x0")"
qx_check_file_has "panning: the retry took" "$AGENT_LOG" "Topo Push Retry OK."
qx_check_eq "panning: gone from the host" "" \
    "$(xrandr --current --verbose | awk '/^DUMMY0 /{on=1} on && /Panning:/ {print $2; exit}' | grep -v '^0x0' )"

# ---- The extra nvidia-settings push leaves the host with fewer displays.
session_fresh
client_a_b
client_slot 2 3200 0 1024 768 60 "$MON_C"
session_begin -topo 66 # 0x42: xrandr command and nvidia-settings
# The reset push switches off every display of the push but the failed one
# (display 0, A): B goes off for the reset, on again for the retry.
only_on() {
    [ "$(xrandr_enabled)" = "$1 " ]
}
qx_check "nvidia-settings: a reset push" wait_lines "Trying topo reset..." 1 60
qx_check "nvidia-settings: the reset push leaves only A on" \
    qx_wait_for "only DUMMY0 on" 30 only_on DUMMY0
qx_check "nvidia-settings: the check state" wait_state $CHECK 60
qx_check_eq "nvidia-settings: after it the push counts as failed" "Topo push failed." \
    "$(lines_after "Pushing topology with /usr/bin/nvidia-settings" | grep -m1 -oE "Topo push failed\.|Successfully pushed client topo!!!")"

# ---- A push that fails after its reset, every time (libXrandr; no mode of
# the client's size on the host): given up after 10 busy results.
session_fresh
client_a_b
client_slot 1 1920 0 3000 3000 60 "$MON_B"
session_begin -topo 1
qx_check "busy: given up" qx_wait_log_line "$AGENT_LOG" \
    "reached m_host_push_busy_cnt maximum, stop trying to push topo" 120
qx_check_eq "busy: ten failed retries" 10 "$(log_count "Topo Push Retry FAILED. Giving up.")"
qx_check_eq "busy: each a reset first" 10 "$(log_count "Trying topo reset...")"
qx_check_file_has "busy: the retry budget spent" "$AGENT_LOG" "Failed to push client topo, giving up!!!"
qx_check "busy: the check state" wait_state $CHECK 10
qx_check_eq "busy: the host topology sent" "0,0,1920,1080,0" "$(qx_sim_get host_topo slot0)"

session_agent_stop
qx_summary
