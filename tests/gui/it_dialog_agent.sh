# The settings dialog and the tray icon in the real agent: the icon made on
# the fourth heartbeat, a left click showing the dialog (judged from a
# screenshot by its size and a few pixels), "Close" hiding it, and the tray
# menu: its exit label following the daemon, "Disconnect Qovix Session"
# reaching the card with reason 512, and "Exit" ending the agent.
. "$QOVIX_SOURCE_DIR/tests/agent/agent_lib.sh"
. "$QOVIX_SOURCE_DIR/tests/gui/settings_dialog_lib.sh"

TITLE=$SETTINGS_TITLE
agent_scene
qx_tray_start || exit 1
logs="$QX_WORK/logs"
mkdir -p "$logs"
log="$logs/qovixhostsw.0.log"
agent_start agent -ll 4 -ld "$logs"
agent_wait_running "$AGENT_PID"

# ---- the icon appears on the fourth heartbeat
qx_check "the tray icon is made" qx_wait_log_line "$log" "Creating tray icon...." 15
qx_check_eq "... on the fourth heartbeat" 4 \
    "$(awk '/Creating tray icon/ { print n; exit } / heartbeat +\| start state = / { n++ }' "$log")"

qx_check "the icon is embedded in the tray" qx_wait_for "the tray icon window" 10 settings_tray_icon_shown
icon=$(settings_tray_icon)

# pixel X Y: "r,g,b" of the last screenshot.
shot="$QX_WORK/dialog.png"
pixel() {
    convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
light() {
    local r g b
    IFS=, read -r r g b <<<"$(pixel "$1" "$2")"
    [ "$r" -ge 200 ] && [ "$g" -ge 200 ] && [ "$b" -ge 200 ]
}
# Dark runs (labels) in a band of the screenshot, gaps of more than 8 pixels
# between them: tab_labels X Y W H.
tab_labels() {
    convert "$shot" -crop "$3x$4+$1+$2" +repage -colorspace gray -threshold 40% -negate \
        -scale "$3x1!" -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 && $3 > 0 { if (last == "" || $1 - last > 8) runs++; last = $1 }
                          END { print runs + 0 }'
}

# ---- one left click shows the dialog
xdotool mousemove --window "$icon" 12 11 click 1
qx_check "a left click shows the dialog" qx_wait_for "the dialog" 10 qx_window_shown "$TITLE"
sleep 1
dlg=$(xdotool search --onlyvisible --name "^$TITLE\$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$dlg")"
import -window root "$shot"
qx_check "the dialog holds a 500 x 430 page" test "$WIDTH" -ge 500 -a "$HEIGHT" -ge 430
qx_check "the screenshot has the screen's size" \
    test "$(identify -format '%wx%h' "$shot")" = 1920x1080
qx_check "outside the dialog the screen is black" test "$(pixel 5 5)" = 0,0,0
qx_check "the dialog is drawn" light $((X + 20)) $((Y + HEIGHT / 2))
qx_check "the Close button is drawn at the bottom right" light $((X + WIDTH - 60)) $((Y + HEIGHT - 24))
qx_check_eq "six tab labels" 6 "$(tab_labels "$X" $((Y + 12)) 500 22)"
qx_check "the tray icon is drawn" test "$(pixel $((1920 - 12)) $((1080 - 12)))" != 0,0,0

# ---- "Close" hides it; the agent stays
xdotool mousemove --window "$dlg" $((WIDTH - 60)) $((HEIGHT - 24)) click 1
qx_check "Close hides the dialog" qx_wait_for "the dialog to hide" 10 bash -c "! xdotool search --onlyvisible --name '^$TITLE\$'"
sleep 1
qx_check "... and the agent stays" kill -0 "$AGENT_PID"

# The tray menu: a viewable top-level window at least 100 pixels wide.
menu_shown() {
    local w
    for w in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        xwininfo -id "$w" | awk '/Map State: IsViewable/ { v = 1 } / Width: / { wd = $2 }
                                 END { exit !(v && wd >= 100) }' && return 0
    done
    return 1
}
menu_gone() {
    ! menu_shown
}
# menu_pick DOWNS: opens the tray menu and picks the item DOWNS steps down
# (the separator is skipped), or closes it again when DOWNS is 0.
menu_pick() {
    xdotool mousemove --window "$icon" 12 11 click 3
    qx_wait_for "the tray menu" 10 menu_shown
    sleep 0.3
    if [ "$1" -eq 0 ]; then
        xdotool key Escape
    else
        xdotool key --delay 100 $(printf 'Down %.0s' $(seq "$1")) Return
    fi
    qx_wait_for "the tray menu to close" 10 menu_gone
}
daemon_checks() {
    grep -cE "is_daemon_active +\| qovixhostswd $1" "$log"
}

# ---- the exit item follows the daemon, looked at each time the menu opens
menu_pick 0
qx_check_eq "no daemon: the menu says Exit" "1 0" "$(daemon_checks 'not active') $(daemon_checks 'active$')"
cp /bin/sleep "$QX_WORK/qovixhostswd"
"$QX_WORK/qovixhostswd" 300 &
daemon=$!
menu_pick 0
qx_check_eq "a daemon: the menu says Restart Host SW" "1 1" "$(daemon_checks 'not active') $(daemon_checks 'active$')"
kill "$daemon"
wait "$daemon" 2>/dev/null

# ---- "Disconnect Qovix Session" (second item)
menu_pick 2
qx_check "the card is told to disconnect" qx_wait_for "a disconnect" 10 test "$(qx_sim_get disc count)" = 1
qx_check_eq "... with reason 512" 512 "$(qx_sim_get disc reason)"
qx_check "... and the agent stays" kill -0 "$AGENT_PID"

# ---- "Exit" (third item) ends the agent
menu_pick 3
qx_check "Exit ends the agent" qx_wait_gone "$AGENT_PID" 15
qx_check "... and its lock file is gone" test ! -e "$LOCK_FILE"
qx_summary
