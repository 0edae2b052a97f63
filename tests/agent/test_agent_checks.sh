# Start-up checks of the agent: range checks of the numeric options, the
# settings-file checks (with their error boxes, dismissed here), relative
# settings paths and the log size option.
. "$(dirname "$0")/agent_lib.sh"
agent_scene

# agent_refused DESC ARG...: an error box, then the end with status 255.
agent_refused() {
    local desc=$1
    shift
    agent_box refused "$@"
    qx_check_eq "$desc: error box shown" 1 "$BOX_SHOWN"
    qx_check_eq "$desc: ends with status 255" 255 "$AGENT_RC"
    qx_check "$desc: takes no lock file" test ! -e "$LOCK_FILE"
}

# ---- log level outside 0..4, compared unsigned: no log object at all
logs="$QX_WORK/logs"
mkdir -p "$logs"
for level in 5 -1 4294967296; do
    agent_refused "-ll $level" -ld "$logs" -ll $level
done
qx_check "invalid levels open no log file" test ! -e "$logs/qovixhostsw.0.log"

# ---- cursor sync period outside 5..250, compared unsigned
for period in 4 251 -1; do
    agent_refused "-rcsp $period" -ld "$logs" -rcsp $period
done
qx_check "without a level nothing is logged" test ! -e "$logs/qovixhostsw.0.log"
agent_refused "-ll 2 -rcsp 251" -ll 2 -ld "$logs" -rcsp 251
qx_check_file_has "-rcsp 251 is logged as an error" "$logs/qovixhostsw.0.log" \
    "u[E]                               OnInit | Bad value 251 specified for remote_cursor_sync_period"

# ---- settings files given on the command line
agent_refused "-gc ''" -ll 2 -ld "$logs" -gc ""
qx_check_file_has "-gc '' is logged" "$logs/qovixhostsw.0.log" \
    "global config option specified without filename"
agent_refused "-gc of a missing file" -ll 2 -ld "$logs" -gc /nonexistent/g.conf
qx_check_file_has "-gc missing: the check's line" "$logs/qovixhostsw.0.log" \
    "Unable to read from file /nonexistent/g.conf"
qx_check_file_has "-gc missing: OnInit's line" "$logs/qovixhostsw.0.log" \
    "global config option specified with invalid filename '/nonexistent/g.conf'"
agent_refused "-lc ''" -ll 2 -ld "$logs" -lc ""
qx_check_file_has "-lc '' is logged" "$logs/qovixhostsw.0.log" \
    "local config option specified without filename"

# ---- a settings file must be a regular file: a directory, a device or a FIFO
# is refused at once (a device or a FIFO would otherwise be read for ever)
mkdir -p "$QX_WORK/cfgdir"
mkfifo "$QX_WORK/cfgfifo"
for path in "$QX_WORK/cfgdir" /dev/zero /dev/null "$QX_WORK/cfgfifo"; do
    agent_refused "-gc $path" -ll 2 -ld "$logs" -gc "$path"
    qx_check_file_has "-gc $path: OnInit's line" "$logs/qovixhostsw.0.log" \
        "global config option specified with invalid filename '$path'"
    agent_refused "-lc $path" -ll 2 -ld "$logs" -lc "$path"
    qx_check_file_has "-lc $path: OnInit's line" "$logs/qovixhostsw.0.log" \
        "Error accessing local config file '$path'"
done
mkdir -p "$QX_WORK/dirhome/.qovix_agent"
HOME="$QX_WORK/dirhome" agent_refused "default local settings path is a directory"

# ---- relative paths name files under the working directory, for the check
# and for the settings store alike
echo "LockWorkstation=0" >"$QX_WORK/rel-global.conf"
mkdir -p "$QX_WORK/sub" "$HOME/sub"
agent_start rel -ll 3 -ld "$logs" -gc rel-global.conf -lc sub/rel-local.conf
qx_check "relative settings paths: the agent starts" agent_wait_running "$AGENT_PID"
agent_kill "$AGENT_PID"
rm -f "$LOCK_FILE"
qx_check_file_has "the store gets the absolute global path" "$logs/qovixhostsw.0.log" \
    "Global config file = $QX_WORK/rel-global.conf"
qx_check_file_has "the store gets the absolute local path" "$logs/qovixhostsw.0.log" \
    "Local config file  = $QX_WORK/sub/rel-local.conf"
qx_check "the local file is made under the working directory" test -f "$QX_WORK/sub/rel-local.conf"
qx_check "... not under the home directory" test ! -e "$HOME/sub/rel-local.conf"

# ---- a local settings file that cannot be written, for an ordinary user
nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
locked_home="$QX_WORK/locked-home"
mkdir -p "$locked_home"
chmod 0755 "$locked_home"
# (the lock file is then made by nobody: removed after each case)
HOME=$locked_home AGENT_WRAP=$nobody agent_refused "home directory not writable, no options"
rm -f "$LOCK_FILE"
# A writable file in a directory that is not: the store could not replace it.
touch "$locked_home/.qovix_agent"
chown nobody "$locked_home/.qovix_agent"
HOME=$locked_home AGENT_WRAP=$nobody agent_refused "settings file writable, its directory not"
rm -f "$LOCK_FILE"

# ---- toolkit warnings go to the log, never to a window: a global settings
# file with a group above the root makes the store warn
viewable_windows() { # ids of the root's mapped children
    local id
    for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done
}
new_window_shown() { [ "$(viewable_windows)" != "$1" ]; }
printf '[../../Features]\nLockWorkstation=1\n' >"$QX_WORK/dotdot.conf"
wlogs="$QX_WORK/wlogs"
mkdir -p "$wlogs"
before=$(viewable_windows)
agent_start warn -ll 4 -ld "$wlogs" -gc "$QX_WORK/dotdot.conf"
agent_wait_running "$AGENT_PID"
qx_wait_log_line "$wlogs/qovixhostsw.0.log" "OnInit | end"
# The toolkit would show its messages once the event loop is idle: watch 3 s.
shown=0
for _ in $(seq 30); do
    new_window_shown "$before" && { shown=1; break; }
    sleep 0.1
done
qx_check_eq "a toolkit warning opens no window" 0 "$shown"
qx_check "... and is in the log" grep -q "Features' has extra '\.\.', ignored" "$wlogs/qovixhostsw.0.log"
qx_check "... and the agent runs on" kill -0 "$AGENT_PID"
agent_kill "$AGENT_PID"
rm -f "$LOCK_FILE"

# ---- the log size option: above 0 it is the limit, else 2 MB; no upper bound
size_case() { # SIZE_OPTION ROTATES
    local dir="$QX_WORK/size$1"
    mkdir -p "$dir"
    truncate -s $((2 * 1048576 + 1)) "$dir/qovixhostsw.0.log"
    agent_run size -ll 4 -ld "$dir" -ls "$1" -info
    if [ "$2" = yes ]; then
        qx_check "-ls $1: a file over 2 MB is rotated" test -e "$dir/qovixhostsw.1.log"
        # (logged before the new file is open: on the terminal)
        qx_check_file_has "-ls $1: the moves are logged by init_log" "$QX_WORK/size.out" \
            "init_log | mv \"/$dir/qovixhostsw.0.log\" \"/$dir/qovixhostsw.1.log\""
    else
        qx_check "-ls $1: a file over 2 MB is kept" test ! -e "$dir/qovixhostsw.1.log"
    fi
}
size_case 0 yes
size_case -3 yes
size_case 3 no
size_case 500 no

qx_summary
