#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An X server that resets when its last client leaves (the default of Xvfb
# and of a server started by xinit), with no window manager: the program is
# its only client. Checking the display first must not leave the server
# resetting just as the toolkit connects, which used to end the program with
# "could not connect to display" and an abort. A fresh server for each of
# several starts, since the reset is a race that one start may win.
BIN=$(readlink -f "$1")
source "${PELORIN_E2E_LIB:-$(dirname "$0")/lib.sh}"
export HOME="$E2E_TMP/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$E2E_TMP/run" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb
ulimit -c 0
LOCK="$XDG_RUNTIME_DIR/PelorinMutex"

for run in 1 2 3 4 5 6; do
    # Without -noreset: the server starts over whenever its last client goes.
    rm -f "$E2E_TMP/displayfd"
    exec 5> "$E2E_TMP/displayfd"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    xvfb=$!
    E2E_PIDS+=("$xvfb")
    exec 5>&-
    wait_for 20 test -s "$E2E_TMP/displayfd" || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n1 "$E2E_TMP/displayfd")"
    wait_for 20 xdpyinfo || { echo "X server not answering"; exit 1; }

    : >"$E2E_TMP/pelorin.log"
    rm -f "$LOCK"
    start_pelorin "$BIN"
    # Nothing else may be connected while the program starts (a window search
    # is a client too, and keeps the server from resetting), so the first wait
    # is for its single-copy lock, taken once the toolkit is up, or its end.
    wait_for 30 sh -c "test -e '$LOCK' || ! kill -0 $PELORIN_PID 2>/dev/null"
    check "start $run: the program is running" kill -0 "$PELORIN_PID"
    check "start $run: the toolkit connected" sh -c "! grep -q 'could not connect to display' '$E2E_TMP/pelorin.log'"
    check "start $run: the window appears" wait_window 30
    kill "$PELORIN_PID" 2>/dev/null
    check "start $run: ends normally on SIGTERM" wait_exit "$PELORIN_PID" 20
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
done
e2e_finish
