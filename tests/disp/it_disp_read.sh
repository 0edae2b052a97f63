# The host-topology read against real X servers: none, Xorg with the dummy
# driver (16 outputs, EDIDs set by qx_set_edid), then Xvfb (mode timings 0).
. "$QOVIX_TEST_LIB/common.sh"

run_group() {
    "$QX_DISP_READ_IT" --gtest_filter="$1" --gtest_brief=1
}

qx_check "no X server: every read fails cleanly" run_group 'DispReadNoServer.*'

qx_xorg_dummy_start
qx_check "Xorg dummy: layout, EDIDs, primary, panning, grab, hostile input" run_group 'DispReadDummy.*'
qx_x_stop

qx_xvfb_start :0 -screen 0 1920x1080x24
qx_check "Xvfb: zero mode totals, rate 0" run_group 'DispReadXvfb.*'
qx_x_stop

qx_summary
