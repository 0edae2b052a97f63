#!/bin/sh
# Runs a unit test program in a private mount namespace with its own /tmp, so
# that the fixed paths the daemon uses (/tmp/qovixhostsw.pid) and the tests'
# scratch files never touch the machine's. As root directly; otherwise in a
# user namespace of its own.
inner='mount -t tmpfs tmpfs /tmp && exec "$@"'
if [ "$(id -u)" = 0 ]; then
    exec unshare --mount --propagation private -- /bin/sh -c "$inner" sh "$@"
fi
exec unshare --user --map-root-user --mount --propagation private -- /bin/sh -c "$inner" sh "$@"
