# SPDX-License-Identifier: MIT
# The window's place on a scaled screen, on a real X server under openbox.
# Stored corners are logical pixels; xwininfo, xprop and xdotool speak the X
# server's device pixels, so at scale S the outer frame of a window stored at
# L,T stands at L*S,T*S device pixels. At scales 1, 1.5 and 2 (QT_SCALE_FACTOR)
# and at Xft.dpi 192 without it (which Qt on xcb takes as scale 2), the
# stored corner is where the window opens, and it stays there past the
# one-second check of the real place, after a click on the body, while the
# mouse-over twin grows and shrinks, and over a minimise and restore; a drag
# moves it by the pointer's travel divided by the scale; at exit the corner is
# stored in logical pixels. At scale 1 the window also keeps its place when it
# is minimised and restored over and over while the window manager animates
# it, around the moment the program checks where it really is.
# Usage: test_hidpi.sh PELORIN_BINARY
source "${PELORIN_E2E_LIB:-$(dirname "$0")/lib.sh}"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/window_helpers.sh"
PELORIN_BIN=$1

e2e_start 1280x1024

# device N: a logical length at the scale in SCALE, in device pixels
# (rounded half up, as Qt rounds).
device() { awk -v n="$1" -v s="$SCALE" 'BEGIN { v = n * s; printf "%d\n", (v >= 0) ? int(v + 0.5) : -int(-v + 0.5) }'; }

# holds TENTHS COMMAND...: COMMAND stays true for that many tenths of a
# second (a place that must not change, watched past the program's own
# check of the real place a second after it was created).
holds() {
    local tenths=$1 i; shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 || return 1
        sleep 0.1
    done
    "$@" >/dev/null 2>&1
}

# twin_at "X Y": the twin (106 logical pixels high, where Qt may round its
# fixed height a device pixel short at 1.5) shown with its corner at X,Y.
twin_at() {
    local x y w h
    read -r x y w h <<<"$(outer_geometry "$WID")"
    [ "$x $y" = "$1" ] && [ "$w" -eq "$(device 241)" ] && [ "$h" -ge $(($(device 106) - 1)) ]
}

# restore_cycle NAME: minimises through the window manager and restores.
restore_cycle() {
    xdotool windowminimize "$WID"
    expect "$1: minimised" 10 is_iconic "$WID"
    wmctrl -ia "$WID"
    expect "$1: restored" 10 is_normal "$WID"
}

# scaled_case NAME SCALE STYLE: one start with the window stored at 100,80.
# The environment of the start is set by the caller.
scaled_case() {
    local name=$1 style=$3 x y w h l r t b
    SCALE=$2
    park_pointer
    write_store 100 80 "$style" MOExpDiffe=1
    launch || return
    local cx cy
    cx=$(device 100) cy=$(device 80)
    local size="$(device 241) $(device 52)"
    if [ "$style" -eq 0 ]; then
        expect "$name: framed" 10 extents_not "$WID" "0 0 0 0"
        expect "$name: client $(device 241)x$(device 150) device pixels" 10 \
            client_size_is "$WID" "$(device 241) $(device 150)"
    else
        expect "$name: client $size device pixels" 10 client_size_is "$WID" "$size"
    fi
    expect "$name: opens with its outer corner at $cx,$cy" 10 outer_corner_is "$WID" "$cx $cy"
    check "$name: stays past the check of the real place" holds 15 outer_corner_is "$WID" "$cx $cy"

    # A left click on the body (the memory bar) takes the real place again.
    read -r x y _ <<<"$(client_geometry "$WID")"
    pointer_to $((x + $(device 120))) $((y + $(device 14)))
    xdotool click 1
    check "$name: stays after a click on the body" holds 8 outer_corner_is "$WID" "$cx $cy"

    if [ "$style" -eq 2 ]; then
        # The pointer is over the window: the twin with the difference rows
        # grows downward from the corner; it shrinks back once it has left.
        expect "$name: the twin grows from the corner" 10 twin_at "$cx $cy"
        park_pointer
        expect "$name: the twin shrinks back at the corner" 10 outer_is "$WID" "$cx $cy $size"
    fi

    restore_cycle "$name"
    expect "$name: back at its corner after a restore" 10 outer_corner_is "$WID" "$cx $cy"

    # A drag by the bar: 120 and 60 device pixels of travel, a whole number
    # of logical pixels at every scale tested, carry the window as far.
    read -r x y _ <<<"$(client_geometry "$WID")"
    local fx=$((x + $(device 120))) fy=$((y + $(device 14)))
    pointer_to "$fx" "$fy"
    xdotool mousedown 1
    pointer_to $((fx + 60)) $((fy + 30))
    pointer_to $((fx + 120)) $((fy + 60))
    expect "$name: dragged by the pointer's travel" 10 outer_corner_is "$WID" "$((cx + 120)) $((cy + 60))"
    xdotool mouseup 1
    park_pointer
    check "$name: stays where it was dropped" holds 8 outer_corner_is "$WID" "$((cx + 120)) $((cy + 60))"

    close_monitor
    local left top
    left=$(awk -v s="$SCALE" 'BEGIN { printf "%d\n", 100 + 120 / s }')
    top=$(awk -v s="$SCALE" 'BEGIN { printf "%d\n", 80 + 60 / s }')
    check "$name: stored in logical pixels ($left,$top)" \
        test "$(stored_dword ExitState MWLeft) $(stored_dword ExitState MWTop)" = "$left $top"
}

for scale in 1 1.5 2; do
    for style in 0 2; do
        export QT_SCALE_FACTOR=$scale
        scaled_case "scale $scale, style $style" "$scale" "$style"
    done
done

# Xft.dpi 192 on the X server, no scale factor of Qt's own: Qt on xcb scales
# by the resource's 192/96 (the framed style at scale 2 is covered above).
unset QT_SCALE_FACTOR
echo 'Xft.dpi: 192' | xrdb -merge
scaled_case "Xft.dpi 192, style 2" 2 2
xrdb -remove

# Minimised and restored without pause for three seconds from the start,
# so the window manager's animations run across the program's check of the
# real place a second after it was created; the place stays.
SCALE=1
for round in 1 2 3; do
    park_pointer
    write_store 300 200 0
    launch || continue
    expect "restores, round $round: opens at its corner" 10 outer_corner_is "$WID" "300 200"
    end=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool windowminimize "$WID"
        wait_for 10 is_iconic "$WID"
        wmctrl -ia "$WID"
        wait_for 10 is_normal "$WID"
    done
    expect "restores, round $round: back at its corner" 10 outer_corner_is "$WID" "300 200"
    close_monitor
    check "restores, round $round: the corner stored" \
        test "$(stored_dword ExitState MWLeft) $(stored_dword ExitState MWTop)" = "300 200"
done

e2e_finish
