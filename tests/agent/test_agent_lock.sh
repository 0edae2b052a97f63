# The agent's lock file /tmp/qovixhostsw.pid (one agent at a time, stale files,
# files that are not the agent's) and the end of the X session (the card is
# told, the lock is released).
. "$(dirname "$0")/agent_lib.sh"
agent_scene
logs="$QX_WORK/logs"
mkdir -p "$logs"

# ---- the first agent: the file holds exactly its pid, is made 0666 whatever
# the umask (so that any user's next agent can take it over), and is locked by
# it
(umask 0 && agent_start first -ll 4 -ld "$logs" && echo "$AGENT_PID" >"$QX_WORK/first.pid"; wait)&
qx_wait_file "$QX_WORK/first.pid"
first=$(cat "$QX_WORK/first.pid")
qx_check "the first agent takes the lock file" agent_wait_running "$first"
qx_check_eq "lock file mode" 666 "$(stat -c %a "$LOCK_FILE")"
qx_check_eq "the first agent holds the lock" "$first" "$(lock_holder)"
# The first GTK client on an X server would probe its GL visuals through the
# GL driver (Mesa's, with libLLVM: some 50 MB); the agent draws nothing with GL.
qx_check_eq "the first agent on the X server maps no GL driver" "" \
    "$(grep -oE '[^/]*(libLLVM|libGLX_mesa|libEGL_mesa|_dri)[^/]*$' "/proc/$first/maps" | sort -u | tr '\n' ' ')"
inode=$(stat -c %i "$LOCK_FILE")

# ---- a second agent is refused and leaves the first one's file alone
agent_box second -ll 2 -ld "$logs"
qx_check_eq "second agent: error box" 1 "$BOX_SHOWN"
qx_check_eq "second agent: ends with status 255" 255 "$AGENT_RC"
qx_check_file_has "second agent: the refusal is logged by OnInit" "$logs/qovixhostsw.0.log" \
    "OnInit | Unable to lock lockfile /tmp/qovixhostsw.pid"
qx_check "the lock file still names the first agent" lock_names "$first"
qx_check_eq "... it is the same file" "$inode" "$(stat -c %i "$LOCK_FILE")"
qx_check_eq "... and the first agent still holds the lock" "$first" "$(lock_holder)"

# ---- a stale file of an agent that died is taken over and rewritten
kill -9 "$first"
qx_wait_gone "$first"
printf '99999 a longer stale text\n' >"$LOCK_FILE"
agent_start third -ll 4 -ld "$logs"
third=$AGENT_PID
qx_check "a stale unlocked file is reused, holding exactly '<pid>\\n'" agent_wait_running "$third"

# ---- the end of the X session: the card stops the local cursor (after the
# client's context was read) and the lock file goes
qx_simctl set kmp qovix_kmp_1_supported=1 >/dev/null
qx_simctl log clear >/dev/null
qx_x_stop
qx_check "the agent ends with the X session" qx_wait_gone "$third"
qx_check "the lock file is removed" test ! -e "$LOCK_FILE"
codes=$(qx_simctl log | sed -n 's/.* code=\(0x[0-9a-fA-F]*\) .*/\1/p' | tr '\n' ' ')
qx_check_match "the client's context is read, then the local cursor disabled" "$codes" \
    '0x7822 (0x[0-9a-f]+ )*0x7902'
qx_check_eq "local cursor and keyboard disabled" 0 "$(qx_sim_get feat_en value)"
qx_check_eq "... by one request" 1 "$(qx_sim_get feat_en count)"
qx_check_file_has "the end of the session is logged" "$logs/qovixhostsw.0.log" \
    "evt_end_session | end"

# ---- a lock file replaced while the agent runs is not the agent's to remove
qx_xvfb_start || exit 1
agent_start fourth
fourth=$AGENT_PID
agent_wait_running "$fourth"
rm -f "$LOCK_FILE"
printf 'someone else\n' >"$LOCK_FILE"
qx_x_stop
qx_wait_gone "$fourth"
qx_check_eq "another file at the path stays" "someone else" "$(cat "$LOCK_FILE" 2>/dev/null)"
rm -f "$LOCK_FILE"

