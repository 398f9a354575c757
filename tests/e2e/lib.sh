# SPDX-License-Identifier: MIT
# Shared set-up for the end-to-end tests: a private X server under openbox
# (or, with E2E_RIG=kwin or mutter, a headless Wayland compositor with its
# XWayland), private HOME and XDG folders, and bounded waits. Source it, then
# call e2e_start. Everything started here is stopped on exit.

set -u
# The helpers print window titles in the locale's character set: without a
# UTF-8 locale (a fresh minimal system has none set) xprop shows the Japanese
# titles as octal escapes and no title matches. C.UTF-8 is always there.
export LC_ALL=C.UTF-8
E2E_TMP=$(mktemp -d /tmp/pelorin-e2e.XXXXXX)
E2E_PIDS=()
E2E_GROUPS=()
E2E_FAILS=0

e2e_cleanup() {
    local pid group
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    # A compositor runs in a process group of its own with its XWayland and
    # its session bus: the whole group goes, politely first.
    for group in "${E2E_GROUPS[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
    for group in "${E2E_GROUPS[@]}"; do
        wait_for 10 sh -c "! kill -0 -$group 2>/dev/null" || kill -KILL -- "-$group" 2>/dev/null || true
        wait "$group" 2>/dev/null || true
    done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# wait_for SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds.
# When it gives up, the last attempt's error output is shown: a helper that is
# missing or failing ("xdotool: not found") must not look like a plain timeout.
wait_for() {
    local limit=$1; shift
    local deadline=$((SECONDS + limit))
    while ! "$@" >/dev/null 2>"$E2E_TMP/wait_for.err"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            if [ -s "$E2E_TMP/wait_for.err" ]; then
                echo "wait_for: gave up after ${limit}s on: $*" >&2
                sed 's/^/  /' "$E2E_TMP/wait_for.err" >&2
            fi
            return 1
        fi
        sleep 0.05
    done
    return 0
}

# e2e_env: a clean user environment in the test's own folder.
e2e_env() {
    export HOME="$E2E_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_RUNTIME_DIR="$E2E_TMP/run"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XAUTHORITY
    export QT_QPA_PLATFORM=xcb
}

# e2e_start [WxH]: X server, window manager and a clean user environment, on
# the rig E2E_RIG names: openbox on Xvfb (the default), kwin or mutter.
e2e_start() {
    case ${E2E_RIG:-openbox} in
    openbox) e2e_start_openbox "$@" ;;
    kwin) e2e_start_kwin "$@" ;;
    mutter) e2e_start_mutter "$@" ;;
    *) echo "unknown rig ${E2E_RIG}"; exit 1 ;;
    esac
}

e2e_start_openbox() {
    local size=${1:-1280x1024}
    e2e_env

    exec 5> "$E2E_TMP/displayfd"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    exec 5>&-
    wait_for 20 test -s "$E2E_TMP/displayfd" || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$E2E_TMP/displayfd")"
    wait_for 20 xdpyinfo || { echo "X server not answering"; exit 1; }

    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    # openbox announces itself on the root window once it manages the screen.
    wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || { echo "openbox did not start"; cat "$E2E_TMP/openbox.log"; exit 1; }
}

# e2e_rig_skip WHAT: the machine lacks what the rig needs; ctest counts 77 as
# skipped.
e2e_rig_skip() { echo "skipped: $*"; exit 77; }

