#!/usr/bin/env bash
# The daemon's descriptors: started with standard input, output and error
# closed, its card devices still get descriptors above 2 and no log line is
# written into them; no device descriptor and not the lock file reaches its
# children (the start script, as root and through su).
. "$(dirname "${BASH_SOURCE[0]}")/daemon_it.sh"

qd_setup
qd_config_base "DaemonXAuthDelay=0"

# socket_inodes PID: "fd inode" of each socket descriptor of the process.
socket_inodes() {
    local link fd
    for link in /proc/"$1"/fd/*; do
        fd=${link##*/}
        case $(readlink "$link" 2>/dev/null) in
        socket:\[*\]) readlink "$link" | sed "s/^socket:\[\(.*\)\]\$/$fd \1/" ;;
        esac
    done
}

# children_clean N: the start script's N-th run got none of the daemon's device
# sockets and not its lock file (its listing of /proc/self/fd, what each
# descriptor points to).
children_clean() {
    local n=$1 fd inode
    qx_check "run $n: the start script listed its descriptors" test -s "$QD_DIR/start.fds.$n"
    while read -r fd inode; do
        qx_check "run $n: device socket $inode (daemon fd $fd) not inherited" \
            qd_lacks "$QD_DIR/start.fds.$n" "socket:[$inode]"
    done < <(socket_inodes "$QD_PID")
    qx_check "run $n: no socket at all" qd_lacks "$QD_DIR/start.fds.$n" "socket:"
    qx_check "run $n: the lock file is not inherited" qd_lacks "$QD_DIR/start.fds.$n" qovixhostswd.pid
}

# ---- started with descriptors 0, 1 and 2 closed
qd_who_nobody
QD_STATUS=0
"$QOVIXHOSTSWD_BIN" <&- >&- 2>&- || QD_STATUS=$?
QD_PID=$(tr -d '\n' </run/qovixhostswd.pid 2>/dev/null)
qx_check_eq "closed stdio: the daemon started" 0 "$QD_STATUS"
qd_wait_run 1 || qd_dump
qx_check "closed stdio: the daemon runs" qd_alive

socks=$(socket_inodes "$QD_PID")
qx_check_eq "closed stdio: both devices open" 2 "$(printf '%s\n' "$socks" | grep -c .)"
qx_check "closed stdio: no device on descriptor 0, 1 or 2" \
    test -z "$(printf '%s\n' "$socks" | awk '$1 <= 2')"
qx_check_eq "closed stdio: standard input is /dev/null" /dev/null "$(readlink "/proc/$QD_PID/fd/0")"
qx_check_eq "closed stdio: standard output is the log" "$QD_LOG" "$(readlink "/proc/$QD_PID/fd/1")"
qx_check_file_has "closed stdio: the log is written" "$QD_LOG" "| qovixhostswd daemon version 4.7-0.b1097 running!"
children_clean 1

# No log text reached the card: the devices still answer the daemon's
# requests (the stop path sets the cursor mode through the HDC).
qx_simctl log clear >/dev/null
kill -QUIT "$(qd_child)"
qx_check "closed stdio: the daemon ends on SIGQUIT" qx_wait_gone "$QD_PID"
qx_check_match "closed stdio: the card answers the cursor mode request" "$(qd_card_log 0x7911)" \
    "dev=hdc code=0x7911 size=8 result=0 "
qx_check_match "closed stdio: and closes the channel" "$(qd_card_log 0x7821)" \
    "dev=hcc code=0x7821 size=8 result=0 "

# ---- a user logged in: su and the start script get no device either
rm -f "$QD_DIR"/start.* "$QD_DIR"/agent.*
qd_who_user tester
qd_start
qd_wait_run 1 || qd_dump
qx_check_eq "as a user: both devices open" 2 "$(socket_inodes "$QD_PID" | grep -c .)"
children_clean 1

[ "$QX_FAILED" -eq 0 ] || qd_dump
qx_summary
