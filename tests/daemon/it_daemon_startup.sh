#!/usr/bin/env bash
# The daemon's start: refusals and their exit statuses, the fork (parent's
# status, lock file, no line written twice), what its children inherit, and a
# second instance refused.
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
qd_config_base

# ---- not root: an error line, status 1, no lock file, no log
setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$QOVIXHOSTSWD_BIN" >"$QX_WORK/nonroot.out" 2>&1
qx_check_eq "not root: status 1" 1 $?
qx_check_file_has "not root: the error line" "$QX_WORK/nonroot.out" "d[E]                                 main | The daemon must be run by root, exiting!"
qx_check "not root: no lock file" test ! -e /run/qovixhostswd.pid
qx_check "not root: no log directory" test ! -e "/$QD_LOG_REL"

# ---- disabled: status 0, the info line, nothing else
qd_config_base "DaemonEnable=0"
qd_start
qx_check_eq "disabled: status 0" 0 "$QD_STATUS"
qx_check_file_has "disabled: the info line" "$QX_WORK/daemon.out" "| The qovixhostswd daemon is disabled"
qx_check "disabled: no lock file" test ! -e /run/qovixhostswd.pid

# ---- a link planted in place of the log file: status 1, nothing written
# through it, no lock file
qd_config_base
: >"$QX_WORK/daemon.out"
mkdir -p "/$QD_LOG_REL"
: >"$QD_DIR/target"
ln -s "$QD_DIR/target" "$QD_LOG"
qd_start
qx_check_eq "log cannot be opened: status 1" 1 "$QD_STATUS"
qx_check_file_has "log cannot be opened: the error line" "$QX_WORK/daemon.out" "| init_logging() failed, exiting!"
qx_check "log cannot be opened: the link's target untouched" test ! -s "$QD_DIR/target"
qx_check "log cannot be opened: no lock file" test ! -e /run/qovixhostswd.pid
rm -f "$QD_LOG"

# ---- a normal start with a user logged in, over a stale longer pid and an
# agent lock file left behind
qd_who_user tester
echo "XAUTHORITY=/home/tester/.Xauthority" >"$QD_DIR/xauth.out"
printf '1234567890\n' >/run/qovixhostswd.pid
echo 99 >/tmp/qovixhostsw.pid
: >"$QX_WORK/daemon.out"
qd_start
qx_check_eq "start: the parent's status is 0" 0 "$QD_STATUS"
qx_check "start: the daemon runs" qd_alive
qx_check_eq "start: the lock file holds exactly the daemon's pid" "$(printf '%s\n' "$QD_PID" | od -c)" "$(od -c </run/qovixhostswd.pid)"
qx_check_eq "start: the pid is the daemon's" qovixhostswd "$(cat "/proc/$QD_PID/comm" 2>/dev/null)"
qx_check "start: the daemon leads its own session" test "$(ps -o sid= -p "$QD_PID" | tr -d ' ')" = "$QD_PID"
qx_check "start: the agent's lock file is removed" test ! -e /tmp/qovixhostsw.pid
qd_wait_run 1 || qd_dump
qx_check_eq "start: one version line before the log" 1 "$(qd_count "$QX_WORK/daemon.out" "| qovixhostswd daemon version 4.7-0.b1097")"
for line in "| success: level 4, file /$QD_LOG_REL/qovixhostsw.0.log" \
    "| daemon_handler(): signum=10 pid=" "| sent signal 10 to parent process" \
    "| qovixhostswd daemon version 4.7-0.b1097 running!"; do
    qx_check_eq "start: '$line' once in the log" 1 "$(qd_count "$QD_LOG" "$line")"
done
qx_check_eq "start: nothing of the log reached the terminal after the fork" 0 "$(qd_count "$QX_WORK/daemon.out" "running!")"

# The first pass with a user already logged in counts as unchanged.
qx_check "start: the first run as the user, restart delay" qd_argv_is "$QD_DIR/start.argv.1" \
    "$QD_HSW/qovix_starthostsw" -e "$QD_HSW/qovix_agent" -x /home/tester/.Xauthority \
    -o "-ll3  -ld $QD_LOG_REL -ls 2" -w 3 || qd_argv_show "$QD_DIR/start.argv.1"
qx_check_file_has "start: no X authority wait" "$QD_LOG" "get_xauthority | sleep 0 seconds"

# What the start script inherits: umask 022, no ignored signals, neither the
# daemon's lock file nor the card's devices.
qx_check_eq "children: umask 022" 0022 "$(cat "$QD_DIR/start.umask.1")"
qx_check_eq "children: no signal ignored" "$(printf 'SigIgn:\t0000000000000000')" "$(cat "$QD_DIR/start.sigign.1")"
qx_check "children: the lock file is not inherited" qd_lacks "$QD_DIR/start.fds.1" qovixhostswd.pid
qx_check "children: no device (socket) is inherited" qd_lacks "$QD_DIR/start.fds.1" 'socket:'
qx_check "children: standard error is the log" grep -q " 2 -> /$QD_LOG_REL/qovixhostsw.0.log" "$QD_DIR/start.fds.1"

# ---- a second instance: its child cannot lock, both end with 1; the first
# daemon, its lock file and the running agent's lock file stay
first=$QD_PID
echo 4321 >/tmp/qovixhostsw.pid
qd_start
qx_check_eq "second instance: status 1" 1 "$QD_STATUS"
qx_check_file_has "second instance: the lock error" "$QD_LOG" "| Unable to lock lockfile /var/run/qovixhostswd.pid, code 11 (Resource temporarily unavailable)"
QD_PID=$first
qx_check "second instance: the first daemon still runs" qd_alive
qx_check_eq "second instance: the lock file still names the first" "$first" "$(cat /run/qovixhostswd.pid)"
qx_check_eq "second instance: the agent's lock file is left alone" 4321 "$(cat /tmp/qovixhostsw.pid 2>/dev/null)"
qx_check_eq "second instance: no second start" 1 "$(qd_runs)"

[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
