# Helpers of the demo session (sourced by session.sh inside ns_run.sh's
# private namespaces): how a step is announced, how the X layout and the
# card's records are put in words, and waits on the shared log.
. "$QOVIX_TEST_LIB/common.sh"

# step TEXT: announces the next step in one line.
step() { printf '\n== %s\n' "$*"; }

# say TEXT: what happened, in words.
say() { printf '   %s\n' "$*"; }

# show_indented: a program's output, set off from the narration.
show_indented() { sed 's/^/   | /'; }

# xrandr_view: `xrandr --current` with each output's mode list cut down to the
# mode in use (marked *), and the outputs with nothing attached on one line.
xrandr_view() {
    xrandr --current | awk '
        /^ / { if (index($0, "*")) print; next }
        $2 == "disconnected" && NF == 2 { idle[++n] = $1; next }
        { print }
        END { if (n) printf "%s ... %s disconnected (%d outputs, nothing attached)\n", idle[1], idle[n], n }'
}

# sim_codes CODE...: the card's requests of those codes, in order, one line.
sim_codes() {
    local re
    re=$(printf '%s|' "$@")
    qx_simctl log | grep -oE "code=(${re%|}) " | sed 's/code=//' | tr -d ' ' | tr '\n' ' '
}

# session_text: the card's session link in words.
session_text() {
    local flags peer trans
    flags=$(qx_sim_get sess_link flags)
    peer=$(qx_sim_get sess_link peer_ip)
    trans=$(qx_sim_get sess_link trans_cnt)
    if [ "$((flags & 1))" = 1 ]; then
        echo "session active with client $peer (session changes so far: $trans)"
    else
        echo "no session (last client $peer; session changes so far: $trans)"
    fi
}

# slot_text X,Y,W,H,ROT: one display slot of a topology record in words
# (the rotation is left out).
slot_text() {
    local x y w h
    IFS=, read -r x y w h _ <<<"$1"
    if [ "$w" = 0 ] && [ "$h" = 0 ]; then
        echo "empty"
    else
        echo "${w}x${h} at ${x},${y}"
    fi
}

# log_has TEXT: the shared log holds the fixed TEXT.
log_has() {
    grep -qF -- "$1" "$DEMO_LOG" 2>/dev/null
}

# wait_log TEXT SECONDS: waits for TEXT in the shared log; says so when it
# does not come (the demo goes on and ends by itself).
wait_log() {
    qx_wait_log_line "$DEMO_LOG" "$1" "$2" >/dev/null || {
        say "(not seen within $2 s: '$1')"
        return 1
    }
}

# log_since_has MARK TEXT: a line of the shared log after line MARK holds the
# fixed TEXT.
log_since_has() {
    tail -n +$(($1 + 1)) "$DEMO_LOG" | grep -qF -- "$2"
}

log_mark() {
    wc -l <"$DEMO_LOG"
}