# ---- a fatal signal ends the session on the card through the frame
qx_xvfb_start || exit 1
agent_start fatal -ll 4 -ld "$logs"
fatal=$AGENT_PID
agent_wait_running "$fatal"
feat_en_before=$(qx_sim_get feat_en count)
kill -SEGV "$fatal"
qx_check "a fatal signal ends the agent" qx_wait_gone "$fatal"
qx_check_file_has "... through OnFatalException" "$logs/qovixhostsw.0.log" "OnFatalException | start"
qx_check_file_has "... which ends the session" "$logs/qovixhostsw.0.log" "end_session | end"
qx_check_eq "... on the card: local cursor and keyboard disabled" 0 "$(qx_sim_get feat_en value)"
qx_check_eq "... by one more request" $((feat_en_before + 1)) "$(qx_sim_get feat_en count)"
qx_check "... and its lock file is gone" test ! -e "$LOCK_FILE"
qx_x_stop
rm -f "$LOCK_FILE"

# ---- a link at the path is never followed or written through
qx_xvfb_start || exit 1
printf 'keep\n' >"$QX_WORK/target"
ln -s "$QX_WORK/target" "$LOCK_FILE"
agent_box symlink -ll 2 -ld "$logs"
qx_check_eq "symbolic link at the lock path: error box" 1 "$BOX_SHOWN"
qx_check_file_has "... the refusal is logged by OnInit" "$logs/qovixhostsw.0.log" \
    "OnInit | Unable to open lockfile /tmp/qovixhostsw.pid"
qx_check_eq "... its target untouched" "keep" "$(cat "$QX_WORK/target")"
rm -f "$LOCK_FILE"
ln "$QX_WORK/target" "$LOCK_FILE"
agent_box hardlink
qx_check_eq "hard link at the lock path: error box" 1 "$BOX_SHOWN"
qx_check_eq "... the other name's content untouched" "keep" "$(cat "$QX_WORK/target")"
rm -f "$LOCK_FILE"

# ---- a stale lock file of another user is taken over: an existing file is
# opened without O_CREAT (which fs.protected_regular refuses in the sticky
# /tmp on another user's file)
nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
nobody_home="$QX_WORK/nobody-home"
mkdir -p "$nobody_home"
chown nobody "$nobody_home"
agent_start rootstale
agent_wait_running "$AGENT_PID"
agent_kill "$AGENT_PID"
HOME=$nobody_home AGENT_WRAP=$nobody agent_start nobodyagent
qx_check "another user's agent takes over root's stale lock file" agent_wait_running "$AGENT_PID"
agent_kill "$AGENT_PID"
rm -f "$LOCK_FILE"
$nobody sh -c "umask 0 && : >$LOCK_FILE"
agent_start rootagent
qx_check "root's agent takes over another user's stale lock file" agent_wait_running "$AGENT_PID"
qx_check_eq "... which stays that user's file" nobody "$(stat -c %U "$LOCK_FILE")"
agent_kill "$AGENT_PID"
rm -f "$LOCK_FILE"

# ---- started with descriptors 0 to 2 closed: they are opened on /dev/null
# first, so that the log file, not a card device or the lock file, becomes
# standard output and error
fdlogs="$QX_WORK/fdlogs"
mkdir -p "$fdlogs"
"$QOVIX_AGENT_BIN" -ll 4 -ld "$fdlogs" <&- >&- 2>&- &
closed=$!
qx_check "closed descriptors: the agent runs, its lock file holds only its pid" \
    agent_wait_running "$closed"
qx_check_eq "... standard input is /dev/null" /dev/null "$(readlink /proc/$closed/fd/0)"
qx_check_eq "... standard output is the log file" "$fdlogs/qovixhostsw.0.log" \
    "$(readlink /proc/$closed/fd/1)"
qx_check_eq "... standard error is the log file" "$fdlogs/qovixhostsw.0.log" \
    "$(readlink /proc/$closed/fd/2)"
qx_check_file_has "... which gets the log lines" "$fdlogs/qovixhostsw.0.log" "OnInit | end"
agent_kill "$closed"
rm -f "$LOCK_FILE"

# ---- no arguments at all (how the start script may run it): no log object,
# so nothing is written anywhere, and the agent takes the lock and runs
agent_start noargs
noargs=$AGENT_PID
qx_check "no arguments: the agent runs and takes the lock" agent_wait_running "$noargs"
qx_check_eq "no arguments: nothing on standard output" "" "$(cat "$QX_WORK/noargs.out")"
qx_check "no arguments: no log line on standard error" \
    bash -c "! grep -qE '^[0-9]{2}/[0-9]{2} .* u\[[CEID]\] ' '$QX_WORK/noargs.err'"
agent_kill "$noargs"
rm -f "$LOCK_FILE"

qx_summary
