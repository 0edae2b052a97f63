#!/usr/bin/env bash
# Hostile input: a `who` user word, an X authority line, HostSWOptions,
# LogDirLocation and HostSWPath holding quotes, ';', $( ), backquotes, blanks
# and a leading '-' reach su and the start script byte for byte, and no
# command hidden in them runs. Names su must not get, and a `who` that cannot
# run, run nothing in their name.
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
MARK=$QD_DIR/MARK
# Each value would create $MARK if any shell read it as code.
USER_WORD="o'q\"r;\$(touch\${IFS}$MARK)\`touch\${IFS}$MARK\`"
XAUTH="-x 'a' \"b\" ; \$(touch $MARK) \`touch $MARK\` \$HOME end"
OPTS="-q 'a' \"b\";\$(touch $MARK) \`touch $MARK\` "
LOG_REL="tmp/qovixd_it/l g'\";\$(touch $MARK)\`touch $MARK\`/-d"
HSW="/tmp/qovixd_it/h s'\"; \$(touch $MARK) \`touch $MARK\`/-p"

qd_hsw_install "$HSW"
{
    printf '%s\n' "DaemonLogLevel=4" "DaemonStartDelay=0" "DaemonXAuthDelay=0" "HostSWRestartDelay=3"
    printf 'LogDirLocation=%s\n' "$LOG_REL"
    printf 'HostSWPath=%s\n' "$HSW"
    printf 'HostSWOptions=%s\n' "$OPTS"
} | qd_config
LOG="/$LOG_REL/qovixhostsw.0.log"
QD_LOG=$LOG
qd_who_user "$USER_WORD"
printf 'XAUTHORITY=%s\n' "$XAUTH" >"$QD_DIR/xauth.out"

qd_start
qx_check_eq "the daemon started" 0 "$QD_STATUS"
qd_wait_run 1 || qd_dump
START=("$HSW/qovix_starthostsw" -e "$HSW/qovix_agent" -x "$XAUTH" -o "-ll3 $OPTS -ld $LOG_REL -ls 2" -w 3)
qx_check "the user word reaches su unchanged" \
    test "$(tr '\0' '\n' <"$QD_DIR/su.argv.1" | head -1)" = "$USER_WORD"
qx_check_eq "su gets three arguments" 3 "$(tr -cd '\0' <"$QD_DIR/su.argv.1" | wc -c)"
qx_check "the start script gets every value unchanged" qd_argv_is "$QD_DIR/start.argv.1" "${START[@]}" ||
    qd_argv_show "$QD_DIR/start.argv.1"
qx_check "the log is in the hostile directory" test -f "$LOG"
qx_check "the X authority value is not in the log" qd_lacks "$LOG" "$XAUTH"

# ---- `who` cannot run: the last user confirmed logged in is used
printf 'not executable\n' >"$QX_WORK/who-noexec"
chmod 0644 "$QX_WORK/who-noexec"
mount --bind "$QX_WORK/who-noexec" /usr/bin/who
qd_agent_end
qd_wait_run 2 || qd_dump
qx_check_file_has "who cannot run: reported" "$LOG" "| Unable to determine whether user logged in locally!"
qx_check "who cannot run: the confirmed user again" \
    test "$(tr '\0' '\n' <"$QD_DIR/su.argv.2" | head -1)" = "$USER_WORD"
umount /usr/bin/who

# ---- names su must not get: a leading '-', the login screen's "(unknown"
# on a terminal line; nothing runs in their name, not even as root
qd_who_user "-evil"
qd_agent_end
qx_check "a leading '-': refused" qx_wait_log_line "$LOG" "| refusing to run the agent as user '-evil'"
qd_who "(unknown) pts/1        2026-01-01 10:00   .          2345 (:0.0)"
qx_check "'(unknown' on a terminal line: refused" qx_wait_log_line "$LOG" "| refusing to run the agent as user '(unknown)'"
qx_check_eq "refused names: su ran no more" 2 "$(cat "$QD_DIR/su.count")"
qx_check_eq "refused names: nothing ran" 2 "$(qd_runs)"

unknown="| Unable to determine whether user logged in locally!"
unknown_at_least() {
    [ "$(qd_count "$LOG" "$unknown")" -ge "$1" ]
}

# ---- after a logout nobody is confirmed any more: a `who` that cannot run
# then brings back no user who has left the display
qd_who_nobody
qd_wait_run 3 || qd_dump
mount --bind "$QX_WORK/who-noexec" /usr/bin/who
before=$(qd_count "$LOG" "$unknown")
qd_agent_end
qx_check "after a logout: passes unknown" qx_wait_for "two more unknown passes" 10 \
    unknown_at_least $((before + 2))
qx_check_eq "after a logout: su not run for the departed user" 2 "$(cat "$QD_DIR/su.count")"
qx_check_eq "after a logout: nothing more ran" 3 "$(qd_runs)"
umount /usr/bin/who

# ---- a daemon whose `who` never ran: no user confirmed, nothing runs
kill -TERM "$QD_PID"
qx_wait_gone "$QD_PID"
mount --bind "$QX_WORK/who-noexec" /usr/bin/who
before=$(qd_count "$LOG" "$unknown")
qd_start
qx_check "who never ran: the daemon runs" qd_alive
qx_check "who never ran: pass after pass unknown" qx_wait_for "three more unknown passes" 10 \
    unknown_at_least $((before + 3))
qx_check_eq "who never ran: nothing ran" 3 "$(qd_runs)"
umount /usr/bin/who

qx_check "no injected command ran" test ! -e "$MARK"
[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
