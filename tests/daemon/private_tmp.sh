#!/usr/bin/env bash
# Runs a unit test program in a private mount namespace with its own /tmp, so
# that the fixed paths the daemon uses (/tmp/qovixhostsw.pid) and the tests'
# scratch files never touch the machine's:
#   private_tmp.sh TREE... -- PROGRAM [ARG...]
# The TREEs (source and build trees) stay visible when they lie under /tmp.
# As root directly; otherwise in a user namespace of its own.
set -euo pipefail
if [ "${QX_PRIVATE_TMP:-}" != 1 ]; then
    export QX_PRIVATE_TMP=1
    userns=()
    [ "$(id -u)" = 0 ] || userns=(--user --map-root-user)
    exec unshare "${userns[@]}" --mount --propagation private -- bash "$0" "$@"
fi
keep=()
while [ "$1" != -- ]; do
    keep+=("$1")
    shift
done
shift
. "$(dirname "$0")/../integration/lib/tmpfs_keep.sh"
qx_mount_tmpfs_keeping /tmp 1777 "${keep[@]}"
unset QX_PRIVATE_TMP
exec "$@"
