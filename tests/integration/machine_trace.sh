#!/bin/sh
# What the namespace tests may leave on the machine itself: nothing.
#   machine_trace.sh snapshot FILE   records the entries of the machine's /run
#   machine_trace.sh check FILE      fails on a harness marker in /tmp, /run or
#                                    /etc, or on an entry new in /run since the
#                                    snapshot (mount(8) writing /run/mount, say)
set -u
mode=$1 file=$2
case "$mode" in
snapshot)
    ls -A /run | sort >"$file"
    ;;
check)
    status=0
    for d in /tmp /run /etc; do
        if [ -e "$d/qx-harness-marker" ]; then
            echo "left on the machine: $d/qx-harness-marker"
            status=1
        fi
    done
    new=$(ls -A /run | sort | comm -13 "$file" -)
    if [ -n "$new" ]; then
        echo "new in the machine's /run since the tests started:"
        echo "$new" | sed 's|^|  /run/|'
        status=1
    fi
    exit $status
    ;;
*)
    echo "usage: machine_trace.sh snapshot|check FILE" >&2
    exit 2
    ;;
esac
