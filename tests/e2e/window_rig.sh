#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The monitor window's behaviour on one desktop: openbox on Xvfb, or KWin or
# Mutter running a Wayland session with the monitor as an XWayland client.
# The window opens at its stored outer corner and keeps it across layout
# switches, minimise and restore and the end of the session; stay on top and
# off the task bar follow the settings, also from the settings dialog; a
# second start activates the first copy's window while another program has
# the focus; minimised, the figures stand in the title; a drag by the body
# moves the window and keep-inside holds it on the screen; the settings
# dialog and the about box open centred, the file dialog at 8,8. KWin and
# Mutter keep a window that moves itself on the screen: there a drag stops
# at the edge and a corner off the screen is not kept.
# Usage: window_rig.sh PELORIN_BINARY openbox|kwin|mutter
source "${PELORIN_E2E_LIB:-$(dirname "$0")/lib.sh}"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/window_helpers.sh"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/browser_helpers.sh"
PELORIN_BIN=$(readlink -f "$1")
export E2E_RIG=${2:-openbox}
RIG_START=$SECONDS

e2e_start 1280x1024
echo "# rig $E2E_RIG on $DISPLAY"

# A window the window manager has not put in a frame has none, whatever
# extents were published last: Mutter leaves the old ones behind when it
# takes the frame away.
frame_extents() {
    local v
    xwininfo -id "$1" -children 2>/dev/null | grep -q 'Parent window id: .*(the root window)' && { echo "0 0 0 0"; return; }
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
    [ -n "$v" ] || v="0, 0, 0, 0"
    echo "${v//,/}"
}

# KWin and Mutter keep a window that moves itself inside the screen: dragged
# past an edge, it stops there while the pointer goes on.
case $E2E_RIG in
kwin | mutter) EDGE_HOLDS=yes ;;
*) EDGE_HOLDS=no ;;
esac

SETTINGS_TITLE='ペロリンの設定'
ABOUT_TITLE='ペロリンのバージョン情報'
EXPORT_TITLE='設定を外持ファイルに保存'

