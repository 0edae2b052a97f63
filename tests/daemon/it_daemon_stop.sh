#!/usr/bin/env bash
# The stop path: SIGINT or SIGQUIT ending the daemon's child (or reaching its
# whole process group) sets the driver's cursor mode to absolute, closes the
# card's channel and ends the daemon; SIGINT to the script's child only, or
# SIGTERM, is a normal end and the agent starts again. (/bin/sh catches SIGINT
# and ends by it when its running command returns; SIGQUIT ends it at once.)
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
qd_config_base "DaemonXAuthDelay=0"

# fresh_daemon WHO: a new daemon with its first agent running.
fresh_daemon() {
    rm -f "$QD_DIR"/start.* "$QD_DIR"/su.* "$QD_DIR"/agent.* "$QD_LOG"
    if [ "$1" = user ]; then qd_who_user tester; else qd_who_nobody; fi
    qx_simctl log clear >/dev/null
    qd_start
    qd_wait_run 1 || qd_dump
}

# card_line_no CODE: the line of the request in the card's log (0: none).
card_line_no() {
    qx_simctl log | grep -n "code=$1 " | head -1 | cut -d: -f1 | grep . || echo 0
}

# stop_case NAME WHO TARGET SIGNAL: TARGET child or group.
stop_case() {
    local name=$1 who=$2 target=$3 sig=$4
    fresh_daemon "$who"
    local child
    child=$(qd_child)
    if [ "$target" = group ]; then kill "-$sig" -- "-$QD_PID"; else kill "-$sig" "$child"; fi
    # A shell catches SIGINT and ends by it once its running command returns:
    # the agent ends as usual.
    if [ "$sig" = INT ] && [ "$target" = child ]; then
        sleep 0.3
        qd_agent_end
    fi
    qx_check "$name: the daemon ends" qx_wait_gone "$QD_PID"
    qx_check_file_has "$name: the signal is reported" "$QD_LOG" "| Host SW Received signal: qovix daemon exiting."
    qx_check_file_has "$name: Terminated" "$QD_LOG" "d[I]                                 main | Terminated"
    local cfg comm close
    cfg=$(qd_card_log 0x7911)
    qx_check_match "$name: cursor mode absolute {0,0} at the card" "$cfg" "dev=hdc code=0x7911 size=8 result=0 in=0000000000000000 "
    qx_check_match "$name: channel closed {1,0} at the card" "$(qd_card_log 0x7821)" "dev=hcc code=0x7821 size=8 result=0 in=0100000000000000 "
    qx_check_match "$name: HDC close at the card" "$(qd_card_log 0x7901)" "dev=hdc code=0x7901 "
    cfg=$(card_line_no 0x7911)
    comm=$(card_line_no 0x7821)
    close=$(card_line_no 0x7901)
    qx_check "$name: mode first, then the channel" test "$cfg" -gt 0 -a "$cfg" -lt "$comm" -a "$comm" -lt "$close"
    qx_check_eq "$name: the agent is not started again" 1 "$(qd_runs)"
}

stop_case "SIGINT to the daemon's child (su)" user child INT
stop_case "SIGQUIT to the daemon's child (start script)" nobody child QUIT
stop_case "SIGINT to the process group" nobody group INT
stop_case "SIGQUIT to the process group" user group QUIT

# ---- SIGINT to the script's child only: the script ends normally (130), the
# daemon logs it and starts the agent again
fresh_daemon user
kill -INT "$(cat "$QD_DIR/agent.pid")"
qd_wait_run 2 || qd_dump
qx_check "SIGINT to the agent: the daemon runs on" qd_alive
qx_check_file_has "SIGINT to the agent: the script's status is an error" "$QD_LOG" "d[E]                              run_cmd | su exited with status 130"
qx_check_eq "SIGINT to the agent: no cursor mode change" "" "$(qd_card_log 0x7911)"

# ---- SIGTERM to the daemon's child: an ordinary end as well
kill -TERM "$(qd_child)"
qd_wait_run 3 || qd_dump
qx_check "SIGTERM to the child: the daemon runs on" qd_alive
qx_check_file_has "SIGTERM to the child: logged as an error" "$QD_LOG" "| su ended by signal 15"
qx_check_eq "SIGTERM to the child: no cursor mode change" "" "$(qd_card_log 0x7911)"

# ---- SIGTERM to the daemon itself ends it at once (default action)
kill -TERM "$QD_PID"
qx_check "SIGTERM to the daemon: it ends" qx_wait_gone "$QD_PID"

[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
