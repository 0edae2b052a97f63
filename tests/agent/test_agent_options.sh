# The agent's command line against the simulated card: the info and disconnect
# options, where their output goes, and which options end the program after
# they are processed and which start the agent.
. "$(dirname "$0")/agent_lib.sh"
agent_scene

info_expected() {
    cat <<EOT
Host Name: $(hostname)
Host IP: $HOST_IF_IP
Host MAC: $HOST_IF_MAC
Qovix Host SW Version: 4.7-0.b1097
Qovix Host SW Build Date: -
Qovix Host card IP: $CARD_IP
Qovix Host card MAC: $CARD_MAC
EOT
}
# The info text with the build date blanked out.
info_of() {
    sed 's/^\(Qovix Host SW Build Date:\) .*/\1 -/' "$1"
}

# ---- -info alone: prints, ends with a failure status, takes no lock
agent_run info -info
qx_check_eq "-info ends with status 255" 255 "$AGENT_RC"
qx_check_eq "-info prints host, version, build date and card lines in order" \
    "$(info_expected)" "$(info_of "$QX_WORK/info.out")"
qx_check_match "-info build date" "$(cat "$QX_WORK/info.out")" \
    '^Qovix Host SW Build Date: [A-Z][a-z]{2} [ 0-9]{2} [0-9]{4} [0-9:]{8}$'
qx_check "-info takes no lock file" test ! -e "$LOCK_FILE"
qx_check_eq "-info leaves the session up" 1 "$(qx_sim_get sess_link flags)"
qx_check_eq "-info disconnects nothing" 0 "$(qx_sim_get disc count)"

# ---- the card cannot tell its IP configuration
qx_simctl fault 0x7802 var=2 fail=1 >/dev/null
agent_run info_fail -info
qx_check_match "-info with a failing card read" "$(cat "$QX_WORK/info_fail.out")" \
    '^Unable to get Qovix host card IP and MAC$'
qx_check_match "... after the version line" "$(cat "$QX_WORK/info_fail.out")" \
    '^Qovix Host SW Version: 4.7-0.b1097$'

# ---- -disconnect -info: only the disconnect, with the agent's reason
agent_run disc -disconnect -info
qx_check_eq "-disconnect -info ends with status 255" 255 "$AGENT_RC"
qx_check_eq "-disconnect -info prints no info" "" "$(cat "$QX_WORK/disc.out")"
qx_check_eq "the card got one disconnect" 1 "$(qx_sim_get disc count)"
qx_check_eq "... on variable 9" 9 "$(qx_sim_get disc var)"
qx_check_eq "... with reason 512" 512 "$(qx_sim_get disc reason)"
qx_check_eq "the session is down" 0 "$(qx_sim_get sess_link flags)"
qx_check "-disconnect takes no lock file" test ! -e "$LOCK_FILE"

# ---- -ll 3 -info: the text goes into the log file, not to the terminal; the
# directory holds a blank and a quote
logdir="$QX_WORK/log dir 'q"
mkdir -p "$logdir"
agent_run loginfo -ll 3 -info -ld "$logdir"
log="$logdir/qovixhostsw.0.log"
# (Only the log object's own lines from before it opened the file are there.)
qx_check "-ll 3 -info: no info text on the terminal" bash -c "! grep -q '^Host\|^Qovix' '$QX_WORK/loginfo.out'"
qx_check "-ll 3 -info: each info line whole in the log" \
    grep -qx "Qovix Host card MAC: $CARD_MAC" "$log"
qx_check "-ll 3 -info: host lines in the log" grep -qx "Host IP: $HOST_IF_IP" "$log"
qx_check "-ll 3: log lines carry the agent's tag" \
    grep -qE '^[0-9]{2}/[0-9]{2} [0-9:]{8} u\[I\] +cQOVIX_AGENT_LOG \| version: 4\.7-0\.b1097$' "$log"
qx_check "-ll 3 -info takes no lock file" test ! -e "$LOCK_FILE"

# ---- long forms
logdir2="$QX_WORK/logs2"
mkdir -p "$logdir2"
agent_run longinfo --log_level=3 --info --log_dir="$logdir2"
qx_check "--info: no info text on the terminal" bash -c "! grep -q '^Host\|^Qovix' '$QX_WORK/longinfo.out'"
qx_check "--log_level=3 --info --log_dir=: info text in that log" \
    grep -qx "Qovix Host SW Version: 4.7-0.b1097" "$logdir2/qovixhostsw.0.log"

# ---- -ls 0 keeps the 2 MB limit: a file of 1.5 MB (2 MB rounded up) stays,
# while a 1 MB limit rotates it
for ls in 0 1; do
    dir="$QX_WORK/ls$ls"
    mkdir -p "$dir"
    truncate -s 1572864 "$dir/qovixhostsw.0.log"
    agent_run ls$ls -ll 3 -ls $ls -info -ld "$dir"
done
qx_check "-ls 0: the 1.5 MB file is not rotated" test ! -e "$QX_WORK/ls0/qovixhostsw.1.log"
qx_check "-ls 0: ... and is appended to" \
    test "$(stat -c %s "$QX_WORK/ls0/qovixhostsw.0.log")" -gt 1572864
qx_check_eq "-ls 1: the 1.5 MB file is rotated" 1572864 \
    "$(stat -c %s "$QX_WORK/ls1/qovixhostsw.1.log" 2>&1)"

