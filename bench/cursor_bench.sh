# The agent's cursor path end to end, inside private namespaces
# (tests/integration/lib/ns_run.sh), with Xvfb on :0, the simulated card and a
# client that caches nothing:
#   ns_run.sh bench/cursor_bench.sh AGENT LATENCY_PROGRAM [CHANGES]
# Prints the time from an X cursor change to the bitmap request at the
# simulator, p50 and p99 (bench_cursor_latency), and the agent's CPU time over
# 20 s with -rcsp 5, the pointer still and moving.
. "$QOVIX_TEST_LIB/common.sh"
AGENT=$1
LATENCY=$2
CHANGES=${3:-200}
MAC=00-11-22-33-44-55
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 XCURSOR_CORE=1 HOME="$QX_WORK"

qx_sim_start >/dev/null || exit 1
qx_xvfb_start >/dev/null || exit 1
qx_stub_who
"$QX_SET_EDID" screen --vendor ACR --product 4660 --serial 1001 --name MonA || exit 1
qx_simctl set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 cur_shape_bmp_alpha=1 \
    cur_shape_max_size_supported=1 cur_shape_max_size_x=255 cur_shape_max_size_y=255 \
    usb_supported=1 usb_enable=1 cur_shape_fadeout_supported=1 cur_shape_fadeout_enable=1 \
    cur_shape_cache_size_supported=1 cur_shape_cache_size=1048576 cur_shape_caches_supported=0 >/dev/null
qx_simctl slot cache 0 x=0 y=0 w=1920 h=1080 rot=0 rate=60 vid=ACR pid=1234 serial=1001 name=MonA >/dev/null
qx_simctl session connect mac=$MAC >/dev/null
printf '[%s/Features]\nLocalCursorVisibility=0\nLocalTabletEnable=0\n' "$MAC" >"$QX_WORK/local.conf"

"$AGENT" -rcsp 5 -lc "$QX_WORK/local.conf" >"$QX_WORK/agent.out" 2>&1 &
AGENT_PID=$!
enabled() { [ "$(qx_sim_get feat_en value)" = 1 ] && [ "$(qx_sim_get driver_cfg count)" -ge 2 ]; }
qx_wait_for "the local cursor enabled" 30 enabled || exit 1
sleep 1

read -r p50 p99 < <(env -u LD_PRELOAD "$LATENCY" "$CHANGES") || exit 1

# cpu_ms: the agent's user + system time so far.
cpu_ms() {
    awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$AGENT_PID/stat"
}
pos_count() { qx_sim_get pos_if_new count; }

xdotool mousemove 500 500
sleep 0.5
c0=$(cpu_ms) p0=$(pos_count)
sleep 20
still_ms=$(($(cpu_ms) - c0)) still_pos=$(($(pos_count) - p0))

c0=$(cpu_ms) p0=$(pos_count)
end=$((SECONDS + 20))
x=0
while [ $SECONDS -lt $end ]; do
    x=$(((x + 7) % 1900))
    xdotool mousemove $x 400
done
moving_ms=$(($(cpu_ms) - c0)) moving_pos=$(($(pos_count) - p0))

printf '%-58s %10s %10s\n' "cursor path (agent, Xvfb, simulated card)" "p50" "p99"
printf '%-58s %8sus %8sus\n' "X cursor change -> bitmap request at the card ($CHANGES)" "$p50" "$p99"
printf '%-58s %10s %10s\n' "agent CPU over 20 s, -rcsp 5" "cpu" "positions"
printf '%-58s %8sms %10s\n' "  pointer still" "$still_ms" "$still_pos"
printf '%-58s %8sms %10s\n' "  pointer moving (xdotool as fast as it runs)" "$moving_ms" "$moving_pos"
kill "$AGENT_PID" 2>/dev/null
