# Runs the display-topology benchmarks against Xorg with the dummy driver on
# :0, inside private namespaces (tests/integration/lib/ns_run.sh):
#   ns_run.sh bench/disp_bench.sh BENCH_BINARY [ARG...]
# Monitors A and B get their EDIDs on DUMMY1 and DUMMY2; DUMMY1 shows A.
. "$QOVIX_TEST_LIB/common.sh"
qx_xorg_dummy_start >/dev/null
xrandr --newmode q1920 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
xrandr --newmode q1280 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
for out in DUMMY1 DUMMY2; do
    xrandr --addmode "$out" q1920
    xrandr --addmode "$out" q1280
done
xrandr --output DUMMY1 --mode q1920 --pos 0x0 --output DUMMY2 --mode q1280 --pos 1920x0
xrandr -q >/dev/null
"$QX_SET_EDID" DUMMY1 --vendor ABC --product 0x1234 --serial 1001 --name 'Mon A'
"$QX_SET_EDID" DUMMY2 --vendor ABC --product 0x1234 --serial 1002 --name 'Mon B'
"$@"