# ---- options that end the program without starting the agent
for args in "-ld $QX_WORK/logs3" "-ls 5" "-h" "-nosuchoption"; do
    # shellcheck disable=SC2086
    agent_run alone $args
    qx_check_eq "'$args' alone ends after the options" 255 "$AGENT_RC"
    qx_check "'$args' alone takes no lock file" test ! -e "$LOCK_FILE"
done

# The options, in their order: short|long|value kind|help text.
usage_table() {
    cat <<'EOT'
drcs|dis_remote_cursor_sync||Disable sending remote cursor changes to client
dt|disable_twinview||Disable twinview
disconnect|disconnect||Disconnect Qovix session
gc|global_config|str|Specify name and path of global configuration file (default = /etc/qovix_agent.conf)
h|help||Display help
info|info||Query host card information
lc|local_config|str|Specify name and path of local configuration file (default = ~/.qovix_agent)
ll|log_level|num|Specify logging level, supported values: 0=none (default), 1=Critical, 2=Error, 3=Info, 4=Debug
ls|log_file_size|num|Specify maximum log file size in MB: supported values: 1..100 (default 2MB)
ld|log_dir|str|Specify directory path for log files (default = /var/log/qovix )
topo|topo_push|num|Override topology push flags
rcsp|remote_cursor_sync_period|num|Specify remote cursor update period (in ms, default = 250). The processing load of the host SW increases as this setting is lowered.
t|twinview||Enable twinview
EOT
}
# The parser's layout: a synopsis line, then one line per option, its names
# padded to 40 columns, a tab and the help text.
usage_expected() {
    local short long kind help synopsis="Usage: qovix_agent"
    while IFS='|' read -r short long kind help; do
        synopsis+=" [-$short${kind:+ <$kind>}]"
    done < <(usage_table)
    echo "$synopsis"
    while IFS='|' read -r short long kind help; do
        printf '  %-40s\t%s\n' "-$short, --$long${kind:+=<$kind>}" "$help"
    done < <(usage_table)
}
agent_run h -h
qx_check_eq "-h prints the whole usage text on standard error" "$(usage_expected)" \
    "$(cat "$QX_WORK/h.err")"
qx_check "-ld alone opens no log" test ! -e "$QX_WORK/logs3/qovixhostsw.0.log"

# ---- options that start the agent (after the one-shot action, if any)
# agent_starts NAME ARG...: the agent takes the lock; it is then ended.
agent_starts() {
    local name=$1
    agent_start "$@"
    if agent_wait_running "$AGENT_PID"; then STARTED=1; else STARTED=0; fi
    agent_kill "$AGENT_PID"
    rm -f "$LOCK_FILE"
}

# Each configuring option alone starts the agent.
echo "LockWorkstation=0" >"$QX_WORK/g.conf"
for args in "-topo 3" "-gc $QX_WORK/g.conf" "-dt" "-t" "-drcs" "-rcsp 100" "-ll 0"; do
    # shellcheck disable=SC2086
    agent_starts alone $args
    qx_check_eq "'$args' alone starts the agent" 1 "$STARTED"
done

agent_starts infodt -info -dt
qx_check_eq "-info -dt prints and then starts" 1 "$STARTED"
qx_check_eq "-info -dt printed the info text" "$(info_expected)" "$(info_of "$QX_WORK/infodt.out")"

agent_starts infolc -info -lc "$QX_WORK/a.cfg"
qx_check_eq "-info -lc FILE prints and then starts" 1 "$STARTED"
qx_check "-lc FILE: the settings file is created" test -f "$QX_WORK/a.cfg"

logdir4="$QX_WORK/logs4"
mkdir -p "$logdir4"
agent_starts drcs -ll 4 -ld "$logdir4" -drcs -rcsp 100 -dt -t
log="$logdir4/qovixhostsw.0.log"
qx_check_eq "-ll 4 -drcs -rcsp 100 -dt -t starts" 1 "$STARTED"
qx_check_file_has "the period is taken" "$log" "User set remote_cursor_sync_period = 100"
qx_check_file_has "-dt -t: TwinView on, cursor sync off, period as given" "$log" \
    "Twinview mode = 1, RCS mode = 0 period 100"
qx_check_file_has "... then the period is reset" "$log" \
    "Resetting remote cursor sync period to default because the feature is disabled"
# Logged before the log object exists: it stays on the terminal.
qx_check_file_has "-ll 4 logs the level" "$QX_WORK/drcs.out" "User set logging level = 4"
qx_check_file_has "default local settings file" "$log" "Local config file  = $HOME/.qovix_agent"
qx_check_file_has "default global settings file" "$log" "Global config file = /etc/qovixhostswglobal.conf"

# ---- TwinView from nvidia-settings when no option says otherwise
cat >"$QX_WORK/stub-nvidia" <<'EOT'
#!/bin/sh
[ "$*" = "--query TwinView --display :0" ] || exit 1
echo ""
echo "  Attribute 'TwinView' (host:0.0): 1."
EOT
qx_bind_stub /usr/bin/nvidia-settings "$QX_WORK/stub-nvidia"
for args in "" "-dt"; do
    dir="$QX_WORK/tv$args"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    agent_starts tv -ll 4 -ld "$dir" $args
    expected=1
    [ -z "$args" ] || expected=0
    qx_check_file_has "nvidia-settings reports TwinView on, options '$args'" "$dir/qovixhostsw.0.log" \
        "Twinview mode = $expected, RCS mode = 1 period 250"
done

for period in 5 250; do
    agent_starts rcsp$period -rcsp $period
    qx_check_eq "-rcsp $period is accepted" 1 "$STARTED"
done

qx_summary
