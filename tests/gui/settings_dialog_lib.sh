# Helpers for driving the real agent's settings dialog on an X server with a
# tray (sourced after tests/integration/lib/common.sh): find the tray icon,
# open the dialog from it, step through its tabs and take screenshots.
SETTINGS_TITLE="Qovix Host Software Settings"
# The tabs in order; the dialog opens on the first.
SETTINGS_TABS="Features Net Stats Monitors Image About"

# settings_tray_icon: prints the icon's window, the agent's 24-pixel-wide
# window inside the tray.
settings_tray_icon() {
    local w
    for w in $(xdotool search --class qovix_agent 2>/dev/null); do
        if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 24x'; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

settings_tray_icon_shown() {
    settings_tray_icon >/dev/null
}

# settings_window: prints the shown dialog's window.
settings_window() {
    xdotool search --onlyvisible --name "^$SETTINGS_TITLE\$" 2>/dev/null | head -1
}

# settings_open [SECONDS]: waits for the tray icon and clicks it until the
# dialog is shown (one left click on a GTK 3 status icon opens it); the
# dialog's window is in SETTINGS_WIN.
settings_open() {
    local secs=${1:-15} icon i
    qx_wait_for "the tray icon window" "$secs" settings_tray_icon_shown || return 1
    icon=$(settings_tray_icon)
    for i in 1 2 3; do
        xdotool mousemove --window "$icon" 12 11 click 1
        qx_wait_for "the settings dialog" 5 qx_window_shown "$SETTINGS_TITLE" && break
    done
    SETTINGS_WIN=$(settings_window)
    [ -n "$SETTINGS_WIN" ] || return 1
    sleep 0.5
}

# settings_tab N: shows tab N (0 the first): a click on the first tab's
# label, near the notebook's top left corner, gives the tab strip the focus;
# each Right then moves one tab on.
settings_tab() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$SETTINGS_WIN")"
    xdotool mousemove $((X + 25)) $((Y + 24)) click 1
    sleep 0.3
    [ "$1" -gt 0 ] && xdotool key --delay 100 --window "$SETTINGS_WIN" $(printf 'Right %.0s' $(seq "$1"))
    sleep 0.7
}

# settings_shot FILE: the dialog's window as an image.
settings_shot() {
    env -u LD_PRELOAD import -window "$SETTINGS_WIN" "$1" 2>/dev/null
}

# settings_same_image A B: the two images have the same pixels.
settings_same_image() {
    [ "$(env -u LD_PRELOAD compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
