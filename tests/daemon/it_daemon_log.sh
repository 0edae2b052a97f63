#!/usr/bin/env bash
# The daemon's log: rotation at the size limit at start and after a run, the
# modes that let the agent share the files, a link or FIFO planted in place of
# the file while the daemon runs, a changed log directory, and an existing
# directory that keeps its mode.
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
qd_config_base "DaemonLogLevel=3" "LogFileSize=1" "DaemonXAuthDelay=0"
DIR=/$QD_LOG_REL
chain() { echo "$DIR/qovixhostsw.$1.log"; }
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
mode_of() { stat -c %a "$1" 2>/dev/null; }

# ---- at start: one byte past 1 MB rotates .0-.3 to .1-.4 (the old .4 goes)
mkdir -p "$DIR"
truncate -s 1048577 "$(chain 0)"
for n in 1 2 3 4; do echo "old $n" >"$(chain "$n")"; done
qd_who_nobody
qd_start
qx_check_eq "the daemon started" 0 "$QD_STATUS"
qd_wait_run 1 || qd_dump
qx_check_eq "start: .0 became .1" 1048577 "$(size_of "$(chain 1)")"
qx_check_eq "start: .1 became .2" "old 1" "$(cat "$(chain 2)")"
qx_check_eq "start: .3 became .4" "old 3" "$(cat "$(chain 4)")"
qx_check_file_has "start: a new .0" "$(chain 0)" "| success: level 3, file /$QD_LOG_REL/qovixhostsw.0.log"
qx_check "start: the new .0 is small" test "$(size_of "$(chain 0)")" -lt 10000
qx_check_file_has "start: the rotation was reported" "$QX_WORK/daemon.out" "| Daemon logfile: /$QD_LOG_REL/qovixhostsw.0.log exceeds max size, recreating."
qx_check_eq "modes: an existing directory keeps its mode" 755 "$(mode_of "$DIR")"
qx_check_eq "modes: a warning names it, once" 1 "$(qd_count "$(chain 0)" "| Warning: log directory /$QD_LOG_REL is not writable by other users")"
qx_check_eq "modes: the file is 0666" 666 "$(mode_of "$(chain 0)")"

# ---- exactly at the limit after a run: no rotation; past it: rotation
truncate -s 1048576 "$(chain 0)"
qd_agent_end
qd_wait_run 2 || qd_dump
qx_check_eq "at the limit: not rotated" 1048577 "$(size_of "$(chain 1)")"
truncate -s 1200000 "$(chain 0)"
qd_agent_end
qd_wait_run 3 || qd_dump
qx_check "past the limit: the grown file became .1" test "$(size_of "$(chain 1)")" -ge 1200000
qx_check_eq "past the limit: the previous .1 became .2" 1048577 "$(size_of "$(chain 2)")"
qx_check "past the limit: a new small .0" test "$(size_of "$(chain 0)")" -lt 10000

# ---- a link planted in place of the file while the daemon runs: nothing is
# written through it, the daemon keeps its output and runs on
mv "$(chain 0)" "$QD_DIR/kept.log"
: >"$QD_DIR/target"
ln -s "$QD_DIR/target" "$(chain 0)"
qd_agent_end
qd_wait_run 4 || qd_dump
qx_check_file_has "planted link: the error goes to the kept output" "$QD_DIR/kept.log" "| init_logging() failed, keeping the current log output"
qx_check "planted link: nothing written through it" test ! -s "$QD_DIR/target"
qx_check "planted link: the daemon runs on" qd_alive

# ---- a FIFO in its place does not block the daemon
rm -f "$(chain 0)"
mkfifo -m 666 "$(chain 0)"
qd_agent_end
qd_wait_run 5 || qd_dump
qx_check "planted FIFO: the daemon went on" qd_alive
qx_check_eq "planted FIFO: refused twice now" 2 "$(qd_count "$QD_DIR/kept.log" "init_logging() failed, keeping the current log output")"
rm -f "$(chain 0)"

# ---- a changed LogDirLocation: the next pass opens the log there
qd_config_set LogDirLocation tmp/qovixd_it/log2
qd_agent_end
qd_wait_run 6 || qd_dump
qx_check_file_has "new directory: the log is opened there" /tmp/qovixd_it/log2/qovixhostsw.0.log "| success: level 3, file /tmp/qovixd_it/log2/qovixhostsw.0.log"
qx_check_file_has "new directory: the configuration is logged there" /tmp/qovixd_it/log2/qovixhostsw.0.log "| Log Directory: tmp/qovixd_it/log2, Max Size: 1 MB"
qx_check_eq "new directory: made by the daemon, 0777" 777 "$(mode_of /tmp/qovixd_it/log2)"

# ---- /tmp itself as the log directory keeps its mode
tmp_mode=$(mode_of /tmp)
qd_config_set LogDirLocation tmp
qd_agent_end
qd_wait_run 7 || qd_dump
qx_check_file_has "/tmp: the log is opened there" /tmp/qovixhostsw.0.log "| success: level 3, file /tmp/qovixhostsw.0.log"
qx_check_eq "/tmp: its mode is kept" "$tmp_mode" "$(mode_of /tmp)"

[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