# A shown window of the monitor's process with this title.
shown_titled() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$PELORIN_PID" 2>/dev/null); do
        [ "$(window_title "$w")" = "$1" ] && { echo "$w"; return 0; }
    done
    return 1
}
gone_titled() { ! shown_titled "$1" >/dev/null; }
active_is() { [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')" = "$(printf '0x%x' "$1")" ]; }
stored_corner_is() { [ "$(stored_dword ExitState MWLeft) $(stored_dword ExitState MWTop)" = "$1" ]; }

# keys KEY...: typed into the settings dialog.
keys() {
    xdotool windowactivate "$DLG" 2>/dev/null
    wait_for 5 focused_is "$DLG"
    xdotool key --delay 60 "$@"
}

# open_settings: the menu item "&S・設定"; the dialog's id in DLG.
open_settings() {
    menu_item s
    expect "settings: the dialog is shown" 10 shown_titled "$SETTINGS_TITLE"
    DLG=$(shown_titled "$SETTINGS_TITLE")
    park_pointer
}

# minimise_restore NAME: minimised from the menu, restored by activation as a
# task bar does; the corner and the title come back.
minimise_restore() {
    local corner
    corner=$(outer_geometry "$WID" | cut -d' ' -f1-2)
    menu_item m
    expect "$1: minimised" 10 is_iconic "$WID"
    expect "$1: the figures in the title" 10 title_has_figures "$WID"
    expect "$1: a task bar entry while minimised" 10 lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    wmctrl -ia "$WID"
    expect "$1: restored" 10 is_normal "$WID"
    expect "$1: the program's title back" 10 title_is "$WID" "ペロリン"
    expect "$1: back at its corner" 10 outer_corner_is "$WID" "$corner"
    park_pointer
}

# above WINDOW_A WINDOW_B: A lies above B in the window manager's stacking.
above() {
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //; s/,//g')
    local a b i=0 pa=-1 pb=-1 w
    a=$(printf '0x%x' "$1") b=$(printf '0x%x' "$2")
    for w in $list; do
        [ "$w" = "$a" ] && pa=$i
        [ "$w" = "$b" ] && pb=$i
        i=$((i + 1))
    done
    [ "$pa" -ge 0 ] && [ "$pb" -ge 0 ] && [ "$pa" -gt "$pb" ]
}

# second_start NAME CORNER: another program, lying over the monitor, takes
# the focus by a click; a second start then brings the first copy's window
# to the front and makes it the active one, in its place.
second_start() {
    local name=$1 corner=$2 x y other other_pid second
    read -r x y _ <<<"$(outer_geometry "$WID")"
    xmessage -geometry "300x100+$((x + 40))+$((y + 30))" -name pelorin-other "another program" >/dev/null 2>&1 &
    other_pid=$!
    E2E_PIDS+=("$other_pid")
    # xmessage names no process on its window; its resource name finds it.
    if wait_for 10 sh -c "xdotool search --all --onlyvisible --classname pelorin-other | grep -q ."; then
        other=$(xdotool search --all --onlyvisible --classname pelorin-other 2>/dev/null | head -n1)
        read -r ox oy _ <<<"$(client_geometry "$other")"
        # Right of the monitor, which may lie above it. Mutter does not see
        # input made up through XTEST (it reaches the X clients only), so
        # there the click focuses nothing: a pager's request does instead.
        pointer_to $((ox + 260)) $((oy + 20))
        xdotool click 1
        wait_for 3 active_is "$other" || wmctrl -ia "$other"
        expect "$name: another program active" 10 active_is "$other"
        if ! has_state "$WID" _NET_WM_STATE_ABOVE; then
            expect "$name: the other program lies over the monitor" 10 above "$other" "$WID"
        fi
        park_pointer
    else
        check "$name: another program shows its window" false
    fi
    "$PELORIN_BIN" >>"$E2E_TMP/second.log" 2>&1 &
    second=$!
    check "$name: the second copy ends by itself" wait_exit "$second" 30
    expect "$name: the first window active" 10 active_is "$WID"
    expect "$name: the first window has the focus" 10 focused_is "$WID"
    [ -n "${other:-}" ] && expect "$name: the first window in front" 10 above "$WID" "$other"
    check "$name: the corner kept" outer_corner_is "$WID" "$corner"
    kill "$other_pid" 2>/dev/null
    wait "$other_pid" 2>/dev/null
}

# --- Framed, from the store; the dialogs; switches from the settings dialog.
park_pointer
write_store 100 80 0
if launch; then
    expect "framed: at the stored outer corner" 10 outer_corner_is "$WID" "100 80"
    expect "framed: a frame" 10 extents_not "$WID" "0 0 0 0"
    check "framed: not above others" lacks_state "$WID" _NET_WM_STATE_ABOVE
    check "framed: on the task bar" lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR

    open_settings
    expect "settings: centred on the screen" 5 centred "$DLG"
    keys alt+w Down alt+a
    expect "to borderless: no frame" 10 extents_are "$WID" "0 0 0 0"
    expect "to borderless: layout 1's size" 10 client_size_is "$WID" "241 106"
    expect "to borderless: the corner kept" 10 outer_corner_is "$WID" "100 80"
    keys alt+w Up alt+a
    expect "to framed: a frame" 10 extents_not "$WID" "0 0 0 0"
    expect "to framed: the corner kept" 10 outer_corner_is "$WID" "100 80"
    # Stay on top: the box after the list; off the task bar: third after it.
    keys alt+w Tab space alt+a
    expect "dialog: stay on top on" 10 has_state "$WID" _NET_WM_STATE_ABOVE
    keys alt+w Tab Tab Tab space alt+a
    expect "dialog: off the task bar" 10 has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    keys alt+w Tab space Tab Tab space alt+a
    expect "dialog: stay on top off" 10 lacks_state "$WID" _NET_WM_STATE_ABOVE
    expect "dialog: back on the task bar" 10 lacks_state "$WID" _NET_WM_STATE_SKIP_TASKBAR
    expect "dialog: the corner kept throughout" 10 outer_corner_is "$WID" "100 80"

    # The export button opens the file dialog at 8,8; Esc closes it.
    keys alt+e
    expect "file dialog: shown" 10 shown_titled "$EXPORT_TITLE"
    FD=$(shown_titled "$EXPORT_TITLE")
    [ -n "$FD" ] && expect "file dialog: at 8,8" 10 outer_corner_is "$FD" "8 8"
    [ -n "$FD" ] && { xdotool windowactivate "$FD" 2>/dev/null; wait_for 5 focused_is "$FD"; xdotool key Escape; }
    expect "file dialog: closed" 10 gone_titled "$EXPORT_TITLE"
    keys Escape
    expect "settings: closed" 10 gone_titled "$SETTINGS_TITLE"

    menu_item a
    expect "about: shown" 10 shown_titled "$ABOUT_TITLE"
    ABOUT=$(shown_titled "$ABOUT_TITLE")
    [ -n "$ABOUT" ] && expect "about: centred on the screen" 10 centred "$ABOUT"
    [ -n "$ABOUT" ] && { xdotool windowactivate "$ABOUT" 2>/dev/null; wait_for 5 focused_is "$ABOUT"; xdotool key Return; }
    expect "about: closed by OK" 10 gone_titled "$ABOUT_TITLE"

    minimise_restore "framed"
    second_start "framed" "100 80"

    # The end of the session: SIGTERM saves the corner.
    kill -TERM "$PELORIN_PID"
    check "SIGTERM: the program ends" wait_exit "$PELORIN_PID" 20
    wait "$PELORIN_PID" 2>/dev/null
    check "SIGTERM: the corner stored" stored_corner_is "100 80"
    check "SIGTERM: the layout stored" test "$(stored_dword Pref BaseWinStyle)" = 0
fi

# --- Borderless from the store, on top, off the task bar, kept inside.
park_pointer
write_store 300 200 1 InsideDesktop=1 StayOnTop=1 UnTaskBar=1
if launch; then
    expect "borderless: at the stored outer corner" 10 outer_is "$WID" "300 200 241 106"
    expect "borderless: above others" 10 has_state "$WID" _NET_WM_STATE_ABOVE
    expect "borderless: off the task bar" 10 has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR

    drag "drag by the bar" 420 214 520 294
    expect "drag by the bar: stays where dropped" 10 outer_corner_is "$WID" "$DRAG_END"
    read -r x y _ <<<"$(outer_geometry "$WID")"
    drag "past the left edge" $((x + 120)) $((y + 14)) 60 $((y + 14))
    expect "past the left edge: kept inside at x 0" 10 outer_corner_is "$WID" "0 ${DRAG_END#* }"
    read -r x y _ <<<"$(outer_geometry "$WID")"
    drag "back inside" $((x + 120)) $((y + 14)) $((x + 320)) $((y + 114))
    expect "back inside: stays where dropped" 10 outer_corner_is "$WID" "$DRAG_END"
    CORNER=$DRAG_END

    minimise_restore "borderless"
    expect "borderless: above others after the restore" 10 has_state "$WID" _NET_WM_STATE_ABOVE
    expect "borderless: off the task bar after the restore" 10 has_state "$WID" _NET_WM_STATE_SKIP_TASKBAR

    second_start "borderless" "$CORNER"

    close_monitor
    check "borderless: the dropped corner stored" stored_corner_is "$CORNER"
fi

# --- A stored corner off the screen, keep-inside off: openbox places the
# window there; KWin and Mutter keep it on the screen, at the edge.
park_pointer
write_store -50 100 1 InsideDesktop=0
if launch; then
    [ "$EDGE_HOLDS" = yes ] && off_corner="0 100" || off_corner="-50 100"
    expect "off the screen: opens at $off_corner" 10 outer_corner_is "$WID" "$off_corner"
    close_monitor
    check "off the screen: $off_corner stored" stored_corner_is "$off_corner"
fi

echo "# rig $E2E_RIG: $((SECONDS - RIG_START)) s"
e2e_finish
