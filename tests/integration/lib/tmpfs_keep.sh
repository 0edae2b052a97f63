# Sourced by the namespace launchers: mounts a fresh tmpfs over a directory
# such as /tmp while keeping the given trees below it (a source or build tree
# of a CI checkout under /tmp, say) visible at their paths. The mounts are not
# recorded (-n): mount(8) would write its table under the machine's /run.
#   qx_mount_tmpfs_keeping MOUNTPOINT MODE [TREE...]
qx_mount_tmpfs_keeping() {
    local mnt=$1 mode=$2 dir fd
    shift 2
    local keep=()
    for dir in "$@"; do
        case "$dir" in "$mnt"/*) keep+=("$dir") ;; esac
    done
    fd=10
    for dir in "${keep[@]}"; do
        eval "exec $fd<\"\$dir\""
        fd=$((fd + 1))
    done
    mount -n -t tmpfs -o "mode=$mode" tmpfs "$mnt"
    fd=10
    for dir in "${keep[@]}"; do
        mkdir -p "$dir"
        # Bind the held directory itself: its path now names the empty tmpfs.
        mount -n --no-canonicalize --bind "/proc/self/fd/$fd" "$dir"
        eval "exec $fd<&-"
        fd=$((fd + 1))
    done
}
