# Runs the frame's in-process tests inside the private namespaces: Xvfb on :0,
# private writable layers over /usr/bin and /var/log (the tests place and
# remove who, nvidia-settings, the X server's log and the lock utility there),
# and the test program copied into a directory of its own, where the tests
# also put a lock utility beside it.
. "$QOVIX_TEST_LIB/common.sh"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
qx_xvfb_start || exit 1
qx_overlay_dir /usr/bin
qx_overlay_dir /var/log
bindir="$QX_WORK/bin dir"
mkdir -p "$bindir"
cp "$QOVIX_ENGINE_FRAME_TESTS" "$bindir/engine_frame_tests"
LD_PRELOAD="$QOVIX_SIM_PRELOAD" "$bindir/engine_frame_tests" "$@"
