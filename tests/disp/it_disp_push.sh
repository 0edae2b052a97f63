# The topology push against real X servers: each method on Xorg with the
# dummy driver (16 outputs, EDIDs set by qx_set_edid), then the screen-size
# limits on Xvfb. /usr/bin/xrandr is a stand-in that records its arguments
# and runs the real program; /usr/bin/nvidia-settings is absent at first,
# then a stand-in that records its arguments.
. "$QOVIX_TEST_LIB/common.sh"

export QX_XRANDR_REAL="$QX_WORK/xrandr.real"
export QX_XRANDR_LOG="$QX_WORK/xrandr.argv"
export QX_NVSETTINGS_LOG="$QX_WORK/nvidia-settings.argv"
cp /usr/bin/xrandr "$QX_XRANDR_REAL"
# A private layer over /usr/bin first: the nvidia-settings stand-in added to
# it later must not hide the xrandr stand-in.
qx_overlay_dir /usr/bin
cat >"$QX_WORK/stub-xrandr" <<STUB
#!/bin/sh
{ for a in "\$0" "\$@"; do printf '%s\\0' "\$a"; done; printf '\\n'; } >>"$QX_XRANDR_LOG"
exec "$QX_XRANDR_REAL" "\$@"
STUB
qx_bind_stub /usr/bin/xrandr "$QX_WORK/stub-xrandr"

run_group() {
    "$QX_DISP_PUSH_IT" --gtest_filter="$1" --gtest_brief=1
}

qx_xorg_dummy_start
qx_check "nvidia-settings absent: the command is logged, the push goes on" \
    run_group 'DispPushDummy.NvidiaSettingsAbsent'
cat >"$QX_WORK/stub-nvidia-settings" <<STUB
#!/bin/sh
for a in "\$0" "\$@"; do printf '%s\\n' "\$a"; done >"$QX_NVSETTINGS_LOG"
STUB
qx_bind_stub /usr/bin/nvidia-settings "$QX_WORK/stub-nvidia-settings"
qx_check "Xorg dummy: library push, xrandr runs, hostile name, failures, reset" \
    run_group 'DispPushDummy.*-DispPushDummy.NvidiaSettingsAbsent'
qx_check "no file created by an output name" test ! -e /tmp/x
qx_x_stop

qx_xvfb_start :0 -screen 0 1920x1080x24
qx_check "Xvfb: layout too large, screen size refused" run_group 'DispPushXvfb.*'
qx_x_stop

qx_summary
