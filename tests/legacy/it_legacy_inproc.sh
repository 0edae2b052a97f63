# Runs the legacy build's in-process tests inside the private
# namespaces, with Xvfb on :0 and the card interposer.
. "$QOVIX_TEST_LIB/common.sh"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
qx_xvfb_start || exit 1
LD_PRELOAD="$QOVIX_SIM_PRELOAD" "$QOVIX_LEGACY_INPROC_TESTS" "$@"
