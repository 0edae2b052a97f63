# Runs a program of in-process tests (the real frame, dialog and pages against
# the simulated card) inside the private namespaces, with Xvfb on :0 (Xorg with
# the dummy driver when QOVIX_INPROC_X is xorg-dummy) and the card interposer.
# The program is $QOVIX_INPROC_TESTS.
. "$QOVIX_TEST_LIB/common.sh"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
if [ "${QOVIX_INPROC_X:-xvfb}" = xorg-dummy ]; then
    qx_xorg_dummy_start || exit 1
else
    qx_xvfb_start || exit 1
fi
LD_PRELOAD="$QOVIX_SIM_PRELOAD" "$QOVIX_INPROC_TESTS" "$@"
