#!/usr/bin/env bash
# The supervision loop: the agent started again after each end, with the start
# delay and the X authority wait of the delay table for 0->0, 0->1, 1->1 and
# 1->0; the start script's argv, as root and through su; a runtime edit of
# HostSWOptions; a root login with DaemonRootQovixAgent 0 and 1 (and a uid-0
# alias); DaemonEnable=0 ending the daemon after the current run.
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
# The spaced form of a line sets the integer; the last line of a key wins.
qd_config_base "HostSWOptions=-dt 1" "HostSWRestartDelay = 3"
XA_GDM=/var/run/gdm/auth-for-gdm/database
XA_USER=/home/tester/.Xauthority
OPTS1="-ll3 -dt 1 -ld $QD_LOG_REL -ls 2"
OPTS2="-ll3 -dt 2 -ld $QD_LOG_REL -ls 2"

# start_argv_is N XAUTH OPTIONS DELAY: run N's arguments.
start_argv_is() {
    qd_argv_is "$QD_DIR/start.argv.$1" "$QD_HSW/qovix_starthostsw" -e "$QD_HSW/qovix_agent" \
        -x "$2" -o "$3" -w "$4" || { qd_argv_show "$QD_DIR/start.argv.$1"; false; }
}
# xauth_wait_of N: the X authority wait logged before run N.
xauth_wait_of() {
    grep -F "get_xauthority | sleep " "$QD_LOG" | sed -n "${1}p" | sed 's/.*| sleep \([-0-9]*\) seconds/\1/'
}
# gap N: seconds from the agent's end to run N's start (shown, not checked).
gap() {
    awk -v a="$(cat "$QD_DIR/agent.end")" -v b="$(cat "$QD_DIR/start.time.$1")" 'BEGIN { printf "%.2f", b - a }'
}
next_run() {
    local n=$1
    qd_agent_end
    qd_wait_run "$n" || qd_dump
    qx_log "run $n started $(gap "$n") s after the agent ended"
}

# ---- run 1, nobody logged in (0 -> 0): as root, restart delay, X authority wait
qd_who_nobody
echo "XAUTHORITY=$XA_GDM" >"$QD_DIR/xauth.out"
qd_start
qx_check_eq "the daemon started" 0 "$QD_STATUS"
qd_wait_run 1 || qd_dump
qx_check "0->0: argv as root, restart delay" start_argv_is 1 "$XA_GDM" "$OPTS1" 3
qx_check_eq "0->0: runs as root" 0 "$(cat "$QD_DIR/start.uid.1")"
qx_check "0->0: no su" test ! -e "$QD_DIR/su.count"
qx_check_eq "0->0: X authority wait" 1 "$(xauth_wait_of 1)"

# ---- run 2, a user logs in (0 -> 1): through su, login delay, X authority wait
qd_who_user tester
echo "XAUTHORITY=$XA_USER" >"$QD_DIR/xauth.out"
next_run 2
qx_check "0->1: argv, login delay" start_argv_is 2 "$XA_USER" "$OPTS1" 7
qx_check_eq "0->1: X authority wait" 1 "$(xauth_wait_of 2)"
qx_check "0->1: su <user> -c <the whole command, quoted>" qd_argv_is "$QD_DIR/su.argv.1" tester -c \
    "'$QD_HSW/qovix_starthostsw' '-e' '$QD_HSW/qovix_agent' '-x' '$XA_USER' '-o' '$OPTS1' '-w' '7'"
qx_check_file_has "0->1: the command line is logged with the X authority value masked" "$QD_LOG" "'\\''-x'\\'' '\\''********'\\''"
qx_check "0->1: the X authority value is not in the log" qd_lacks "$QD_LOG" "$XA_USER"

# ---- run 3, still logged in (1 -> 1), after a runtime edit of HostSWOptions
qd_config_set HostSWOptions "-dt 2"
next_run 3
qx_check "1->1: argv with the new options, restart delay" start_argv_is 3 "$XA_USER" "$OPTS2" 3
qx_check_eq "1->1: no X authority wait" 0 "$(xauth_wait_of 3)"
qx_check_file_has "1->1: the new configuration is logged" "$QD_LOG" "qovix_agent: start delay 7/3, log level 3, Options: -dt 2"
qx_check_eq "1->1: through su again" 2 "$(cat "$QD_DIR/su.count")"

# ---- run 4, the user logs out (1 -> 0): as root, restart delay, X authority wait
qd_who_nobody
echo "XAUTHORITY=$XA_GDM" >"$QD_DIR/xauth.out"
next_run 4
qx_check "1->0: argv as root, restart delay" start_argv_is 4 "$XA_GDM" "$OPTS2" 3
qx_check_eq "1->0: X authority wait" 1 "$(xauth_wait_of 4)"
qx_check_eq "1->0: runs as root" 0 "$(cat "$QD_DIR/start.uid.4")"
qx_check_eq "1->0: no su" 2 "$(cat "$QD_DIR/su.count")"

# ---- root logged in: nothing runs while DaemonRootQovixAgent is 0 (the
# info line repeats every pass); with 1 the agent runs through su root
refused="| The qovix agent cannot run under root permissions"
qd_who_user root
qd_agent_end
qx_check "root, not allowed: refused pass after pass" \
    qx_wait_for "two refusals" 10 bash -c "[ \$(grep -cF -- '$refused' '$QD_LOG') -ge 2 ]"
qx_check_eq "root, not allowed: nothing ran" 4 "$(qd_runs)"
qd_config_set DaemonRootQovixAgent 1
qd_wait_run 5 || qd_dump
qx_check_eq "root, allowed: su root" root "$(tr '\0' '\n' <"$QD_DIR/su.argv.3" | head -1)"

# A name whose passwd entry has uid 0 counts as root.
echo "toor:x:0:0:toor:/root:/bin/sh" >>/etc/passwd
qd_config_set DaemonRootQovixAgent 0
qd_who_user toor
before=$(grep -cF -- "$refused" "$QD_LOG")
qd_agent_end
qx_check "uid-0 alias, not allowed: refused" \
    qx_wait_for "two more refusals" 10 bash -c "[ \$(grep -cF -- '$refused' '$QD_LOG') -ge $((before + 2)) ]"
qx_check_eq "uid-0 alias, not allowed: nothing ran" 5 "$(qd_runs)"

# ---- DaemonEnable=0 while the agent runs: the daemon leaves after that run
qd_who_user tester
qd_wait_run 6 || qd_dump
qd_config_set DaemonEnable 0
sleep 1.5
qx_check "disabled while running: the daemon waits for the agent" qd_alive
qd_agent_end
qx_check "disabled while running: the daemon ends" qx_wait_gone "$QD_PID"
qx_check_file_has "disabled while running: the info line" "$QD_LOG" "| The qovixhostswd daemon is disabled"
qx_check_eq "disabled while running: no further start" 6 "$(qd_runs)"
qx_check_eq "disabled: the cursor mode is left alone" "" "$(qd_card_log 0x7911)"

[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
