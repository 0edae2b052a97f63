. "$QOVIX_TEST_LIB/common.sh"
exit 77