# e2e_wait_wm: the X display answers and a window manager announces itself
# on its root window.
e2e_wait_wm() {
    wait_for 30 xdpyinfo || return 1
    wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# e2e_start_kwin [WxH]: KWin's headless Wayland session with XWayland. KWin
# starts a small command of ours once XWayland runs; it writes the display
# and the X authority KWin gives its clients.
e2e_start_kwin() {
    local size=${1:-1280x1024} kwin
    command -v kwin_wayland >/dev/null || e2e_rig_skip "kwin_wayland is not installed (package kwin-wayland)"
    command -v Xwayland >/dev/null || e2e_rig_skip "Xwayland is not installed (package xwayland)"
    e2e_env
    # The installed binary carries a file capability, which a container may
    # refuse to execute; a plain copy runs the same without it.
    kwin=$(command -v kwin_wayland)
    if ! "$kwin" --version >/dev/null 2>&1; then
        mkdir -p "$E2E_TMP/kwin"
        cp "$kwin" "$E2E_TMP/kwin/kwin_wayland"
        kwin="$E2E_TMP/kwin/kwin_wayland"
    fi
    local tell="$E2E_TMP/kwin-display"
    printf '#!/bin/sh\nprintf "%%s\\n%%s\\n" "$DISPLAY" "$XAUTHORITY" > %s.new && mv %s.new %s\n' \
        "$tell" "$tell" "$tell" > "$E2E_TMP/kwin-tell.sh"
    chmod +x "$E2E_TMP/kwin-tell.sh"
    setsid dbus-run-session -- "$kwin" --virtual --width "${size%x*}" --height "${size#*x}" --xwayland \
        --socket "pelorin-kwin-$$" --no-lockscreen --no-global-shortcuts "$E2E_TMP/kwin-tell.sh" \
        >"$E2E_TMP/kwin.log" 2>&1 </dev/null &
    E2E_GROUPS+=($!)
    wait_for 60 test -s "$tell" || { echo "KWin did not start XWayland"; cat "$E2E_TMP/kwin.log"; exit 1; }
    export DISPLAY=$(sed -n 1p "$tell")
    local auth
    auth=$(sed -n 2p "$tell")
    [ -n "$auth" ] && export XAUTHORITY="$auth"
    e2e_wait_wm || { echo "KWin's X window manager not answering on $DISPLAY"; cat "$E2E_TMP/kwin.log"; exit 1; }
}

# e2e_start_mutter [WxH]: Mutter's headless Wayland session with XWayland on
# a session bus of its own.
e2e_start_mutter() {
    local size=${1:-1280x1024}
    command -v mutter >/dev/null || e2e_rig_skip "mutter is not installed (package mutter)"
    command -v Xwayland >/dev/null || e2e_rig_skip "Xwayland is not installed (package xwayland)"
    e2e_env
    setsid dbus-run-session -- mutter --wayland --headless --virtual-monitor "$size" \
        --wayland-display "pelorin-mutter-$$" >"$E2E_TMP/mutter.log" 2>&1 </dev/null &
    E2E_GROUPS+=($!)
    wait_for 60 grep -q 'Using public X11 display' "$E2E_TMP/mutter.log" \
        || { echo "Mutter did not offer an X display"; cat "$E2E_TMP/mutter.log"; exit 1; }
    export DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$E2E_TMP/mutter.log" | head -n1)
    # Mutter writes the X authority for its XWayland before it offers the display.
    local auth
    auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
    [ -n "$auth" ] && export XAUTHORITY="$auth"
    e2e_wait_wm || { echo "Mutter's X window manager not answering on $DISPLAY"; cat "$E2E_TMP/mutter.log"; exit 1; }
}

STORE_FILE() { echo "$XDG_CONFIG_HOME/KORVAL/Pelorin.reg"; }

# start_pelorin BINARY ARGS...: starts the monitor in the background; its pid in PELORIN_PID.
start_pelorin() {
    local bin=$1; shift
    "$bin" "$@" >>"$E2E_TMP/pelorin.log" 2>&1 &
    PELORIN_PID=$!
    E2E_PIDS+=("$PELORIN_PID")
}

# The monitor's top-level window id (decimal), found by its process id.
pelorin_window() {
    local pid=${1:-$PELORIN_PID}
    xdotool search --all --pid "$pid" --onlyvisible --class pelorin 2>/dev/null | head -n1
}
pelorin_any_window() {
    local pid=${1:-$PELORIN_PID}
    xdotool search --all --pid "$pid" --class pelorin 2>/dev/null | head -n1
}

wait_window() {
    wait_for "${1:-30}" sh -c "xdotool search --all --pid $PELORIN_PID --onlyvisible --class pelorin | grep -q ."
}

# wait_exit PID SECONDS: true when the process ended within the time.
wait_exit() {
    local pid=$1 limit=${2:-20}
    wait_for "$limit" sh -c "! kill -0 $pid 2>/dev/null"
}

window_title() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# check NAME COMMAND...: one assertion; the test fails at the end if any failed.
check() {
    local name=$1; shift
    if "$@"; then
        echo "ok - $name"
    else
        echo "FAIL - $name"
        E2E_FAILS=$((E2E_FAILS + 1))
    fi
}

e2e_finish() {
    if [ "$E2E_FAILS" -ne 0 ]; then
        echo "--- pelorin log"; cat "$E2E_TMP/pelorin.log" 2>/dev/null
        echo "$E2E_FAILS check(s) failed"
        exit 1
    fi
    exit 0
}

# e2e_memory_mount: "legacy MOUNT" where the legacy memory controller is
# mounted, else "unified MOUNT" for the unified hierarchy with the memory
# controller passed on to its children; nothing without either.
e2e_memory_mount() {
    local mp
    mp=$(awk '{ for (i = 7; i <= NF; i++) if ($i == "-") break;
                if ($(i + 1) == "cgroup" && ("," $(i + 3) ",") ~ /,memory,/) { print $5; exit } }' /proc/self/mountinfo)
    if [ -n "$mp" ]; then echo "legacy $mp"; return; fi
    mp=$(awk '{ for (i = 7; i <= NF; i++) if ($i == "-") break;
                if ($(i + 1) == "cgroup2") { print $5; exit } }' /proc/self/mountinfo)
    if [ -n "$mp" ] && grep -qw memory "$mp/cgroup.subtree_control" 2>/dev/null; then echo "unified $mp"; fi
}

# e2e_remove_group DIR: removes a control group once its processes, stopped
# before, are gone (the kernel notes their exit a moment later).
# Plain polling: it runs after e2e_cleanup, when wait_for's folder is gone.
e2e_remove_group() {
    local tries=0
    while [ -d "$1" ] && ! rmdir "$1" 2>/dev/null && [ "$tries" -lt 100 ]; do
        tries=$((tries + 1)); sleep 0.05
    done
    [ -d "$1" ] && echo "could not remove $1"
    return 0
}
