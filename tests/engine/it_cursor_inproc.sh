# Runs the frame's in-process cursor tests inside the private namespaces, with
# Xvfb on :0 (1920x1080) and the card interposer. Core cursors only: theme
# cursors may be animated.
. "$QOVIX_TEST_LIB/common.sh"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 XCURSOR_CORE=1
qx_xvfb_start || exit 1
LD_PRELOAD="$QOVIX_SIM_PRELOAD" "$QOVIX_ENGINE_CURSOR_TESTS" "$@"
