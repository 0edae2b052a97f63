#!/usr/bin/env bash
# Runs one integration test script inside private mount, network and PID
# namespaces:
#   ns_run.sh SCRIPT [ARG...]
# Inside: tmpfs on /tmp and /run, loopback up, an overlay on /etc (its upper
# layer on a tmpfs), and a private work directory exported as QX_WORK (also the
# current directory). Nothing the script writes there reaches the machine, and
# the PID namespace ends every process the script leaves behind.
#
# Needs root; without it the test is skipped (exit 77).
set -euo pipefail

if [ "${QX_IN_NS:-}" != 1 ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: integration tests need root (private namespaces)"
        exit 77
    fi
    for tool in unshare ip mount; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is missing"
            exit 77
        fi
    done
    [ $# -ge 1 ] || { echo "usage: ns_run.sh SCRIPT [ARG...]" >&2; exit 2; }
    export QX_IN_NS=1
    # bash -c is pid 1 of the namespace; the script runs as its child so that
    # the programs under test never have pid 1 as their parent.
    exec unshare --mount --net --pid --fork --mount-proc --propagation private --kill-child \
        bash -c '"$0" "$@" & wait $!' "$0" "$@"
fi

# ---- inside the namespaces
script=$1
shift

# The source and build trees may themselves lie under /tmp or /run. /run goes
# first and every mount here passes -n: mount(8) otherwise records mounts in
# /run/mount, which until /run is covered is the machine's own /run.
. "$(dirname "${BASH_SOURCE[0]}")/tmpfs_keep.sh"
qx_mount_tmpfs_keeping /run 0755 "${QOVIX_SOURCE_DIR:-}" "${QOVIX_BUILD_DIR:-}"
qx_mount_tmpfs_keeping /tmp 1777 "${QOVIX_SOURCE_DIR:-}" "${QOVIX_BUILD_DIR:-}"
ip link set lo up
# The X servers write their compiled keymaps (server-<display>.xkm) here: a
# private copy, so that servers of parallel tests on the same display number
# never remove each other's file.
if [ -d /var/lib/xkb ]; then mount -n -t tmpfs -o mode=0755 tmpfs /var/lib/xkb; fi

mkdir -p /run/qx-overlay/etc/upper /run/qx-overlay/etc/work
mount -n -t overlay overlay -o lowerdir=/etc,upperdir=/run/qx-overlay/etc/upper,workdir=/run/qx-overlay/etc/work /etc

QX_WORK=$(mktemp -d /tmp/qx-work.XXXXXX)
chmod 0755 "$QX_WORK"
export QX_WORK
export HOME="$QX_WORK/home"
mkdir -p "$HOME"
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
cd "$QX_WORK"

bash "$script" "$@"
